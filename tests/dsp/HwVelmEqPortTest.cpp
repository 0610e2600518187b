/*
 * Tests the port's behaviour. Dial changes must glide over a fixed length and end exactly on
 * target, and air must fade in and out without jumps and add nothing when off. Further tests cover
 * exact silence after stop, detents, level trim, the output stages, rate changes and allocation.
 * GlideFixture follows a glide by feeding a steady sine through a reference-mode port and
 * measuring its amplitude window by window. It compares that with the level a freshly settled port
 * gives on the target dials. Most tests settle ports on their dials before processing, so they
 * start without a glide.
 */
#include "DspTestHelpers.h"

#include <AllocationCounter.h>
#include <UnitTables.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace hwvelmeq;
using namespace hwvelmeq::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    // 2560 samples are five 512-sample blocks, and windowsPerGlide is 2560 / 64 = 40.
    constexpr int glide = 2560;   // 48 kHz with 512-sample blocks

    /** A port in reference mode fed with a steady sine whose level is read once per
        64-sample window (a whole number of cycles), so the glides can be followed.
        DC would be a poor probe: the sub section's lattice states grow to about 6e5 at DC
        and its single-precision output wanders by some 15 % there.
    */
    struct GlideFixture : ::testing::Test
    {
        // At 1500 Hz a 64-sample window holds exactly 2 cycles, and at 15000 Hz exactly 20, so the
        // per-window measure sees no leakage.
        static constexpr int window = 64;
        double hz = 1500.0;
        HwVelmEqPort port;
        std::vector<float> out;
        // A running sample count, so the sine stays continuous across blocks and across runs.
        long long phase = 0;

        void start (double frequency)
        {
            hz = frequency;
            port.setReference (true);
            settle (port, Dials(), rate, block);
            // 95 × 512 = 48640 = 19 × 2560.
            run (port, Dials(), 95);   // 19 glides: the next block starts a glide
            // The warm-up output is dropped, so window 0 of out is the first window of the tested
            // glide.
            out.clear();
        }

        void run (HwVelmEqPort& p, const Dials& dials, int blocks)
        {
            const auto v = dials.normalised();
            std::vector<float> l ((size_t) block), r ((size_t) block);

            for (int b = 0; b < blocks; ++b)
            {
                for (auto& x : l)
                    x = (float) (0.25 * std::sin (2.0 * 3.141592653589793 * hz * (double) (phase++) / rate));

                r = l;
                p.apply (v.data());
                p.process (l.data(), r.data(), block);
                // Both channels carry the same sine, so any difference between left and right
                // fails here.
                EXPECT_EQ (l, r);
                out.insert (out.end(), l.begin(), l.end());
            }
        }

        void run (const Dials& dials, int blocks) { run (port, dials, blocks); }

        /** Amplitude of the probe in each window of samples. */
        static std::vector<double> levels (const std::vector<float>& y, double frequency)
        {
            std::vector<double> result;

            for (size_t w = 0; w + window <= y.size(); w += window)
            {
                std::complex<double> sum;

                for (size_t n = 0; n < window; ++n)
                    sum += (double) y[w + n] * std::polar (1.0, -2.0 * 3.141592653589793 * frequency * (double) n / rate);

                // For a whole number of cycles, twice the magnitude of the correlation divided by
                // the window length is the sine's amplitude.
                result.push_back (2.0 * std::abs (sum) / window);
            }

            return result;
        }

        /** The level a port settled on the dials gives the probe. */
        double steadyLevel (const Dials& dials)
        {
            HwVelmEqPort settled;
            settled.setReference (true);
            settle (settled, dials, rate, block);
            // out is saved and restored because run appends to it, and the probe port's output
            // must not mix into the fixture's.
            const auto saved = out;
            out.clear();
            run (settled, dials, 20);
            // Twenty blocks give the settled port time to ring in, so its last window is taken as
            // the steady level.
            const auto level = levels (out, hz).back();
            out = saved;
            return level;
        }

        /** First window from which the level stays at value. */
        size_t arrival (double value) const
        {
            const auto l = levels (out, hz);
            auto i = l.size();

            // Walks back from the end while the level stays within 1e-5 of value, relative; if the
            // last window is off, the result is the window count.
            while (i > 0 && std::abs (l[i - 1] - value) <= 1.0e-5 * value)
                --i;

            return i;
        }

        /** Largest change of level between neighbouring windows. */
        double largestStep() const
        {
            const auto l = levels (out, hz);
            double step = 0;

            for (size_t i = 1; i < l.size(); ++i)
                step = std::max (step, std::abs (l[i] - l[i - 1]));

            return step;
        }
    };

    constexpr size_t windowsPerGlide = glide / GlideFixture::window;
}

