/*
 * Tests Spectrum on its own. feed analyses the newest 4096 samples of the pre and post streams
 * into decibel bins (newPre and newPost) and folds them into held spectra (specPre and specPost).
 * The held values fall by 1.5 dB per fed tick down to a floor of -140 dB. feed returns whether
 * anything changed, and fed counts only the ticks that had fresh samples. path and yFor map a
 * spectrum onto a plot rectangle, with -6 dB at the top edge and -96 dB at the bottom.
 */
#include "PaneTestSupport.h"

#include <AllocationCounter.h>

#include <cmath>

using namespace panetest;

namespace
{

// The phase comes from the sample index, so a whole buffer holds one steady sine.
void fillSine (std::vector<float>& v, double hz, double rate, float amplitude)
{
    for (size_t n = 0; n < v.size(); ++n)
        v[n] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / rate);
}

// Shared plot: top at y 20, bottom at y 200, 180 pixels tall.
const juce::Rectangle<float> plot { 10.0f, 20.0f, 600.0f, 180.0f };

/** The y of every point of a path. */
std::vector<float> pathYs (const juce::Path& path)
{
    std::vector<float> ys;

    // Each element's y1 is the y of the point it moves or draws to.
    for (juce::Path::Iterator it (path); it.next();)
        ys.push_back (it.y1);

    return ys;
}

} // namespace

TEST (Spectrum, SilenceReadsTheFloorAndLiesOnThePlotsBottomEdge)
{
    Spectrum s;
    FeedBuffers b;
    ASSERT_TRUE (s.feed (b.feed()));

    for (const auto v : s.specPre)
        ASSERT_EQ (v, -140.0f);

    for (const auto v : s.specPost)
        ASSERT_EQ (v, -140.0f);

    for (const auto y : pathYs (s.path (plot, s.specPost)))
        ASSERT_FLOAT_EQ (y, plot.getBottom());
}

// bin × rate / 4096 puts the sine on a bin centre: bin 100 at 48 kHz is 1171.875 Hz. Full
// amplitude reads about 6.02 dB, half amplitude about 0 dB, and ten bins away the level is below
// -60 dB.
TEST (Spectrum, FullScaleSineAtABinCentreReadsAboutSixDecibels)
{
    Spectrum s;
    FeedBuffers b;
    const auto rate = 48000.0;
    const auto bin = 100;
    fillSine (b.pre, bin * rate / 4096.0, rate, 1.0f);
    fillSine (b.post, bin * rate / 4096.0, rate, 0.5f);
    s.feed (b.feed (rate));

    EXPECT_NEAR (s.newPre[bin], 6.02f, 0.1f);
    EXPECT_NEAR (s.newPost[bin], 0.0f, 0.1f);
    EXPECT_LT (s.newPre[bin + 10], -60.0f);
}

TEST (Spectrum, ShortInputIsPrecededByZeros)
{
    Spectrum s;
    std::vector<float> tail (1000, 0.0f), padded (4096, 0.0f);
    fillSine (tail, 3000.0, 48000.0, 0.7f);
    // The 1000 samples sit at the end of the 4096, with zeros in front of them.
    std::copy (tail.begin(), tail.end(), padded.end() - 1000);

    Spectrum::Bins a, b;
    s.analyse (tail.data(), (int) tail.size(), a);
    s.analyse (padded.data(), (int) padded.size(), b);
    EXPECT_EQ (a, b);
}

TEST (Spectrum, LevelsAtOrAboveMinusSixLieOnTheTopEdgeAndAtOrBelowMinusNinetySixOnTheBottom)
{
    struct Case { float dB, y; };
    // The mapping is linear between the clamps: -51 dB lies halfway between -6 and -96, so y = 20
    // + 90 = 110.
    for (const auto& c : { Case { 10.0f, 20.0f }, { -6.0f, 20.0f }, { -51.0f, 110.0f }, { -96.0f, 200.0f }, { -140.0f, 200.0f } })
        EXPECT_FLOAT_EQ (Spectrum::yFor (plot, c.dB), c.y) << c.dB;

    Spectrum s;
    s.sampleRate = 48000.0;
    Spectrum::Bins loud;
    loud.fill (0.0f);

    for (const auto y : pathYs (s.path (plot, loud)))
        ASSERT_FLOAT_EQ (y, plot.getY());
}

TEST (Spectrum, HeldPeakFallsOneAndAHalfDecibelsPerFedTickToTheFloorAndThenRests)
{
    Spectrum s;
    FeedBuffers b;
    const auto k = 300;
    // Peaks of 0 dB are held at one bin, then fed silence.
    s.specPre[k] = 0.0f;
    s.specPost[k] = 0.0f;

    for (int tick = 1; tick <= 94; ++tick)
    {
        s.feed (b.feed());

        if (tick == 64)
        {
            // After 64 ticks the peak has fallen 64 × 1.5 = 96 dB.
            EXPECT_FLOAT_EQ (s.specPre[k], -96.0f);
        }

        if (tick == 93)
        {
            // After 93 ticks it is at -139.5 dB; the 94th tick takes it to the -140 floor and no
            // lower.
            EXPECT_FLOAT_EQ (s.specPre[k], -139.5f);
        }
    }

    EXPECT_EQ (s.specPre[k], -140.0f);
    EXPECT_EQ (s.specPost[k], -140.0f);

    // Once everything lies on the floor, more silence changes nothing and asks for no repaint.
    EXPECT_FALSE (s.feed (b.feed()));
    // The final silent tick still counts as fed, even though nothing changed.
    EXPECT_EQ (s.fed, 95);
}

TEST (Spectrum, TicksWithoutFreshSamplesFreezeTheHeldSpectra)
{
    Spectrum s;
    FeedBuffers b;
    fillSine (b.pre, 1000.0, 48000.0, 0.5f);
    b.post = b.pre;
    ASSERT_TRUE (s.feed (b.feed()));
    const auto held = s.specPre;

    // No fresh samples, no pre stream or a history shorter than 4096 each leave the spectra alone,
    // return false and are not counted.
    EXPECT_FALSE (s.feed (b.feed (48000.0, 0)));
    auto noPre = b.feed();
    noPre.pre = nullptr;
    EXPECT_FALSE (s.feed (noPre));
    auto shortHistory = b.feed();
    shortHistory.historyLength = 4095;
    EXPECT_FALSE (s.feed (shortHistory));

    EXPECT_EQ (s.specPre, held);
    EXPECT_EQ (s.fed, 1);
}

TEST (Spectrum, RateOfZeroIsTakenAs44100)
{
    Spectrum s;
    FeedBuffers b;
    s.feed (b.feed (0.0));
    EXPECT_EQ (s.sampleRate, 44100.0);
    // A later rate of zero or less, even on a tick with no fresh samples, keeps 44100.
    s.feed (b.feed (-5.0, 0));
    EXPECT_EQ (s.sampleRate, 44100.0);
}

TEST (Spectrum, FeedingAllocatesNothing)
{
    Spectrum s;
    FeedBuffers b;
    fillSine (b.pre, 440.0, 48000.0, 0.3f);
    fillSine (b.post, 880.0, 48000.0, 0.3f);
    // The first feed happens before the counter starts, so only the steady-state ticks are
    // counted.
    s.feed (b.feed());

    brisko::test::AllocationCounter counter;

    for (int i = 0; i < 10; ++i)
        s.feed (b.feed());

    EXPECT_EQ (counter.count(), 0u);
}
