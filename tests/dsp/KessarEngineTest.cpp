/*
 * Tests the engine's step-to-amount tables, its glide length rule, the state `prepare` leaves
 * behind, and the frequency responses measured through a `HwVelmEqPort` in reference mode. Amounts
 * and glide lengths are checked against fixed tables of expected numbers. Each response test
 * builds a fresh port, settles it on a set of dials, records a two-channel impulse response and
 * reads its gain at chosen frequencies with `gainDb`. The last tests compare rates on and just off
 * the standard rates, and check that the impulse response still decays at unusual rates.
 */
#include "DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace hwvelmeq;
using namespace hwvelmeq::test;

//==============================================================================
TEST (KessarEngine, AmountsAtBottomCentreAndTop)
{
    // Step 0 uses a loose band tolerance of 0.0021 because its expected figures are only
    // approximate, while steps 10 and 20 must match to 5e-7.
    struct Case { int step; double bands[5]; double air; double tolerance; };
    const Case cases[] {
        { 0, { 0.013, 0.013, 0.013, 0.013, 0.013 }, 0.010579, 0.0021 },   // "about 0.013 each"
        { 10, { 0.088231, 0.085680, 0.082756, 0.077023, 0.078881 }, 0.063259, 5.0e-7 },
        { 20, { 1.304946, 1.046156, 1.198934, 1.026796, 1.198934 }, 0.896209, 5.0e-7 },
    };

    for (const auto& c : cases)
    {
        for (int s = 0; s < 5; ++s)
            EXPECT_NEAR (KessarEngine::bandAmount (s, c.step), c.bands[s], c.tolerance) << "band " << s << " step " << c.step;

        // The air amount is always held to 5e-7, even at step 0, where the band tolerance is
        // loose.
        EXPECT_NEAR (KessarEngine::airAmount (c.step), c.air, 5.0e-7) << "step " << c.step;
    }
}

TEST (KessarEngine, TopStepAddsAboutATenthAndAHalfDecibel)
{
    // The level step between the last two steps is 20·log10 of their amount ratio; 0.15 dB
    // corresponds to a ratio of about 1.0174.
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR (20.0 * std::log10 (KessarEngine::bandAmount (s, 20) / KessarEngine::bandAmount (s, 19)), 0.15, 0.01);
}