TEST_F (GlideFixture, DialChangeGlidesToItsTargetWithinTwoGlides)
{
    start (1500.0);
    auto boosted = Dials();
    boosted.bands[0] = 5;
    const auto before = steadyLevel (Dials()), after = steadyLevel (boosted);
    ASSERT_GT (after, before * 1.5);

    run (boosted, 15);
    // The first window must still be near the old level, within one window's even share of the
    // change.
    EXPECT_NEAR (levels (out, hz).front(), before, (after - before) / (double) windowsPerGlide);
    EXPECT_NEAR (levels (out, hz).back(), after, 1.0e-5 * after);
    // The new level must arrive by window 80 at the latest, which is two glides of 40 windows.
    EXPECT_LE (arrival (after), 2 * windowsPerGlide);
    EXPECT_GE (arrival (after), windowsPerGlide - 1);   // a glide, not a jump
    // No step between neighbouring windows may exceed 1.5 times an even share of the change over
    // 40 windows, so the change is spread out.
    EXPECT_LE (largestStep(), 1.5 * (after - before) / (double) windowsPerGlide);

    // The glide ends on exactly the target vector.
    EXPECT_EQ (0, std::memcmp (port.engine.current, port.engine.target, sizeof (port.engine.current)));
}

TEST_F (GlideFixture, SecondChangeWithinAGlideArrivesAtTheEndOfTheFollowingGlide)
{
    start (1500.0);
    auto first = Dials(), second = Dials();
    first.bands[3] = 5;
    second.bands[3] = -5;
    const auto firstLevel = steadyLevel (first), secondLevel = steadyLevel (second);

    // Two blocks are 1024 samples, less than the 2560-sample glide, so the second change lands
    // mid-glide.
    run (first, 2);    // the glide towards the first value starts with these blocks
    run (second, 13);

    // The first glide ends on the first value, then the second glide leaves it at once;
    // the second value arrives exactly one glide later and stays.
    const auto l = levels (out, hz);
    EXPECT_NEAR (l[windowsPerGlide], firstLevel, (firstLevel - secondLevel) / (double) windowsPerGlide);
    // Exactly window 80: 40 windows of the first glide plus 40 of the second.
    EXPECT_EQ (arrival (secondLevel), 2 * windowsPerGlide);
    EXPECT_LE (largestStep(), 1.5 * (firstLevel - secondLevel) / (double) windowsPerGlide);
}

TEST_F (GlideFixture, AirFadesInWhenSwitchedOnAndOutWhenSwitchedOff)
{
    start (15000.0);
    auto on = Dials();
    on.airBand = 4;
    on.airGain = 10;
    const auto off = steadyLevel (Dials()), lit = steadyLevel (on);
    // Band 4 at full gain must at least double the 15 kHz probe, or the fade checks would measure
    // little.
    ASSERT_GT (lit, 2.0 * off);

    run (on, 15);
    EXPECT_NEAR (levels (out, hz).back(), lit, 1.0e-5 * lit);
    EXPECT_GE (arrival (lit), windowsPerGlide - 1);
    EXPECT_LE (arrival (lit), 2 * windowsPerGlide);
    EXPECT_LE (largestStep(), 1.5 * (lit - off) / (double) windowsPerGlide);

    // Cleared so that arrival and the steps measure only the switch-off.
    out.clear();
    run (Dials(), 15);
    EXPECT_NEAR (levels (out, hz).back(), off, 1.0e-5 * off);
    EXPECT_GE (arrival (off), windowsPerGlide - 1);
    EXPECT_LE (largestStep(), 1.5 * (lit - off) / (double) windowsPerGlide);
}

