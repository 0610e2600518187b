/*
 * Draws an equaliser's response plot. Frequency runs on a log axis over three decades from 20 Hz
 * to 20 kHz, and gain runs within ±rangeDb. The plot shows a measured curve of (Hz, dB) points,
 * spectra from the UI feed, and one draggable node per band. setBands supplies the band specs, the
 * range and a parameter finder, and param looks parameters up through that finder in preference to
 * findParam. mouseDown opens change gestures on a band's frequency and gain parameters, moveBand
 * writes them while the mouse drags, and mouseUp or the destructor closes them. feed repaints only
 * the strips of the plot that the spectra moved through.
 */
#include "HwEqCurveDisplay.h"

#include <cmath>

namespace brisko::hw
{

namespace
{
    constexpr float log20 = 1.30103f;   // log10 (20 Hz), the left edge of the axis

    /** A value snapped by the range's own snapping or its interval, and clamped to it. */
    float snapToRange (const juce::NormalisableRange<float>& range, float v)
    {
        // The clip runs after the snap, so the result lies within the range whatever the snap
        // returns.
        return range.getRange().clipValue (range.snapToLegalValue (v));
    }
}

EqCurveDisplay::EqCurveDisplay (const LookAndFeel& lf)
    : Display (lf, "Response")
{
    titled = false;
}

EqCurveDisplay::~EqCurveDisplay()
{
    // Otherwise, if the display is destroyed mid-drag, the change gestures it opened on the band
    // parameters are never ended.
    endGestures();
}

void EqCurveDisplay::setBands (std::vector<FaceSpec::EqBand> newBands, float newRangeDb, ParamFinder finder)
{
    bands = std::move (newBands);
    // A range of zero or below falls back to 18 dB, so dB / rangeDb in yFor never divides by zero.
    rangeDb = newRangeDb > 0.0f ? newRangeDb : 18.0f;
    bandParam = std::move (finder);
    repaint();
}

void EqCurveDisplay::setMeasured (Curve curve)
{
    measured = std::move (curve);
    repaint();
}

Display::TraceKeys EqCurveDisplay::traceKeys() const
{
    // nodeArea checks "traceCurve", so switching the curve trace off also hides the nodes.
    return { { "PRE", "tracePre" }, { "POST", "tracePost" }, { "CURVE", "traceCurve" } };
}

juce::String EqCurveDisplay::caption() const
{
    // The range is rounded for the caption: 12.4 shows as 12.
    return juce::String::fromUTF8 ("\xc2\xb1") + juce::String (juce::roundToInt (rangeDb)) + " dB";
}

void EqCurveDisplay::feed (const UiFeed& f)
{
    // When spectrum.feed returns false, nothing is recorded or repainted.
    if (! spectrum.feed (f))
        return;

    fed = spectrum.fed;

    // Only the plot shows spectra: the legend, labels and cards stay as they are. Of the plot,
    // only the band between the lines shown and the new ones changes: the fill below a line is
    // the same plot-wide gradient, and the curve and the nodes stay. Both traces count, shown
    // or not, so a trace switched on later is covered too.
    const auto plot = plotArea();
    // The merge below keeps, for each slice, the higher top and the lower bottom of the two
    // traces, so the slice spans both.
    spectrum.extents (plot, spectrum.specPost, newTop.data(), newBottom.data(), slices);
    std::array<float, slices> preTop, preBottom;
    spectrum.extents (plot, spectrum.specPre, preTop.data(), preBottom.data(), slices);

    for (int i = 0; i < slices; ++i)
    {
        newTop[(size_t) i] = juce::jmin (newTop[(size_t) i], preTop[(size_t) i]);
        newBottom[(size_t) i] = juce::jmax (newBottom[(size_t) i], preBottom[(size_t) i]);
    }

    // A moved or resized plot makes the stored slice extents meaningless, so the whole plot is
    // repainted.
    if (plot != shownPlot)
    {
        repaint (plot.getSmallestIntegerContainer());
    }
    else
    {
        // A margin for the strokes' width and antialiasing.
        constexpr float margin = 3.0f;
        // A plot 600 px wide split into 100 slices gives slices 6 px wide.
        const auto w = plot.getWidth() / (float) slices;

        for (int i = 0; i < slices; ++i)
        {
            // Each slice repaints the union of its old and new extents, which covers both where
            // the lines were and where they now are.
            const auto top = juce::jmin (shownTop[(size_t) i], newTop[(size_t) i]) - margin;
            const auto bottom = juce::jmax (shownBottom[(size_t) i], newBottom[(size_t) i]) + margin;

            if (bottom > top)
                repaint (juce::Rectangle<float>::leftTopRightBottom (plot.getX() + (float) i * w - margin, top,
                                                                     plot.getX() + (float) (i + 1) * w + margin, bottom)
                             .getIntersection (plot)
                             .getSmallestIntegerContainer());
        }
    }

    // These are kept so the next feed can compare against what is on screen.
    shownPlot = plot;
    shownTop = newTop;
    shownBottom = newBottom;
}

//==============================================================================
juce::RangedAudioParameter* EqCurveDisplay::param (const juce::String& id) const
{
    // An empty id means the band has no such parameter.
    if (id.isEmpty())
        return nullptr;

    if (bandParam)
        return bandParam (id);

    return findParam ? findParam (id) : nullptr;
}

float EqCurveDisplay::responseAt (float hz) const
{
    if (measured.empty())
        return 0.0f;

    // Points are read as ascending in Hz; frequencies beyond either end take the value of the
    // nearest end.
    if (hz <= measured.front().first)
        return measured.front().second;

    for (size_t i = 1; i < measured.size(); ++i)
    {
        if (measured[i].first >= hz)
        {
            const auto& a = measured[i - 1];
            const auto& b = measured[i];
            // Interpolation is linear in log frequency. With 100 Hz at 0 dB and 1000 Hz at 6 dB,
            // 316 Hz gets t ≈ 0.5 and so about 3 dB.
            const auto span = std::log (b.first / a.first);
            // Two points at the same frequency give span 0; t = 1 then takes b's value instead of
            // dividing by zero.
            const auto t = span > 0.0f ? std::log (hz / a.first) / span : 1.0f;
            return a.second + t * (b.second - a.second);
        }
    }

    return measured.back().second;
}

juce::Rectangle<float> EqCurveDisplay::stripArea() const
{
    const auto b = getLocalBounds().toFloat();
    const auto h = juce::jmax (0.0f, juce::jmax (0.0f, b.getHeight() - 4.0f) - 8.0f);

    // The strip appears only when there are bands and the usable height h is at least 300.
    if (bands.empty() || h < 300.0f)
        return {};

    // For a component 400 tall, h is 388, and the 74-px strip runs from y 322 to 396.
    return { b.getX() + 2.0f, b.getY() + 8.0f + h - 74.0f, juce::jmax (0.0f, b.getWidth() - 4.0f), 74.0f };
}

juce::Rectangle<float> EqCurveDisplay::plotArea() const
{
    const auto b = getLocalBounds().toFloat();
    const auto h = juce::jmax (0.0f, juce::jmax (0.0f, b.getHeight() - 4.0f) - 8.0f);
    const auto top = b.getY() + 34.0f;
    const auto strip = stripArea();
    // Without a strip, the plot leaves 46 px below it. With a strip, the plot ends 42 px above the
    // strip: for a component 400 tall that gives 322 - 26 - 34 - 16 = 246.
    const auto height = strip.isEmpty() ? juce::jmax (0.0f, h - 30.0f - 16.0f)
                                        : juce::jmax (0.0f, (strip.getY() - 26.0f) - top - 16.0f);
    // The margins are 32 px on the left and 36 px on the right.
    return { b.getX() + 32.0f, top, juce::jmax (0.0f, b.getWidth() - 68.0f), height };
}

float EqCurveDisplay::xFor (float hz) const
{
    const auto plot = plotArea();
    // Three decades fill the width, so 200 Hz lands one third across and 2 kHz lands two thirds
    // across.
    return plot.getX() + (std::log10 (juce::jlimit (20.0f, 20000.0f, hz)) - log20) * plot.getWidth() / 3.0f;
}

float EqCurveDisplay::yFor (float dB) const
{
    const auto plot = plotArea();
    // 0 dB sits at the vertical centre and ±rangeDb at the edges. With rangeDb 18, +9 dB lands a
    // quarter of the height below the top.
    return plot.getY() + plot.getHeight() / 2.0f - juce::jlimit (-1.0f, 1.0f, dB / rangeDb) * plot.getHeight() / 2.0f;
}

//==============================================================================
float EqCurveDisplay::bandHz (int i) const
{
    // An out-of-range index yields 0, which hzText shows as OFF.
    if (! juce::isPositiveAndBelow (i, (int) bands.size()))
        return 0.0f;

    const auto& band = bands[(size_t) i];

    if (auto* p = param (band.freqParam))
    {
        const auto n = (int) band.hzChoices.size();

        if (n == 0)
        {
            // A continuous parameter labelled kHz is converted to Hz.
            const auto plain = p->convertFrom0to1 (p->getValue());
            return p->getLabel() == "kHz" ? plain * 1000.0f : plain;
        }

        // For a choice parameter, the index is the normalised value times (n - 1), rounded: with
        // five choices, 0.5 picks index 2. With fewer than three choices the factor is 1, so 0 and
        // 1 pick the first and second.
        const auto factor = n < 3 ? 1.0f : (float) (n - 1);
        const auto index = juce::jlimit (0, n - 1, juce::roundToInt (p->getValue() * factor));
        return band.hzChoices[(size_t) index];
    }

    // A band without a frequency parameter uses its fixed hz, or 1000 Hz if the spec gives none.
    return band.hz > 0.0f ? band.hz : 1000.0f;
}

bool EqCurveDisplay::bandIn (int i) const
{
    if (! juce::isPositiveAndBelow (i, (int) bands.size()))
        return false;

    const auto& band = bands[(size_t) i];

    // A choice band set to a 0 Hz choice counts as switched out.
    if (! band.hzChoices.empty() && bandHz (i) <= 0.0f)
        return false;

    if (auto* p = param (band.enableParam))
        return p->getValue() >= 0.5f;

    return true;
}

int EqCurveDisplay::bandsShown() const
{
    int n = 0;

    for (int i = 0; i < (int) bands.size(); ++i)
        n += bandIn (i) ? 1 : 0;

    return n;
}

juce::Rectangle<float> EqCurveDisplay::nodeArea (int i) const
{
    // Nodes appear only for bands that are in, only when there is a measured curve, and only while
    // the curve trace is on.
    if (! bandIn (i) || measured.empty() || ! traceOn ("traceCurve"))
        return {};

    const auto hz = bandHz (i);
    // The node sits on the measured response at the band's frequency, not at the value of its gain
    // parameter.
    return juce::Rectangle<float> (18.0f, 18.0f).withCentre ({ xFor (hz), yFor (responseAt (hz)) });
}

juce::String EqCurveDisplay::hzText (float hz)
{
    if (hz <= 0.0f)
        return "OFF";

    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    const auto k = hz / 1000.0f;
    // Below 10 kHz two decimals are shown, above it one, and trailing zeros are trimmed: 2500
    // becomes "2.5k Hz" and 12000 becomes "12k Hz".
    auto text = juce::String (k, k >= 10.0f ? 1 : 2);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text + "k Hz";
}

juce::String EqCurveDisplay::dbText (float dB)
{
    // Values within ±0.05 print as 0.0, so -0.04 does not show as "-0.0". The plus sign appears
    // only above 0.05: 0.3 gives "+0.3 dB".
    const auto shown = std::abs (dB) < 0.05f ? 0.0f : dB;
    return (dB > 0.05f ? "+" : "") + juce::String (shown, 1) + " dB";
}

juce::String EqCurveDisplay::bandValue (int i) const
{
    return hzText (bandHz (i));
}

juce::String EqCurveDisplay::bandDetail (int i) const
{
    // With no finder at all there are no parameters to describe, so the detail is empty.
    if (! (bandParam || findParam) || ! juce::isPositiveAndBelow (i, (int) bands.size()))
        return {};

    const auto& band = bands[(size_t) i];

    // A band with no gain parameter shows only whether it is in or out.
    if (band.gainParam.isEmpty())
        return bandIn (i) ? "IN" : "OUT";

    auto* gain = param (band.gainParam);

    if (gain == nullptr)
        return {};

    juce::String text;

    // A dial gain is not a dB value, so the detail shows the measured response at the band's
    // frequency (when a curve exists) followed by the dial's own text.
    if (band.dialGain)
    {
        if (! bandIn (i))
            return "OFF";

        if (! measured.empty())
            text << dbText (responseAt (bandHz (i))) << juce::String::fromUTF8 (" \xc2\xb7 ");

        text << "DIAL " << gain->getCurrentValueAsText();
    }
    else
    {
        text << dbText (gain->convertFrom0to1 (gain->getValue()));
    }

    if (auto* q = param (band.qParam))
        text << juce::String::fromUTF8 (" \xc2\xb7 Q ") << q->getCurrentValueAsText();

    if (auto* shape = param (band.shapeParam))
        text << juce::String::fromUTF8 (" \xc2\xb7 ") << (shape->getValue() >= 0.5f ? "BELL" : "SHELF");

    return text;
}

//==============================================================================
int EqCurveDisplay::nodeAt (juce::Point<float> point) const
{
    // Each hit area is the 18-px node grown by 4 px on every side. Where nodes overlap, the
    // highest index wins.
    int hit = -1;

    for (int i = 0; i < (int) bands.size(); ++i)
        if (const auto area = nodeArea (i); ! area.isEmpty() && area.expanded (4.0f).contains (point))
            hit = i;

    return hit;
}

void EqCurveDisplay::moveBand (int i, juce::Point<float> point)
{
    if (! juce::isPositiveAndBelow (i, (int) bands.size()) || ! (bandParam || findParam))
        return;

    const auto& band = bands[(size_t) i];
    const auto plot = plotArea();

    if (auto* p = param (band.freqParam); p != nullptr && plot.getWidth() > 0.0f)
    {
        // This inverts xFor. Halfway across, u is 0.5 and f = 10^2.80103 ≈ 632 Hz.
        const auto u = juce::jlimit (0.0f, 1.0f, (point.x - plot.getX()) / plot.getWidth());
        auto f = std::pow (10.0f, log20 + 3.0f * u);
        const auto n = (int) band.hzChoices.size();

        if (n == 0)
        {
            // A parameter labelled kHz stores kilohertz.
            if (p->getLabel() == "kHz")
                f /= 1000.0f;

            p->setValueNotifyingHost (p->convertTo0to1 (snapToRange (p->getNormalisableRange(), f)));
        }
        else
        {
            // Dragging picks a frequency: the OFF choice (0 Hz) is never one of them.
            int best = -1;
            auto bestDistance = 0.0f;

            for (int c = 0; c < n; ++c)
            {
                const auto choice = band.hzChoices[(size_t) c];

                if (choice <= 0.0f)
                    continue;

                // Distance is a log ratio, so 700 Hz is nearer to 1 kHz (0.36) than to 400 Hz
                // (0.56).
                const auto distance = std::abs (std::log (choice / f));

                if (best < 0 || distance < bestDistance)
                {
                    best = c;
                    bestDistance = distance;
                }
            }

            if (best >= 0)
                p->setValueNotifyingHost ((float) best / (n < 3 ? 1.0f : (float) (n - 1)));
        }
    }

    if (auto* g = param (band.gainParam); g != nullptr && plot.getHeight() > 0.0f)
    {
        // v is 1 at the plot's top and -1 at its bottom, and is not clamped here.
        const auto v = (plot.getCentreY() - point.y) / (plot.getHeight() / 2.0f);
        const auto& range = g->getNormalisableRange();

        if (band.dialGain)
            g->setValueNotifyingHost (g->convertTo0to1 (g->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, v / 2.0f + 0.5f))));
        else
            g->setValueNotifyingHost (g->convertTo0to1 (snapToRange (range, v * rangeDb)));
    }

    repaint();
}

