#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <complex>

using namespace brisko::test;

namespace
{
/** Gain in dB at f Hz of the hosted plug-in's left impulse response. */
double hostedGainDb (juce::AudioPluginInstance& plugin, double f, double rate)
{
    const int length = 1 << 17; // long enough for the 10 Hz band to ring out
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    processInBlocks (plugin, buffer);

    const auto w = juce::MathConstants<double>::twoPi * f / rate;
    std::complex<double> sum;
    for (int n = 0; n < length; ++n)
        sum += (double) buffer.getSample (0, n) * std::polar (1.0, -w * n);
    return 20.0 * std::log10 (std::abs (sum));
}
} // namespace

TEST (HostedVst3, FortyHertzDialAtPlusFiveRaisesFortyHertz)
{
    // Expected rises, computed in double precision from the stored 48 kHz designs and the
    // weights of the centre and top switch positions.
    struct Point { double hz, riseDb; };
    const Point expected[] { { 10.0, 11.679 }, { 40.0, 16.332 }, { 160.0, 10.874 }, { 5000.0, 5.742 } };

    auto flat = loadPlugin (48000.0, 512);
    auto boosted = loadPlugin (48000.0, 512);
    ASSERT_NE (flat, nullptr);
    ASSERT_NE (boosted, nullptr);

    auto* band40 = findParameter (*boosted, "40 Hz");
    ASSERT_NE (band40, nullptr);
    band40->setValueNotifyingHost (1.0f);
    EXPECT_EQ (band40->getCurrentValueAsText(), "5.0");

    // Let the dial's glide finish before measuring.
    juce::AudioBuffer<float> warmUp (2, 48000);
    warmUp.clear();
    processInBlocks (*boosted, warmUp);
    boosted->reset();

    for (const auto& p : expected)
    {
        const auto rise = hostedGainDb (*boosted, p.hz, 48000.0) - hostedGainDb (*flat, p.hz, 48000.0);
        EXPECT_NEAR (rise, p.riseDb, 0.05) << p.hz << " Hz";
    }
}