TEST (HwVelmEqPort, AirOffAddsNothingWhateverItsGain)
{
    HwVelmEqPort quiet, loud;
    auto loudDials = Dials();
    loudDials.airGain = 10;
    settle (quiet, Dials(), rate);
    settle (loud, loudDials, rate);

    auto a = noise (8192, 11), b = a, ar = a, br = a;
    const auto q = Dials().normalised(), l = loudDials.normalised();

    for (int pos = 0; pos < 8192; pos += block)
    {
        quiet.apply (q.data());
        loud.apply (l.data());
        quiet.process (a.data() + pos, ar.data() + pos, block);
        loud.process (b.data() + pos, br.data() + pos, block);
    }

    // With air band 0 the air weight stays at zero, so the high gain cannot reach the output.
    EXPECT_EQ (loud.engine.amount[5], 0.0);
    EXPECT_EQ (0, std::memcmp (a.data(), b.data(), a.size() * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (ar.data(), br.data(), a.size() * sizeof (float)));
}

TEST (HwVelmEqPort, SwitchingAirOnDesignsAtOnceAndGlidesTheWeightIn)
{
    HwVelmEqPort port;
    settle (port, Dials(), rate);
    // The air section's design before switching on, to show that apply redesigns it at once.
    const auto offDesign = port.engine.lattice[5][2];

    auto on = Dials();
    on.airBand = 4;
    on.airGain = 10;
    const auto v = on.normalised();
    port.apply (v.data());

    EXPECT_EQ (port.engine.airBand, 4);
    EXPECT_NE (port.engine.lattice[5][2], offDesign);
    EXPECT_EQ (port.engine.design[5][0], 5.178461262);   // the stored 20 kHz network at 48 kHz
    // The design changes at apply, but the air weight in the current vector is still 0 until
    // processing glides it in.
    EXPECT_EQ (port.engine.current[KessarEngine::amountIndex + 5], 0.0f);
}

TEST (HwVelmEqPort, StopThenSilenceIsExactSilence)
{
    HwVelmEqPort port;
    settle (port, Dials::all (3), rate);
    auto l = noise (5000, 5), r = noise (5000, 6);
    auto dials = Dials::all (-2);
    dials.airBand = 2;
    dials.airGain = 7;
    const auto v = dials.normalised();
    port.apply (v.data());
    port.process (l.data(), r.data(), 5000);   // leaves a glide running and the filters ringing

    port.stop();
    EXPECT_FALSE (port.engine.glideMoving());
    // Dials::all (-2) normalises to 0.3, which is band step 6 of 0..20.
    EXPECT_EQ (port.engine.bandStep[0], 6);   // dial positions kept

    std::vector<float> sl (4096, 0.0f), sr (4096, 0.0f);

    for (int pos = 0; pos < 4096; pos += 256)
    {
        // The dials are reapplied each block as a host would, and no glide or ringing may leak
        // into the silent input.
        port.apply (v.data());
        port.process (sl.data() + pos, sr.data() + pos, 256);
    }

    for (size_t i = 0; i < sl.size(); ++i)
    {
        ASSERT_EQ (sl[i], 0.0f) << i;
        ASSERT_EQ (sr[i], 0.0f) << i;
    }
}

TEST (HwVelmEqPort, FlatSettingWithTheOutputStages)
{
    HwVelmEqPort withStages, reference;
    reference.setReference (true);
    EXPECT_TRUE (reference.isReference());
    EXPECT_FALSE (withStages.isReference());
    settle (withStages, Dials(), rate);
    settle (reference, Dials(), rate);

    // 131072 samples, about 2.7 s at 48 kHz.
    const auto ir = impulseResponse (withStages, Dials(), 1 << 17);
    const auto engineOnly = impulseResponse (reference, Dials(), 1 << 17);

    for (auto f : { 10.0, 40.0, 160.0, 1000.0, 5000.0, 20000.0 })
    {
        // Within the model's ripple of the input; the stages take 0.02 / 0.004 dB off.
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto db = gainDb (ir[(size_t) ch], f, rate);
            // 10 Hz gets a looser floor because the low cut already takes about 0.3 dB off there.
            EXPECT_GE (db, f <= 10.0 ? -0.5 : -0.15) << f;
            EXPECT_LE (db, 0.32) << f;
        }

        if (f >= 160.0)
        {
            // Taking the difference against the engine-only response isolates the stages; the
            // channels are checked separately because their offsets differ.
            EXPECT_NEAR (gainDb (ir[0], f, rate) - gainDb (engineOnly[0], f, rate), -0.02, 0.002) << f;
            EXPECT_NEAR (gainDb (ir[1], f, rate) - gainDb (engineOnly[1], f, rate), -0.004, 0.002) << f;
        }
    }

    // The coupling's low cut near 2.7 Hz: 3 dB down there, 0.3 dB down at 10 Hz.
    EXPECT_NEAR (gainDb (ir[0], 2.7037, rate) - gainDb (engineOnly[0], 2.7037, rate), -3.03, 0.1);
}