TEST (KessarEngine, GlideLengths)
{
    struct Case { double rate; int block; int expected; };
    // The cases pin the rule by example: 48 kHz with 512-sample blocks gives 2560, five whole
    // blocks; 64-sample blocks give 2432, 38 blocks; 96 kHz doubles this to 5120, ten blocks; rate
    // 0 falls back to the block length itself.
    const Case cases[] {
        { 48000, 512, 2560 }, { 44100, 512, 2560 }, { 48000, 64, 2432 }, { 48000, 4096, 4096 },
        { 48000, 480, 2400 }, { 48000, 8192, 4096 }, { 48000, 4800, 2400 }, { 48000, 3000, 3000 },
        { 48000, 2411, 2400 }, { 48000, 1, 2400 }, { 48000, 2, 2400 }, { 96000, 512, 5120 },
        { 0, 512, 512 }, { 0, 1, 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (KessarEngine::glideLengthFor (c.rate, c.block), c.expected) << c.rate << " Hz, " << c.block;

        // `prepare` must store exactly the value `glideLengthFor` returns, and its float
        // reciprocal computed the same way, because both comparisons are exact.
        KessarEngine engine;
        engine.prepare (c.rate, 2, c.block);
        EXPECT_EQ (engine.glideLength, c.expected);
        EXPECT_EQ (engine.invGlideLength, 1.0f / (float) c.expected);
    }
}

TEST (KessarEngine, PrepareStartsOnTheTargetsWithoutAGlide)
{
    KessarEngine engine;
    // The step is set before `prepare`, so `prepare` must build its targets from the settings
    // already present.
    engine.bandStep[0] = 20;
    engine.prepare (48000.0, 1, 512);

    EXPECT_EQ (engine.channels, 2);
    EXPECT_FALSE (engine.glideMoving());
    // After `prepare`, the current values equal the targets byte for byte, so the first block does
    // not glide in from stale values.
    EXPECT_EQ (0, std::memcmp (engine.current, engine.target, sizeof (engine.current)));
    EXPECT_EQ (engine.target[KessarEngine::amountIndex], (float) KessarEngine::bandAmount (0, 20));
    // The AIR weight sits five slots after the first band amount and stays 0 while the AIR choice
    // is at its default.
    EXPECT_EQ (engine.target[KessarEngine::amountIndex + 5], 0.0f);   // AIR OFF
    EXPECT_EQ (engine.target[KessarEngine::trimIndex], 1.0f);
}

//==============================================================================
namespace
{
    // Each call builds a new port, so no filter state carries over between measurements; the
    // result holds the left and right impulse responses, 32768 samples each unless a length is
    // given.
    std::array<std::vector<float>, 2> referenceIr (double rate, const Dials& dials, int length = 32768)
    {
        HwVelmEqPort port;
        port.setReference (true);
        settle (port, dials, rate);
        return impulseResponse (port, dials, length);
    }

    // Starts from default dials and moves only one band.
    Dials withBand (int band, float position)
    {
        Dials d;
        d.bands[(size_t) band] = position;
        return d;
    }

    Dials withAir (int position, float gain)
    {
        Dials d;
        d.airBand = position;
        d.airGain = gain;
        return d;
    }

    // Produces logarithmically spaced points that include both ends; for example, 10 Hz to 20 kHz
    // over 160 points multiplies by about 1.049 per step. At least two points are needed, because
    // one point makes `i / (points - 1)` zero over zero.
    std::vector<double> sweep (double from, double to, int points)
    {
        std::vector<double> f;

        for (int i = 0; i < points; ++i)
            f.push_back (from * std::pow (to / from, (double) i / (points - 1)));

        return f;
    }
}

TEST (KessarEngine, ResponsesAt48k)
{
    struct Point { double hz, db, tolerance; };
    struct Case { const char* name; Dials dials; std::vector<Point> points; };

    // Reference figures of the model at 48 kHz, engine only; most are given to 0.1 dB.
    const Case cases[] {
        { "all at 0", Dials::all (0), { { 10, -0.10, 0.01 }, { 40, 0.31, 0.01 }, { 20000, 0.31, 0.01 } } },
        { "sub +5", withBand (0, 5), { { 10, 18.3, 0.06 }, { 40, 12.6, 0.06 }, { 650, 7.0, 0.1 }, { 2500, 7.0, 0.1 }, { 20000, 7.0, 0.1 } } },
        { "2.5 kHz +5", withBand (4, 5), { { 10, 6.5, 0.06 }, { 2500, 19.9, 0.06 }, { 20000, 20.8, 0.06 } } },
        { "AIR 2.5 kHz, 10", withAir (1, 10), { { 10, 5.5, 0.06 }, { 2500, 18.7, 0.06 }, { 20000, 20.7, 0.06 } } },
        { "AIR 40 kHz, 10", withAir (5, 10), { { 10, 5.5, 0.1 }, { 100, 5.5, 0.1 }, { 650, 5.5, 0.25 }, { 20000, 15.8, 0.06 } } },
    };

    for (const auto& c : cases)
    {
        // Every point is checked on both channels, so the two channels must have the same
        // response.
        const auto ir = referenceIr (48000.0, c.dials);

        for (const auto& p : c.points)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (gainDb (ir[(size_t) ch], p.hz, 48000.0), p.db, p.tolerance) << c.name << " at " << p.hz << " Hz";
    }
}

TEST (KessarEngine, RangesAt48kFrom10HzTo20kHz)
{
    struct Case { const char* name; Dials dials; double low, high; };
    const Case cases[] {
        // The dips of the flat setting reach -0.113 dB near 316 Hz (figure from measurement).
        { "all at 0", Dials::all (0), -0.12, 0.32 },
        { "all at -5", Dials::all (-5), -16.05, -15.05 },
        { "all at +5", Dials::all (5), 22.65, 23.75 },
    };

    for (const auto& c : cases)
    {
        const auto ir = referenceIr (48000.0, c.dials);
        // The starting extremes lie outside any real gain, so the first reading replaces both.
        double low = 1.0e9, high = -1.0e9;

        for (auto f : sweep (10.0, 20000.0, 160))
        {
            const auto db = gainDb (ir[0], f, 48000.0);
            low = std::min (low, db);
            high = std::max (high, db);
        }

        EXPECT_GE (low, c.low) << c.name;
        EXPECT_LE (high, c.high) << c.name;
        // Even the flat setting must vary by more than 0.3 dB across the sweep.
        EXPECT_GT (high - low, 0.3) << c.name;   // the response is not flat: the bells ripple
    }
}

TEST (KessarEngine, StoredDesignsAtStandardRatesAnalyticElsewhere)
{
    Dials dials;
    dials.bands = { 2.5f, -1.5f, 4.0f, -3.0f, 1.0f };
    dials.airBand = 3;
    dials.airGain = 6;

    // A rate 0.4 Hz off 44100 must give a left response identical to 44100, while 0.6 Hz off must
    // differ. The boundary for the standard-rate match therefore lies between these two offsets.
    const auto stored = referenceIr (44100.0, dials, 4096);
    const auto nearStored = referenceIr (44100.4, dials, 4096);
    const auto offStored = referenceIr (44100.6, dials, 4096);

    EXPECT_EQ (0, std::memcmp (stored[0].data(), nearStored[0].data(), 4096 * sizeof (float)));
    EXPECT_NE (0, std::memcmp (stored[0].data(), offStored[0].data(), 4096 * sizeof (float)));

    // The analytic designs follow the stored ones closely away from Nyquist: the
    // formulas and the stored tables describe the same circuit.
    Dials boosted = Dials::all (5);
    boosted.airBand = 1;
    boosted.airGain = 10;

    for (const auto& d : { Dials::all (0), boosted })
    {
        const auto at48 = referenceIr (48000.0, d);
        const auto at50 = referenceIr (50000.0, d);
        // 48000.6 lies beyond that boundary, yet below 500 Hz it must stay within 0.03 dB of the
        // exact 48 kHz response, as must 50 kHz.
        const auto at48Analytic = referenceIr (48000.6, d);

        for (auto f : sweep (10.0, 500.0, 24))
        {
            EXPECT_NEAR (gainDb (at48Analytic[0], f, 48000.6), gainDb (at48[0], f, 48000.0), 0.03) << f << " Hz";
            EXPECT_NEAR (gainDb (at50[0], f, 50000.0), gainDb (at48[0], f, 48000.0), 0.03) << f << " Hz";
        }
    }
}

TEST (KessarEngine, AnalyticDesignsStayStableAtExoticRates)
{
    for (auto rate : { 22050.0, 32000.0, 50000.0, 176400.0, 192000.0 })
    {
        // The AIR shelf is at its highest choice with gain 10; at 22050 Hz, 40 kHz is above the
        // Nyquist frequency of 11025 Hz.
        const auto ir = referenceIr (rate, withAir (5, 10), 65536);
        double tail = 0;

        // Only the samples after 60000 are scanned: the response must have decayed below 1e-6 by
        // then, and its gain at 1 kHz must be finite.
        for (size_t i = 60000; i < ir[0].size(); ++i)
            tail = std::max (tail, (double) std::abs (ir[0][i]));

        EXPECT_TRUE (std::isfinite (gainDb (ir[0], 1000.0, rate))) << rate;
        EXPECT_LT (tail, 1.0e-6) << rate;
    }
}
