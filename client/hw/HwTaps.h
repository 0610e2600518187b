#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace brisko::hw
{

/** What one audio block measured: written by the audio thread, drained by the editor. */
struct MeterFrame
{
    float inPeak = 0.0f;
    float outPeak = 0.0f;
    float inMeanSquare = 0.0f;
    float outMeanSquare = 0.0f;
    float grDb = 0.0f;
    float thresholdDb = 0.0f;
    int numSamples = 0;
    bool bypassed = false;
};

/** Single-producer, single-consumer ring of samples. Samples that do not fit are dropped.
    Audio thread: push. Editor tick: read. prepareToPlay: reset.
*/
template <int Capacity>
class SampleStream
{
public:
    enum class Signal
    {
        mid,  ///< (L + R) * 0.5, or L alone
        side  ///< (L - R) * 0.5, or 0 without R
    };

    /** Pushes n samples derived from L and R (R may be null). Audio thread only. */
    void push (const float* left, const float* right, int n, Signal signal) noexcept
    {
        const auto scope = fifo.write (n);
        write (scope.startIndex1, scope.blockSize1, left, right, 0, signal);
        write (scope.startIndex2, scope.blockSize2, left, right, scope.blockSize1, signal);
    }

    /** Reads up to n samples, oldest first; returns how many were read. Consumer only. */
    int read (float* destination, int n) noexcept
    {
        const auto scope = fifo.read (std::min (n, fifo.getNumReady()));
        std::copy_n (data.begin() + scope.startIndex1, scope.blockSize1, destination);
        std::copy_n (data.begin() + scope.startIndex2, scope.blockSize2, destination + scope.blockSize1);
        return scope.blockSize1 + scope.blockSize2;
    }

    int numReady() const noexcept { return fifo.getNumReady(); }
    void reset() noexcept { fifo.reset(); }

    static constexpr int capacity = Capacity;

private:
    void write (int start, int count, const float* left, const float* right, int offset, Signal signal) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto l = left[offset + i];
            float v;

            if (signal == Signal::mid)
                v = right != nullptr ? (l + right[offset + i]) * 0.5f : l;
            else
                v = right != nullptr ? (l - right[offset + i]) * 0.5f : 0.0f;

            data[(size_t) (start + i)] = v;
        }
    }

    juce::AbstractFifo fifo { Capacity };
    std::array<float, (size_t) Capacity> data {};
};

/** The audio-to-editor hand-off: meter frames and three sample streams, all lock-free.
    Audio thread: tapOutput and the input stream. Message thread: drains, sets `streaming`.
*/
struct Taps
{
    static constexpr int frameCapacity = 1024;
    static constexpr int streamCapacity = 32768;

    juce::AbstractFifo frameFifo { frameCapacity };
    std::array<MeterFrame, frameCapacity> frames {};

    SampleStream<streamCapacity> inMid, outMid, outSide;

    /** Set by the editor while its display wants samples. */
    std::atomic<bool> streaming { false };

    /** The grDb of the latest frame. */
    std::atomic<float> lastGrDb { 0.0f };

    /** Measures the output, streams it while wanted and queues the frame. Audio thread only. */
    void tapOutput (const float* left, const float* right, int n, MeterFrame& frame) noexcept;

    /** Reads up to maxFrames queued frames, oldest first. Consumer only. */
    int readFrames (MeterFrame* destination, int maxFrames) noexcept;

    /** Empties the frame FIFO and the three streams. */
    void reset() noexcept;

    /** Peak and mean square over one or two channels (mean square summed in double); a block
        holding a sample that is not a finite number reads infinite on both. */
    static void measure (const float* left, const float* right, int n, float& peak, float& meanSquare) noexcept;
};

/** What the editor drained on one tick, handed by const reference to the faceplate and the
    display pane. It borrows the editor's buffers: do not keep the pointers beyond the call.
*/
struct UiFeed
{
    const MeterFrame* frames = nullptr;
    int frameCount = 0;
    double sampleRate = 44100.0;
    float seconds = 1.0f / 30.0f;
    const float* pre = nullptr;
    const float* post = nullptr;
    const float* side = nullptr;
    int historyLength = 8192;
    int fresh = 0;
};

} // namespace brisko::hw