TEST (HwVelmEqPort, ValuesBetweenDetentsRoundToTheNearestPosition)
{
    struct Case { float value; int band; int air; };
    const Case cases[] {
        { 0.0f, 0, 0 }, { 0.12f, 2, 1 }, { 0.125f, 3, 1 }, { 0.13f, 3, 1 }, { 0.375f, 8, 2 },
        { 0.1f, 2, 1 }, { 0.09f, 2, 0 }, { 0.5f, 10, 3 }, { 0.7f, 14, 3 }, { 0.974f, 19, 5 },
        { 0.975f, 20, 5 }, { 1.0f, 20, 5 }, { -0.3f, 0, 0 }, { 1.4f, 20, 5 },
    };

    for (const auto& c : cases)
    {
        HwVelmEqPort port;
        // Seven dials get the tested value, while trim, the last one, is held at 0 dB.
        const float v[8] { c.value, c.value, c.value, c.value, c.value, c.value, c.value, 1.0f };
        port.apply (v);

        // Bands have 21 steps, 0.05 apart. 0.12 lies between steps 2 and 3 and lands on 2, while
        // 0.125 is exactly halfway and lands on 3. Values outside 0..1 clamp to 0 and 20.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (port.engine.bandStep[i], c.band) << c.value;

        // Air gain uses the same 21 steps as the bands.
        EXPECT_EQ (port.engine.airGainStep, c.band) << c.value;
        // The air band has six positions 0.2 apart: 0.09 stays OFF, while 0.1, exactly halfway, is
        // already position 1.
        EXPECT_EQ (port.engine.airBand, c.air) << c.value;
    }
}

TEST (HwVelmEqPort, LevelTrim)
{
    HwVelmEqPort flat, trimmed;
    auto trimDials = Dials();
    trimDials.trimDb = -12.0f;
    settle (flat, Dials(), rate);
    settle (trimmed, trimDials, rate);

    EXPECT_EQ (flat.engine.trimGain, 1.0);
    // -12 dB is 10^(-12/20) = 10^-0.6, about 0.251.
    EXPECT_NEAR (trimmed.engine.trimGain, std::pow (10.0, -0.6), 1.0e-12);

    auto a = noise (4096, 9), ar = a, b = a, br = a;
    flat.process (a.data(), ar.data(), 4096);
    trimmed.process (b.data(), br.data(), 4096);

    // The tolerance is relative to each sample, plus a tiny floor for samples at zero.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (b[i], a[i] * std::pow (10.0, -0.6), 1.0e-6 * std::abs (a[i]) + 1.0e-9) << i;

    // The bottom of the range and a value past it both give -24 dB.
    const float bottom[8] { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f };
    const float below[8] { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, -0.5f };
    flat.apply (bottom);
    // 0 normalises to -24 dB, and 10^(-24/20) = 10^-1.2.
    EXPECT_NEAR (flat.engine.trimGain, std::pow (10.0, -1.2), 1.0e-12);
    flat.apply (below);
    EXPECT_NEAR (flat.engine.trimGain, std::pow (10.0, -1.2), 1.0e-12);
}

