#pragma once

#include <FaceTestSupport.h>
#include <HwDisplayUnit.h>
#include <HwEqCurveDisplay.h>
#include <HwResponseProbe.h>

#include <vector>

namespace panetest
{

using namespace brisko::hw;
using facetest::paintAt;
using facetest::productTheme;
using facetest::TestHost;

/** The normalised values of a processor's unit parameters, in parameter order. */
inline std::vector<float> unitValues (Processor& processor)
{
    std::vector<float> v;

    for (const auto& p : processor.unit().params)
        v.push_back (processor.parameter (p.id)->getValue());

    return v;
}

/** Waits up to timeoutMs for a probe's result. */
template <typename Probe>
bool waitForResult (Probe& probe, typename Probe::Result& result, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (probe.take (result))
            return true;

        juce::Thread::sleep (2);
    }

    return false;
}

/** The gain of a measured curve at f Hz, interpolated in log frequency. */
inline float curveAt (const std::vector<std::pair<float, float>>& curve, float hz)
{
    for (size_t i = 1; i < curve.size(); ++i)
    {
        if (curve[i].first >= hz)
        {
            const auto t = std::log (hz / curve[i - 1].first) / std::log (curve[i].first / curve[i - 1].first);
            return curve[i - 1].second + t * (curve[i].second - curve[i - 1].second);
        }
    }

    return curve.empty() ? 0.0f : curve.back().second;
}

/** The product's processor with its pane, at the editor's size below the unit. */
struct ProductPane
{
    Processor processor { hwvelmeq::makeUnit() };
    TestHost host;
    LookAndFeel lookAndFeel { productTheme() };
    FaceLayout layout = FaceLayout::parse (processor.unit());
    DisplayUnit pane { processor, host, lookAndFeel, layout, processor.unit().face.displays };

    explicit ProductPane (int width = 1152)
    {
        pane.setBounds (0, 0, width, juce::roundToInt (pane.preferredHeight()));
        pane.setVisible (true);
    }

    EqCurveDisplay& eq() { return *pane.eqDisplay; }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.parameter (id); }

    /** Paints the whole pane, children included, at a display scale. */
    juce::Image paint (float scale = 1.0f) { return paintAt (pane, scale); }
};

/** A tick's worth of history for both streams. */
struct FeedBuffers
{
    std::vector<float> pre = std::vector<float> (8192, 0.0f);
    std::vector<float> post = std::vector<float> (8192, 0.0f);

    UiFeed feed (double rate = 48000.0, int fresh = 1600)
    {
        UiFeed f;
        f.sampleRate = rate;
        f.pre = pre.data();
        f.post = post.data();
        f.historyLength = 8192;
        f.fresh = fresh;
        return f;
    }
};

} // namespace panetest
