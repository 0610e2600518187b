/*
 * Builds and runs the analysis pane: the constructor makes the requested displays, wires them to
 * the processor's view properties and parameter lookup, gives the first EQ curve display a
 * response probe and a set of trace keys, and adds an advanced control for each unit parameter no
 * faceplate control is bound to. feed() runs each editor tick. It sends the probe the current
 * parameter values only when they differ from those last sent, moves any finished curve into the
 * EQ display, feeds every display and repaints the advanced strip when values or learn state
 * changed. resized() places displays, trace chips and advanced controls in the areas that
 * screenArea() and stripArea() derive from the theme and besideTall.
 */
#include "HwDisplayUnit.h"

#include "HwEqCurveDisplay.h"
#include "HwFinish.h"
#include "HwProcessor.h"

#include <algorithm>
#include <cmath>

namespace brisko::hw
{

namespace
{
    // Controls bound to a "view:" name drive a view property rather than a parameter, so they do
    // not take a parameter off the advanced strip.
    bool isViewBinding (const juce::String& name) { return name.startsWith ("view:"); }

    constexpr float knobRadius = 15.0f;
    constexpr float leverRadius = 12.0f;
    constexpr float arcMargin = 5.0f;   // an advanced knob's value arc lies outside its radius
}

//==============================================================================
DisplayUnit::DisplayUnit (Processor& p, FaceHost& h, const LookAndFeel& lf,
                          const FaceLayout& layout, const std::vector<DisplayKind>& kinds)
    : processor (p), host (h), lookAndFeel (lf), finish (lf.theme.panel)
{
    setOpaque (true);
    const auto& unit = processor.unit();
    // Displays store view settings as vars, while the processor keeps ints; these lambdas convert
    // both ways. They capture this, so they are only valid while the pane lives.
    const auto viewReader = [this] (const juce::String& key, const juce::var& defaultValue)
    {
        return juce::var (processor.getViewProperty (key, (int) defaultValue));
    };
    const auto viewWriter = [this] (const juce::String& key, const juce::var& value)
    {
        processor.setViewProperty (key, (int) value);
    };
    const auto finder = [this] (const juce::String& id) { return processor.parameter (id); };

    juce::StringArray captions;

    for (const auto kind : kinds)
    {
        auto display = makeDisplay (kind, lookAndFeel, unit.face);

        if (display == nullptr)
            continue;

        // Readout kinds add no caption word; every other built kind contributes its upper-cased
        // title.
        if (kind != DisplayKind::Readouts && kind != DisplayKind::ParamReadouts)
            captions.add (displayTitle (kind).toUpperCase());

        display->getView = viewReader;

        // Only the first EQ curve display becomes eqDisplay and receives measured curves; later
        // ones still get their bands.
        if (auto* eq = dynamic_cast<EqCurveDisplay*> (display.get()))
        {
            eq->setBands (unit.face.eqBands, unit.face.eqRangeDb, finder);

            if (eqDisplay == nullptr)
                eqDisplay = eq;
        }

        display->findParam = finder;
        display->backdropPainted = true;
        display->setView = viewWriter;
        addAndMakeVisible (*display);
        displays.push_back (std::move (display));
    }

    // The sine and transfer probes and the process-curve probes serve display kinds this
    // framework does not build yet; only the EQ display has a probe.
    if (eqDisplay != nullptr)
    {
        probe = std::make_unique<ResponseProbe> (unit);
        // A non-positive settle time from the face falls back to 0.3 seconds.
        probe->settleSeconds = unit.face.probeSettleSeconds > 0.0f ? unit.face.probeSettleSeconds : 0.3;
        traceKeys = { { "PRE", "tracePre", {} }, { "POST", "tracePost", {} }, { "CURVE", "traceCurve", {} } };
        // With an EQ display present, the caption is replaced outright, dropping the titles
        // gathered above.
        captions = { "RESPONSE", "SPECTRUM" };

        eqDisplay->isLearning = [this] { return host.isLearnMode(); };
        eqDisplay->armedParam = [this] { return host.armedParam(); };
        eqDisplay->onLearnClick = [this] (const juce::String& id)
        {
            ControlSpec spec;
            spec.id = "display." + id;
            spec.param = id;
            spec.label = id;
            host.learnClicked (spec);
        };
    }

    // Adds each display's own trace keys after the probe's. TraceKey equality compares only the
    // key, so a key already listed under another label is not added twice.
    for (const auto& display : displays)
        for (const auto& [label, key] : display->traceKeys())
            if (std::find (traceKeys.begin(), traceKeys.end(), TraceKey { label, key, {} }) == traceKeys.end())
                traceKeys.push_back ({ label, key, {} });

    caption = captions.joinIntoString (juce::String::fromUTF8 (" \xc2\xb7 "));

    for (const auto& id : paramsOffPanel (processor, layout))
    {
        const auto* desc = processor.paramSpec (id);
        ControlSpec spec;
        spec.id = "advanced." + id;
        spec.param = id;

        if (desc == nullptr)
            spec.label = id.toUpperCase();
        else
            spec.label = (desc->panelLabel.isNotEmpty() ? desc->panelLabel : desc->name).toUpperCase();

        // A parameter without a spec is treated as continuous and gets a knob; choice and toggle
        // parameters get a lever.
        const auto continuous = desc == nullptr || desc->kind == ParamKind::Continuous;
        spec.type = continuous ? ControlType::Knob : ControlType::Lever;
        spec.r = continuous ? knobRadius : leverRadius;
        spec.cx = spec.cy = spec.r;

        if (desc != nullptr && desc->kind == ParamKind::Choice)
        {
            spec.labels = desc->choices;
            // At least two positions, so a choice with zero or one entry still gives the lever two
            // stops.
            spec.positions = juce::jmax (2, desc->choices.size());
        }

        auto control = std::make_unique<FaceControl> (processor, host, lookAndFeel, spec, false, FaceControl::ImageLoader());
        control->advanced = true;

        // keyStyle 0 draws the knob or lever itself, 1 draws a single toggle key and 2 draws a row
        // of choice keys; controlArea() and paintStrip() size and label each style differently.
        if (desc != nullptr && desc->kind == ParamKind::Choice)
            control->keyStyle = 2;
        else if (desc != nullptr && desc->kind == ParamKind::Toggle)
        {
            control->keyStyle = 1;
            control->keyText = "ON";
        }

        control->ink = controlInk (finish);
        control->pixelScale = 1.0f;
        addAndMakeVisible (*control);
        advancedPointers.push_back (control.get());
        advanced.push_back (std::move (control));
        // Kept index for index with advanced; a change of group between neighbours adds a gap in
        // controlArea() and a separator in paintStrip().
        advancedGroups.add (desc != nullptr ? desc->group : juce::String());
    }

    for (const auto& ps : unit.params)
        unitParams.push_back (processor.parameter (ps.id));

    bypass = processor.parameter (bypassId);
    // values and sentValues hold one slot per unit parameter, even for ids that resolve to null,
    // so the comparison in updateCurve() lines up.
    values.resize (unitParams.size());
    sentValues.resize (unitParams.size());
    // Starting at -1, which no normalised value equals, forces the first feed() to repaint the
    // strip.
    shownAdvanced.assign (advanced.size(), -1.0f);
}

DisplayUnit::~DisplayUnit()
{
    // The probe's thread ends before the displays it feeds go.
    probe.reset();
}

//==============================================================================
juce::StringArray DisplayUnit::paramsOffPanel (const Processor& processor, const FaceLayout& layout)
{
    juce::StringArray bound;

    // Collects every parameter id a faceplate control names. The result keeps the unit's parameter
    // order, and an id bound on the panel is never listed.
    for (const auto& c : layout.controls)
        if (c.param.isNotEmpty() && ! isViewBinding (c.param))
            bound.add (c.param);

    juce::StringArray off;

    for (const auto& ps : processor.unit().params)
        if (! bound.contains (ps.id))
            off.add (ps.id);

    return off;
}

juce::String expandModeLine (const Processor& processor, const juce::String& text)
{
    juce::String out;
    auto rest = text;

    for (;;)
    {
        const auto open = rest.indexOfChar ('{');
        // Searches for the closing brace only from the opening one onwards, so a '}' before the
        // '{' is copied as plain text.
        const auto close = open < 0 ? -1 : rest.indexOfChar (open, '}');

        if (open < 0 || close < 0)
            return out + rest;

        out << rest.substring (0, open);
        auto tokens = juce::StringArray::fromTokens (rest.substring (open + 1, close), "|", "");

        if (auto* p = tokens.isEmpty() ? nullptr : processor.parameter (tokens[0].trim()))
        {
            if (tokens.size() == 1)
            {
                out << p->getCurrentValueAsText();
            }
            else
            {
                const auto n = tokens.size() - 1;
                // With choices, the normalised value is spread over them and rounded. For
                // "{mode|A|B|C}" at 0.6, n is 3, roundToInt(0.6 * 2) is 1, and tokens[2] "B" is
                // written. Choice tokens are not trimmed.
                out << tokens[1 + juce::jlimit (0, n - 1, juce::roundToInt (p->getValue() * (float) (n - 1)))];
            }
        }

        rest = rest.substring (close + 1);
    }
}

float DisplayUnit::preferredHeight() const
{
    if (displays.empty() && advanced.empty())
        return 0.0f;

    const auto& theme = lookAndFeel.theme;
    // The header row always counts; the screen and the strip are added only when there is
    // something to put in them.
    return theme.unitHeader + (displays.empty() ? 0.0f : theme.displayHeight)
         + (advanced.empty() ? 0.0f : theme.advancedHeight);
}

bool DisplayUnit::wantsSamples() const
{
    return std::any_of (displays.begin(), displays.end(), [] (const auto& d) { return d->wantsSamples(); });
}

juce::Rectangle<float> DisplayUnit::screenArea() const
{
    const auto& theme = lookAndFeel.theme;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto hasDisplays = ! displays.empty();
    const auto strip = advanced.empty() ? 0.0f : theme.advancedHeight;

    // Standing beside a tall unit, the screen uses fixed insets, and its height leaves 70 px plus
    // the strip for the header and bottom margin.
    if (besideTall)
        return { 30.0f, 40.0f, juce::jmax (0.0f, w - 60.0f), hasDisplays ? juce::jmax (0.0f, h - 70.0f - strip) : 0.0f };

    // Otherwise the screen sits between the two rack ears with 14 px of clearance each side,
    // directly under the header.
    const auto e = theme.earWidth + 14.0f;
    return { e, theme.unitHeader, juce::jmax (0.0f, w - 2.0f * e), hasDisplays ? theme.displayHeight : 0.0f };
}

juce::Rectangle<float> DisplayUnit::stripArea() const
{
    const auto screen = screenArea();
    // The strip sits directly below the screen with the same x and width; it has no height when
    // there are no advanced controls.
    return { screen.getX(), screen.getBottom(), screen.getWidth(), advanced.empty() ? 0.0f : lookAndFeel.theme.advancedHeight };
}

void DisplayUnit::setBesideTall (bool beside)
{
    if (beside == besideTall)
        return;

    besideTall = beside;
    // Screen, chip and control positions all depend on besideTall, and paintBody() draws different
    // ornaments, so both layout and paint must be redone.
    resized();
    repaint();
}

//==============================================================================
void DisplayUnit::readValues()
{
    // Missing parameters read as 0, and values are clamped to 0..1 so the probe always receives
    // normalised settings.
    for (size_t i = 0; i < unitParams.size(); ++i)
        values[i] = unitParams[i] != nullptr ? juce::jlimit (0.0f, 1.0f, unitParams[i]->getValue()) : 0.0f;
}

void DisplayUnit::updateCurve (double sampleRate)
{
    if (probe == nullptr)
        return;

    // A rate that is not a number would never equal the last one sent and restart the
    // measurement on every tick; the probe measures anything not positive at 48 kHz.
    if (! std::isfinite (sampleRate))
        sampleRate = 0.0;

    readValues();
    const auto bypassed = bypass != nullptr && bypass->getValue() >= 0.5f;

    // The same test as comparing the values' texts at six decimals, without building them.
    const auto same = [] (float a, float b) { return std::llround ((double) a * 1.0e6) == std::llround ((double) b * 1.0e6); };
    auto changed = ! sentOnce || bypassed != sentBypass || sampleRate != sentRate;

    // Stops at the first differing value; a change in bypass, rate or first use skips the loop
    // entirely.
    for (size_t i = 0; i < values.size() && ! changed; ++i)
        changed = ! same (values[i], sentValues[i]);

    if (changed)
    {
        juce::String key;

        for (const auto v : values)
            key << juce::String (v, 6) << ",";

        // probeKey records the exact settings text of the latest request, with "B" or "-" for
        // bypass followed by the rate.
        key << (bypassed ? "B" : "-") << juce::String (sampleRate);
        probeKey = key;
        sentValues = values;
        sentRate = sampleRate;
        sentBypass = bypassed;
        sentOnce = true;
        probe->request (values, sampleRate, bypassed);
    }

    // A ready result is collected on this tick whether or not a new request was just made.
    if (probe->status().ready)
    {
        std::vector<std::pair<float, float>> curve;

        if (probe->take (curve))
            takeCurve (std::move (curve));
    }
}

void DisplayUnit::takeCurve (std::vector<std::pair<float, float>>&& curve)
{
    if (eqDisplay != nullptr)
        eqDisplay->setMeasured (std::move (curve));
}

bool DisplayUnit::hasCurve() const
{
    return eqDisplay != nullptr && ! eqDisplay->measured.empty();
}

bool DisplayUnit::waitForCurve (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    // The rate is read before the null check and falls back to 44100 when the processor has none
    // yet.
    const auto rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 44100.0;

    if (probe == nullptr)
        return true;

    updateCurve (rate);

    for (;;)
    {
        const auto s = probe->status();

        // Only an idle probe with no queued request has a final result; anything taken earlier
        // could be superseded by the request just sent.
        if (! s.busy && ! s.pending && s.ready)
        {
            std::vector<std::pair<float, float>> curve;

            if (probe->take (curve))
            {
                takeCurve (std::move (curve));
                return true;
            }
        }

        // Nothing was asked for because the settings are those of the curve already shown.
        if (! s.busy && ! s.pending && ! s.ready && hasCurve())
            return true;

        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (20);
    }
}

void DisplayUnit::feed (const UiFeed& f)
{
    updateCurve (f.sampleRate);

    for (auto& d : displays)
        d->feed (f);

    if (advanced.empty())
        return;

    // The strip shows value texts and learn marks: repaint it when either can have changed.
    const auto learning = host.isLearnMode() || host.armedParam().isNotEmpty();
    // While learning, repaint on every tick, and once more on the tick learning ends, so that the
    // marks are cleared.
    auto changed = learning || learnShown;
    learnShown = learning;

    for (size_t i = 0; i < advanced.size(); ++i)
    {
        const auto v = advanced[i]->parameter != nullptr ? advanced[i]->parameter->getValue() : 0.0f;
        changed = changed || v != shownAdvanced[i];
        shownAdvanced[i] = v;
    }

    if (changed)
        repaint (stripArea().expanded (8.0f).getSmallestIntegerContainer());

    if (learning && eqDisplay != nullptr)
        eqDisplay->repaint();
}

//==============================================================================
float DisplayUnit::brightness() const
{
    return luminance (finish);
}

juce::Colour DisplayUnit::controlInk (juce::Colour c) const
{
    // Black ink on finishes brighter than 0.45 luminance and white otherwise; inkColour() uses the
    // same threshold.
    return luminance (c) > 0.45f ? juce::Colours::black : juce::Colours::white;
}

void DisplayUnit::setFinish (juce::Colour c)
{
    const auto l = luminance (c);
    // Pulls each channel toward the colour's luminance, keeping 35% of its distance. With l = 0.5,
    // a red of 1.0 becomes 0.5 + 0.5 × 0.35 = 0.675.
    const auto mix = [l] (float component) { return juce::jlimit (0.0f, 1.0f, l + (component - l) * 0.35f); };
    finish = juce::Colour::fromFloatRGBA (mix (c.getFloatRed()), mix (c.getFloatGreen()), mix (c.getFloatBlue()), 1.0f);

    for (auto& control : advanced)
    {
        // Ink is judged from the colour as given, not from the desaturated finish.
        control->ink = controlInk (c);
        control->repaint();
    }

    // Clearing the cached image makes paint() rebuild body and screen in the new finish.
    background = {};
    repaint();
}

bool DisplayUnit::traceShown (const juce::String& key) const
{
    // A trace with no stored property reads as 1, so it is shown until switched off.
    return processor.getViewProperty (key, 1) != 0;
}

void DisplayUnit::toggleTrace (const juce::String& key)
{
    processor.setViewProperty (key, traceShown (key) ? 0 : 1);
    repaint();

    for (auto& d : displays)
        d->repaint();
}

//==============================================================================
juce::Rectangle<float> DisplayUnit::controlArea (size_t index) const
{
    const auto strip = stripArea();
    const auto count = (float) advanced.size();
    // Cells are at most 112 px wide; 120 px is kept free on the right for the "ADVANCED" label.
    // For a 600 px strip with four controls, (600 − 120) / 4 = 120, capped to 112.
    const auto cell = juce::jmax (0.0f, juce::jmin (112.0f, (strip.getWidth() - 120.0f) / count));
    auto x = strip.getX() + 8.0f;

    // Walks up to the index, adding 18 px whenever the group changes between neighbours, and a
    // full cell for each earlier control, so x ends at the left edge of this control's cell.
    for (size_t i = 0; i <= index; ++i)
    {
        if (i > 0 && advancedGroups[(int) i] != advancedGroups[(int) i - 1])
            x += 18.0f;

        if (i < index)
            x += cell;
    }

    const auto centreX = x + cell / 2.0f;
    const auto& control = *advanced[index];
    const auto rowTop = strip.getY() + 27.0f;

    // A toggle key is up to 52 px wide and always leaves 8 px of the cell free.
    if (control.keyStyle == 1)
        return { centreX - juce::jmin (52.0f, cell - 8.0f) / 2.0f, rowTop, juce::jmin (52.0f, cell - 8.0f), 18.0f };

    if (control.keyStyle == 2)
    {
        // Choice keys take 24 px per label, for at least two labels, limited to the cell minus 8
        // px.
        const auto w = juce::jmin ((float) juce::jmax (2, control.spec.labels.size()) * 24.0f, cell - 8.0f);
        return { centreX - w / 2.0f, rowTop, w, 18.0f };
    }

    const auto r = control.spec.r;
    // Knobs and levers are a circle of their radius centred 30 px below the strip's top.
    return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({ centreX, strip.getY() + 30.0f });
}

void DisplayUnit::resized()
{
    // Any resize invalidates the cached background image, because its size no longer matches.
    background = {};

    const auto screen = screenArea();
    const auto inner = juce::Rectangle<float> (screen.getX() + 14.0f, screen.getY() + 8.0f,
                                               juce::jmax (0.0f, screen.getWidth() - 28.0f),
                                               juce::jmax (0.0f, screen.getHeight() - 16.0f));

    // Displays with a positive preferred width get exactly that; the rest share what remains after
    // the fixed widths and 22 px gaps. With a 500 px inner width, one 200 px display and one
    // flexible one, the flexible one gets 500 − 200 − 22 = 278 px.
    auto fixed = 0.0f;
    int flexible = 0;

    for (const auto& d : displays)
    {
        const auto w = d->preferredWidth();
        fixed += juce::jmax (0.0f, w);
        flexible += w <= 0.0f ? 1 : 0;
    }

    const auto gaps = 22.0f * (float) juce::jmax (0, (int) displays.size() - 1);
    const auto flexWidth = flexible > 0 ? juce::jmax (0.0f, (inner.getWidth() - fixed - gaps) / (float) flexible) : 0.0f;

    dividers.clear();
    auto x = inner.getX();

    for (size_t i = 0; i < displays.size(); ++i)
    {
        const auto left = juce::jmax (0.0f, inner.getRight() - x);
        const auto preferred = displays[i]->preferredWidth();
        // Each width is limited to what is left of the inner row, so displays that overflow are
        // squeezed to zero rather than spilling past the screen.
        const auto w = juce::jmin (left, preferred > 0.0f ? preferred : flexWidth);
        displays[i]->setBounds (juce::Rectangle<float> (x, inner.getY(), w, inner.getHeight()).toNearestInt());
        x += w;

        if (i + 1 < displays.size())
        {
            // The divider is drawn in the middle of the 22 px gap, and the gap itself shrinks when
            // little room remains.
            dividers.push_back (x + 11.0f);
            x += juce::jmin (22.0f, juce::jmax (0.0f, inner.getRight() - x));
        }
    }

    // Trace chips, right-aligned on the header row from the last key to the first.
    const auto& theme = lookAndFeel.theme;
    const auto chipFont = themeFont (theme, 8.5f, true, 0.2f);
    const auto top = besideTall ? 16.0f : (theme.unitHeader - 18.0f) / 2.0f;
    auto right = besideTall ? (float) getWidth() - 30.0f : (float) getWidth() - theme.earWidth - 18.0f;

    for (auto it = traceKeys.rbegin(); it != traceKeys.rend(); ++it)
    {
        const auto w = chipFont.getStringWidthFloat (it->label) + 22.0f;
        it->chip = { right - w, top, w, 18.0f };
        right = it->chip.getX() - 10.0f;
    }

    for (size_t i = 0; i < advanced.size(); ++i)
    {
        const auto area = controlArea (i);
        auto& control = *advanced[i];

        if (control.keyStyle == 0)
        {
            // Knob and lever bounds grow by the arc margin so the value arc is not clipped;
            // areaInParent keeps the undecorated area for paintStrip().
            control.setBounds (area.expanded (arcMargin).getSmallestIntegerContainer());
            control.areaInParent = area;
        }
        else
        {
            control.setBounds (area.toNearestInt());
        }
    }
}

void DisplayUnit::mouseDown (const juce::MouseEvent& e)
{
    for (const auto& t : traceKeys)
    {
        if (t.chip.contains (e.position))
        {
            toggleTrace (t.key);
            return;
        }
    }
}

void DisplayUnit::mouseMove (const juce::MouseEvent& e)
{
    const auto overChip = std::any_of (traceKeys.begin(), traceKeys.end(), [&] (const auto& t) { return t.chip.contains (e.position); });
    setMouseCursor (overChip ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

} // namespace brisko::hw