TEST (HwVelmEqPort, ApplyAndProcessAllocateNothing)
{
    HwVelmEqPort port;
    settle (port, Dials(), rate);
    auto l = noise (block, 1), r = noise (block, 2);
    auto dials = Dials::all (4);
    dials.airBand = 5;
    const auto v = dials.normalised();

    // The counter starts after settle, so only apply, process and stop are counted.
    brisko::test::AllocationCounter counter;

    for (int i = 0; i < 20; ++i)
    {
        port.apply (v.data());
        port.process (l.data(), r.data(), block);
    }

    port.stop();
    EXPECT_EQ (counter.count(), 0u);
}

TEST (HwVelmEqPort, RateChangeReconfigures)
{
    HwVelmEqPort port;
    settle (port, Dials::all (5), 48000.0);
    port.reconfigure (96000.0, 64);
    EXPECT_EQ (port.sampleRate, 96000.0);
    EXPECT_EQ (port.maxBlock, 64);
    // The glide length follows the new rate and block size, not the values given to prepare.
    EXPECT_EQ (port.engine.glideLength, KessarEngine::glideLengthFor (96000.0, 64));

    const auto ir = impulseResponse (port, Dials::all (5), 1 << 16);
    // All five bands at +5 add up to about 23.1 dB at 1 kHz; finding that at 96 kHz shows the
    // filters follow the new rate.
    EXPECT_NEAR (gainDb (ir[0], 1000.0, 96000.0), 23.1, 0.1);

    port.prepare (44100.0, 0);
    // A zero block size is stored as 1.
    EXPECT_EQ (port.maxBlock, 1);
}

TEST (HwVelmEqPort, OutputStagesFollowTheEngineExactly)
{
    // The port runs its output stages piece by piece alongside the engine; the result must
    // be the engine's output put through the stages block by block.
    for (auto vectors : { KessarEngine::Vectors::widest, KessarEngine::Vectors::narrow, KessarEngine::Vectors::scalar })
    {
        HwVelmEqPort full, engineOnly;
        full.engine.vectors = engineOnly.engine.vectors = vectors;
        engineOnly.setReference (true);
        // A separate output-stage layer built from the same table runs after the engine-only port,
        // block by block.
        brisko::hw::UnitLayer stages (brisko::unit::tables::HwVelmEq::table);

        settle (full, Dials::all (1), 44100.0, 300);
        settle (engineOnly, Dials::all (1), 44100.0, 300);
        stages.prepare (44100.0);

        auto l = noise (20000, 50), r = noise (20000, 51), el = l, er = r;
        // The block sizes cover the maximum, odd sizes and a single sample.
        const int blocks[] { 300, 17, 1, 256, 299 };

        for (int pos = 0, b = 0; pos < 20000; ++b)
        {
            const auto n = std::min (blocks[b % 5], 20000 - pos);
            auto d = Dials::all (pos < 8000 ? 1.0f : -2.5f);
            d.airBand = pos < 12000 ? 2 : 5;
            d.airGain = 9;
            const auto v = d.normalised();
            full.apply (v.data());
            engineOnly.apply (v.data());
            full.process (l.data() + pos, r.data() + pos, n);
            engineOnly.process (el.data() + pos, er.data() + pos, n);
            stages.process (el.data() + pos, er.data() + pos, n);
            pos += n;
        }

        // Exact equality: running the stages interleaved with the engine must not change a single
        // sample.
        EXPECT_EQ (l, el);
        EXPECT_EQ (r, er);
    }
}