//==============================================================================
void EqCurveDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Closes any gestures still open from an earlier press before a new drag begins.
    endGestures();
    dragged = nodeAt (e.position);

    // Presses off a node, or with no finder, start no gesture.
    if (dragged < 0 || ! (bandParam || findParam))
        return;

    const auto& band = bands[(size_t) dragged];

    if (isLearning && isLearning())
    {
        // In learn mode a node stands for its band's gain: the click picks it for a controller.
        if (onLearnClick && band.gainParam.isNotEmpty())
            onLearnClick (band.gainParam);

        // A learn click does not start a drag.
        dragged = -1;
        repaint();
        return;
    }

    // Only frequency and gain get gestures, matching what moveBand writes; missing parameters are
    // skipped.
    for (const auto& id : { band.freqParam, band.gainParam })
    {
        if (auto* p = param (id))
        {
            p->beginChangeGesture();
            gestures.push_back (p);
        }
    }

    repaint();
}

void EqCurveDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (dragged >= 0)
        moveBand (dragged, e.position);
}

void EqCurveDisplay::mouseUp (const juce::MouseEvent&)
{
    endGestures();
    dragged = -1;
    repaint();
}

void EqCurveDisplay::endGestures()
{
    for (auto* p : gestures)
        p->endChangeGesture();

    gestures.clear();
}

void EqCurveDisplay::mouseMove (const juce::MouseEvent& e)
{
    const auto hit = nodeAt (e.position);
    setMouseCursor (hit >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);

    // The tooltip and the repaint are updated only when the hovered node changes, not on every
    // move.
    if (hit != hovered)
    {
        hovered = hit;
        setTooltip (hit < 0 ? juce::String() : bands[(size_t) hit].label + ": " + bandValue (hit) + ", " + bandDetail (hit));
        repaint();
    }
}

void EqCurveDisplay::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover highlight and the tooltip only if a node was hovered.
    if (hovered >= 0)
    {
        hovered = -1;
        setTooltip ({});
        repaint();
    }
}

} // namespace brisko::hw
