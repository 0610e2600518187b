#pragma once

namespace hwvelmeq
{

/** Circuit model of the Kessar KQ9 equaliser.

    Six fixed filters (four bells, a 2.5 kHz shelf and the AIR shelf) run in parallel on
    the same input; the dials only choose the weights with which their outputs are summed,
    through the resistances of the stepped switches. The filters are kept in lattice-ladder
    form so their coefficients can glide linearly without risk to stability; every
    coefficient, weight and the trim move along glides of about 50 ms.

    Section order everywhere: 0 sub, 1 40 Hz, 2 160 Hz, 3 650 Hz, 4 2.5 kHz shelf, 5 AIR.

    The engine belongs to one model instance and is used by one thread. prepare() and the
    design functions may run anywhere off the audio path or on it (they allocate nothing);
    processChunk() is the per-sample work.
*/
class KessarEngine
{
public:
    /** A stage that runs on the engine's output a few samples at a time while the engine
        goes on, so its work overlaps the engine's instead of following the whole chunk.
    */
    struct FollowingStage
    {
        virtual ~FollowingStage() = default;
        /** Processes n finished samples in place; right may be null. */
        virtual void run (float* left, float* right, int n) noexcept = 0;

        /** A stereo first-order recursion and gain, in double precision:
            y = b0 x + s, s = b1 x - a1 y, out = gain y.
        */
        struct Recursion
        {
            double b0[2], b1[2], a1[2], gain[2];
            double* state;   ///< s of both channels, read and written back
        };

        /** When the stage is exactly this recursion, the widest kernel runs it itself for two
            channels, sample by sample between its own, one piece behind: a call per piece leaves
            the two loop-carried chains mostly in series, interleaving lets them overlap.
            It must give what run() gives, bit for bit.
        */
        const Recursion* recursion = nullptr;
    };

    static constexpr int numSections = 6;
    static constexpr int numBands = 5;
    static constexpr int numSteps = 21;
    static constexpr int vectorSize = 37;
    static constexpr int amountIndex = 30;   ///< the six weights sit at 30..35
    static constexpr int trimIndex = 36;

    /** Series resistance of every stepped network, in ohms. */
    static constexpr double seriesResistance = 5620.0;
    /** Numerator constant of the band weights. */
    static constexpr double c0 = 38608.030252785495;
    /** Numerator constant of the AIR weight. */
    static constexpr double airNumerator = 2518.3460925032136;
    /** Per-section scale of the band weights. */
    static const double bandScale[numBands];
    /** Switch resistance in ohms of each band section by position. */
    static const double kT2[numBands][numSteps];
    /** Switch resistance in ohms of the AIR gain switch by position. */
    static const double kT3[numSteps];

    //==============================================================================
    /** Designs every section for the rate, clears the filters and jumps to the targets
        without a glide; the glide length follows from the rate and the block size.
    */
    void prepare (double rate, int numChannels, int maxBlock);

    /** Designs band section 0..4: the stored design at 44.1, 48, 88.2 and 96 kHz (within
        0.5 Hz), otherwise from the components.
    */
    void designBand (int section);

    /** Designs the AIR section for position 1..5 (OFF designs the 2.5 kHz network). */
    void designAir (int position);

    /** The six weights from the switch positions (the AIR weight is 0 while AIR is OFF). */
    void computeAmounts() noexcept;

    /** Recomputes `target` from the lattices, the weights and the trim. */
    void glideTargets() noexcept;

    /** Starts the next glide, from the end of the last one towards `target`. */
    void startGlide() noexcept;

    /** Zeroes every filter state that is not a finite number. One bad input sample then costs
        the rest of its block, not every block after it; finite states are left as they are.
    */
    void clearNonFiniteState() noexcept;

    /** True while any increment is not 0. */
    bool glideMoving() const noexcept;

    /** Processes count samples from start in place, in the first channel and, when
        numChannels is not 1, in the second. The caller advances glidePos by count before
        the call, so a chunk that brings glidePos to glideLength ends on exactly glideEnd.
        A following stage, when given, receives every finished sample of the chunk in order.
    */
    void processChunk (float* const* channelData, int numChannels, int start, int count,
                       FollowingStage* following = nullptr) noexcept;

    //==============================================================================
    /** The weight of band section 0..4 at switch position 0..20. */
    static double bandAmount (int section, int step) noexcept;
    /** The AIR weight at gain position 0..20 while AIR is on. */
    static double airAmount (int step) noexcept;
    /** Samples per glide for a rate and the largest block. */
    static int glideLengthFor (double rate, int maxBlock) noexcept;

    //==============================================================================
    float current[vectorSize] {};
    float increment[vectorSize] {};
    float target[vectorSize] {};
    float glideEnd[vectorSize] {};
    int glidePos = 0;
    int glideLength = 1;
    float invGlideLength = 1.0f;
    double sampleRate = 48000.0;
    int channels = 2;
    int bandStep[numBands] { 10, 10, 10, 10, 10 };
    int airGainStep = 0;
    int airBand = 0;
    double trimGain = 1.0;
    double amount[numSections] {};
    double design[numSections][5] {};   ///< b0, b1, a1, b2, a2
    float lattice[numSections][5] {};   ///< k2, k1, u0, u1, u2
    float state[numSections][2][2] {};  ///< sa, sb per section and channel

    /** The widest vectors processChunk() may use; the output is the same bit for bit with
        any of them. Scalar is what processors without SSE2 run.
    */
    enum class Vectors { widest, narrow, scalar };
    Vectors vectors = Vectors::widest;

private:
    void setLattice (int section) noexcept;
    void processScalar (float* left, float* right, int count, bool moving, bool endsGlide, FollowingStage*) noexcept;
    template <bool moving>
    void processVector (float* left, float* right, int count, bool endsGlide, FollowingStage*) noexcept;
};

} // namespace hwvelmeq
