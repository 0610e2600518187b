/*
 * Times the port's engine against a plain parallel-biquad filter bank on 512-sample stereo blocks
 * of fixed noise at 48 kHz, once with settings held and once while they glide. Every timed round
 * first copies the same noise back into the working buffers, processes one block and then reports
 * the time per frame. The port benchmarks take an argument that selects the whole port, reference
 * mode, or reference mode with narrow vectors. The baseline reads its coefficients from a prepared
 * port's engine, so both filter with the same sections.
 */
#include <HwVelmEqPort.h>

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    // Also the number of frames that report counts for each timed round.
    constexpr int block = 512;

    // Gives the same block for the same seed, so results repeat across runs; seed 1 feeds the left
    // channel and seed 2 the right, so the two channels differ.
    std::vector<float> noise (unsigned seed)
    {
        std::vector<float> v ((size_t) block);
        auto state = seed;

        for (auto& x : v)
        {
            // Unsigned arithmetic wraps modulo 2^32, so the state stays in range.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16777215, divided by 8388608 give 0 to just under 2;
            // subtracting 1 and scaling by 0.25 leaves samples in [-0.25, 0.25).
            x = 0.25f * ((float) (state >> 8) / 8388608.0f - 1.0f);
        }

        return v;
    }

    // Two dial settings with every section in use; alternating them keeps a glide running.
    constexpr std::array<float, 8> settingA { 0.75f, 0.3f, 0.6f, 0.45f, 0.8f, 0.6f, 0.6f, 0.9f };
    constexpr std::array<float, 8> settingB { 0.25f, 0.7f, 0.4f, 0.55f, 0.2f, 0.9f, 0.6f, 0.8f };

    /** The usual way: six transposed-direct-form-II biquads in parallel, one channel at a
        time, summed with weights; with coefficient ramps when gliding.
    */
    class ParallelBiquads
    {
    public:
        // Copies each of the six engine sections into the baseline's own coefficient order, so it
        // filters with the engine's design and weights.
        explicit ParallelBiquads (const hwvelmeq::KessarEngine& engine)
        {
            for (int s = 0; s < 6; ++s)
            {
                const auto* d = engine.design[s];   // b0, b1, a1, b2, a2
                // Reorders the design from b0, b1, a1, b2, a2 to b0, b1, b2, a1, a2, with the
                // section's amount appended as the weight.
                const float c[numCoeffs] { (float) d[0], (float) d[1], (float) d[3], (float) d[2], (float) d[4], (float) engine.amount[s] };
                std::copy (c, c + numCoeffs, coeffs[s]);
                std::copy (c, c + numCoeffs, targets[s]);
            }
        }

        /** Sets ramps from the current coefficients towards slightly moved ones over n samples. */
        void startRamp (int n, float direction)
        {
            // Each step moves its coefficient by 0.1 % over n samples; with a coefficient of 0.5
            // and n = 512, a step is about 9.8e-7, and the whole ramp moves it by 5e-4 in the sign
            // of direction.
            for (int s = 0; s < 6; ++s)
                for (int j = 0; j < numCoeffs; ++j)
                    steps[s][j] = coeffs[s][j] * 1.0e-3f * direction / (float) n;
        }

        // The compile-time flag keeps the ramp additions out of the steady loop entirely.
        template <bool ramping>
        void process (float* left, float* right, int n)
        {
            float* const channels[2] { left, right };
            float start[6][numCoeffs];
            // Takes a snapshot of the coefficients so the right channel ramps from the same
            // starting values as the left.
            std::copy (&coeffs[0][0], &coeffs[0][0] + 6 * numCoeffs, &start[0][0]);

            for (int ch = 0; ch < 2; ++ch)
            {
                auto* x = channels[ch];
                float c[6][numCoeffs];
                std::copy (&start[0][0], &start[0][0] + 6 * numCoeffs, &c[0][0]);

                for (int i = 0; i < n; ++i)
                {
                    const auto in = x[i];
                    float sum = 0.0f;

                    for (int s = 0; s < 6; ++s)
                    {
                        if constexpr (ramping)
                            for (int j = 0; j < numCoeffs; ++j)
                                c[s][j] += steps[s][j];

                        auto& st = state[ch][s];
                        // Transposed direct form II: the output is b0 times the input plus the
                        // first delay, and both delays are then updated from the input and that
                        // output.
                        const auto y = c[s][0] * in + st[0];
                        st[0] = c[s][1] * in - c[s][3] * y + st[1];
                        st[1] = c[s][2] * in - c[s][4] * y;
                        sum += c[s][5] * y;
                    }

                    // Scales the weighted sum of the six sections by the fixed trim of 0.5.
                    x[i] = trim * sum;
                }

                // Both channels end on the same values, so writing them back after each channel
                // leaves start plus n steps.
                std::copy (&c[0][0], &c[0][0] + 6 * numCoeffs, &coeffs[0][0]);
            }
        }

    private:
        static constexpr int numCoeffs = 6;   // b0, b1, b2, a1, a2, weight
        float coeffs[6][numCoeffs] {}, targets[6][numCoeffs] {}, steps[6][numCoeffs] {};
        // Two delay values for each channel and section, kept across blocks.
        float state[2][6][2] {};
        float trim = 0.5f;
    };

    void report (benchmark::State& state)
    {
        state.SetItemsProcessed (state.iterations() * block);
        // The value block * 1e-9 is multiplied by the iteration count and divided by the elapsed
        // seconds, which gives frames per nanosecond; inverting it gives nanoseconds per frame.
        state.counters["ns_per_frame"] = benchmark::Counter ((double) block * 1.0e-9,
                                                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}

/** Argument 0: the whole port; 1: reference mode (engine alone); 2: the same, 128-bit vectors only. */
static void preparePort (hwvelmeq::HwVelmEqPort& port, const benchmark::State& state)
{
    // Argument 0 runs the whole port with the widest vectors, 1 runs reference mode with the
    // widest vectors, and 2 runs reference mode with narrow vectors.
    port.setReference (state.range (0) != 0);
    port.engine.vectors = state.range (0) == 2 ? hwvelmeq::KessarEngine::Vectors::narrow
                                             : hwvelmeq::KessarEngine::Vectors::widest;
    // Sets a setting before prepare, so the port is prepared with settingA already in place.
    port.apply (settingA.data());
    port.prepare (rate, block);
}

static void portSteady (benchmark::State& state)
{
    hwvelmeq::HwVelmEqPort port;
    preparePort (port, state);
    const auto inL = noise (1), inR = noise (2);
    auto l = inL, r = inR;

    for (auto _ : state)
    {
        // Restores the noise before each block, so no block processes the previous block's output.
        std::copy (inL.begin(), inL.end(), l.begin());
        std::copy (inR.begin(), inR.end(), r.begin());
        // Applies the unchanged setting every block, so the cost of applying it is part of the
        // timing.
        port.apply (settingA.data());
        port.process (l.data(), r.data(), block);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }

    report (state);
}

static void portGliding (benchmark::State& state)
{
    hwvelmeq::HwVelmEqPort port;
    preparePort (port, state);
    const auto inL = noise (1), inR = noise (2);
    auto l = inL, r = inR;
    bool flip = false;
    long long moving = 0, blocks = 0;

    for (auto _ : state)
    {
        std::copy (inL.begin(), inL.end(), l.begin());
        std::copy (inR.begin(), inR.end(), r.begin());
        // The flag toggles before it is read, so the first block gets settingB and later blocks
        // alternate between B and A.
        port.apply ((flip = ! flip) ? settingB.data() : settingA.data());
        port.process (l.data(), r.data(), block);
        // Sampled after each block; it counts the blocks that ended with the glide still moving.
        moving += port.engine.glideMoving() ? 1 : 0;
        ++blocks;
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }

    report (state);
    // The share of blocks that ended mid-glide, for example 0.5 if every other block was still
    // moving.
    state.counters["gliding_share"] = (double) moving / (double) blocks;
}

static void baselineSteady (benchmark::State& state)
{
    hwvelmeq::HwVelmEqPort port;
    // The port is prepared only so that its engine's design and amounts can seed the baseline.
    port.apply (settingA.data());
    port.prepare (rate, block);
    ParallelBiquads filters (port.engine);
    const auto inL = noise (1), inR = noise (2);
    auto l = inL, r = inR;

    for (auto _ : state)
    {
        std::copy (inL.begin(), inL.end(), l.begin());
        std::copy (inR.begin(), inR.end(), r.begin());
        filters.process<false> (l.data(), r.data(), block);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }

    report (state);
}

static void baselineGliding (benchmark::State& state)
{
    hwvelmeq::HwVelmEqPort port;
    port.apply (settingA.data());
    port.prepare (rate, block);
    ParallelBiquads filters (port.engine);
    const auto inL = noise (1), inR = noise (2);
    auto l = inL, r = inR;
    float direction = 1.0f;

    for (auto _ : state)
    {
        std::copy (inL.begin(), inL.end(), l.begin());
        std::copy (inR.begin(), inR.end(), r.begin());
        // The sign flips before each use, starting at -1, so the coefficients move down and then
        // back and stay near the engine's values.
        filters.startRamp (block, direction = -direction);
        filters.process<true> (l.data(), r.data(), block);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }

    report (state);
}

// Argument 1: reference mode, the engine alone without the fixed output stages;
// 2: the same with 128-bit vectors only (processors without AVX).
BENCHMARK (portSteady)->Arg (0)->Arg (1)->Arg (2);
// Registers one run for each argument value.
BENCHMARK (portGliding)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (baselineSteady);
BENCHMARK (baselineGliding);

BENCHMARK_MAIN();
