/*
 * Drives the faceplate's lamps and VU needles from batches of UI feed frames. readSource parses
 * the spec's source string into either a view name, for a meter whose mode follows a view
 * property, or a lamp rule with an optional numeric argument. lampLit tests that rule against the
 * bypass parameter, the processor's last gain-reduction tap and the peak that feedLamp last
 * stored. feed sends each batch to feedLamp or feedNeedle by control type. feedNeedle moves a
 * damped needle toward the deflection that vuDeflectionTarget gets from positionForDb, and both
 * feeders repaint only when what is shown changes.
 */
#include "HwFaceControl.h"

#include "HwProcessor.h"

#include <cmath>

namespace brisko::hw
{

namespace
{

// A level read from a float peak lands a few ulps either side of the threshold it was
// meant to hit; a peak of exactly -1 dBFS must light a -1 dBFS lamp.
constexpr float thresholdSlackDb = 1.0e-3f;

// Converts linear gain to dB with a floor of -120. Zero or negative gain also returns -120 rather
// than taking the log of zero; a gain of 0.5 gives about -6.02 dB.
float toDb (float gain) noexcept
{
    return gain > 0.0f ? juce::jmax (-120.0f, 20.0f * std::log10 (gain)) : -120.0f;
}

} // namespace

//==============================================================================
void FaceControl::readSource()
{
    // Bypass is looked up before the early return, so a view-sourced control also has it for
    // lampLit.
    bypass = processor.parameter (bypassId);
    const auto& source = spec.source;

    // For "view:mode", the rest of the string is the view property that vuMode reads. The lamp
    // rule is left as it was.
    if (source.startsWith ("view:"))
    {
        sourceView = source.substring (5);
        return;
    }

    // Bare words are matched before the "kind:argument" form, so "gr" and "gr:6" choose different
    // rules.
    if (source == "power")          lampRule = LampRule::power;
    else if (source == "gr")        lampRule = LampRule::gr;
    else if (source == "above")     lampRule = LampRule::above;
    else if (source == "below")     lampRule = LampRule::below;
    else if (source.contains (":"))
    {
        // "gr:6" splits into kind "gr" and argument "6", so lampArgument is 6. A kind that matches
        // no branch still sets lampArgument but leaves lampRule unchanged.
        const auto kind = source.upToFirstOccurrenceOf (":", false, false);
        const auto argument = source.fromFirstOccurrenceOf (":", false, false);
        lampArgument = argument.getFloatValue();

        if (kind == "gr")        lampRule = LampRule::grDepth;
        else if (kind == "in")   lampRule = LampRule::inLevel;
        else if (kind == "out")  lampRule = LampRule::outLevel;
        else if (kind == "param")
        {
            lampRule = LampRule::param;
            // Here the argument is a parameter id rather than a number. A lookup that finds
            // nothing leaves lampParameter null, and lampLit then keeps the lamp dark.
            lampParameter = processor.parameter (argument);
        }
    }
}

bool FaceControl::lampLit() const
{
    // A lamp bound to its own parameter lights from its position alone, ignoring the rule and
    // bypass.
    if (parameter != nullptr)
        return position() >= 0.5f;

    // unitIn needs a bypass parameter that reads below 0.5. With no bypass parameter, every rule
    // gated on unitIn stays dark.
    const auto unitIn = bypass != nullptr && bypass->getValue() < 0.5f;
    const auto gr = processor.getTaps().lastGrDb.load (std::memory_order_relaxed);

    switch (lampRule)
    {
        case LampRule::power:    return unitIn;
        // The plain gr rule ignores bypass and lights once reduction passes half a dB, since grDb
        // is negative while reducing.
        case LampRule::gr:       return gr < -0.5f;
        case LampRule::above:    return unitIn && gr < -0.1f;
        case LampRule::below:    return unitIn && gr >= -0.1f;
        // With "gr:6" this lights once gr is -6 or lower.
        case LampRule::grDepth:  return unitIn && -gr >= lampArgument;
        case LampRule::inLevel:
        // lampFed keeps a level lamp dark until feedLamp has stored a real peak. The slack lets a
        // -1.0004 dB peak still light a lamp set at -1.
        case LampRule::outLevel: return unitIn && lampFed && lampLevel >= lampArgument - thresholdSlackDb;
        case LampRule::param:
        {
            if (lampParameter == nullptr)
                return false;

            const auto v = lampParameter->getValue();
            // Boolean and discrete parameters light at half range or above; continuous ones light
            // at any value above a tiny epsilon.
            return unitIn && (lampParameter->isBoolean() || lampParameter->isDiscrete() ? v >= 0.5f : v > 0.0001f);
        }
        case LampRule::dark:     break;
    }

    return false;
}

void FaceControl::feedLamp (const UiFeed& feed)
{
    const auto input = lampRule == LampRule::inLevel;

    // Only level rules with at least one frame update lampLevel, so an empty batch keeps the
    // previous level.
    if ((input || lampRule == LampRule::outLevel) && feed.frameCount > 0)
    {
        auto peak = 0.0f;

        // The peak is taken over the whole batch. If every frame is silent the peak stays 0, and
        // toDb turns it into -120.
        for (int i = 0; i < feed.frameCount; ++i)
            peak = juce::jmax (peak, input ? feed.frames[i].inPeak : feed.frames[i].outPeak);

        lampLevel = toDb (peak);
        lampFed = true;
    }

    // Only a lamp whose frame changes is redrawn: an idle panel costs nothing.
    const auto frame = lampLit() ? 1 : 0;

    if (frame != shownLamp)
    {
        shownLamp = frame;
        repaint();
    }
}

//==============================================================================
juce::String FaceControl::vuMode() const
{
    // The view property gives an index into spec.modes, defaulting to defaultPosition. An index
    // outside the list falls back to "gr".
    if (sourceView.isNotEmpty())
    {
        const auto index = processor.getViewProperty (sourceView, spec.defaultPosition);

        if (index >= 0 && index < spec.modes.size())
            return spec.modes[index];

        return "gr";
    }

    // Without a view, the source string itself is the mode, for example "in", "out" or "out+8".
    return spec.source;
}

float FaceControl::positionForDb (float dB) const
{
    const auto& marks = spec.marks;

    // Marks are (dB, angle) pairs and are read as ascending in dB; the needle follows a straight
    // line between neighbouring marks. The search finds the first mark from index 1 up whose dB is
    // at or above the target. With no such mark, the last segment is extended.
    if (marks.size() >= 2 && spec.minAngle != spec.maxAngle)
    {
        auto j = marks.size() - 1;

        for (size_t i = 1; i < marks.size(); ++i)
        {
            if (marks[i].first >= dB)
            {
                j = i;
                break;
            }
        }

        // Below the first mark j stays 1, so the first segment is extended. With marks (-20,-48),
        // (0,20), (3,48) and a scale of -48..48, -10 dB gives t 0.5 and angle -14, so the result
        // is 34/96 ≈ 0.354.
        const auto& [d0, a0] = marks[j - 1];
        const auto& [d1, a1] = marks[j];
        // Two marks with the same dB would divide by zero, so t falls to 0 at the lower mark.
        const auto t = d1 != d0 ? (dB - d0) / (d1 - d0) : 0.0f;
        const auto angle = a0 + t * (a1 - a0);
        return (angle - spec.minAngle) / (spec.maxAngle - spec.minAngle);
    }

    // With no usable marks, linear gain is offset and scaled. -20 dB gives 0, and 0 dB gives
    // 0.9/1.3125 ≈ 0.686.
    return (std::pow (10.0f, dB / 20.0f) - 0.1f) / 1.3125f;
}

float FaceControl::restValue() const
{
    // An explicit rest angle becomes a fraction of the angle sweep. Otherwise the rest point is 0
    // dB on the marks, or the same 0 dB value the gain formula would give.
    if (spec.hasAngleDefault && spec.minAngle != spec.maxAngle)
        return (spec.angleDefault - spec.minAngle) / (spec.maxAngle - spec.minAngle);

    if (spec.marks.size() >= 2 && spec.minAngle != spec.maxAngle)
        return positionForDb (0.0f);

    return 0.9f / 1.3125f;
}

float FaceControl::vuDeflectionTarget (const UiFeed& feed) const
{
    const auto mode = vuMode();

    // Gain-reduction mode takes the deepest (most negative) reduction among frames that are not
    // bypassed. An empty batch, or one where every frame is bypassed, parks the needle at rest.
    if (mode == "gr")
    {
        auto found = false;
        auto deepest = 0.0f;

        for (int i = 0; i < feed.frameCount; ++i)
        {
            if (feed.frames[i].bypassed)
                continue;

            deepest = found ? juce::jmin (deepest, feed.frames[i].grDb) : feed.frames[i].grDb;
            found = true;
        }

        if (! found)
            return restValue();

        // A scale whose first mark is at 0 dB or above is printed as positive reduction, so a
        // depth of -6 is looked up as 6.
        const auto positiveScale = ! spec.marks.empty() && spec.marks.front().first >= 0.0f;
        return positionForDb (positiveScale ? -deepest : deepest);
    }

    // Level modes weight each frame's mean square by its sample count. Frames of 100 samples at
    // 0.01 and 300 samples at 0 give 1/400 = 0.0025, an RMS of 0.05 and about -26 dB.
    double samples = 0.0, energy = 0.0;

    for (int i = 0; i < feed.frameCount; ++i)
    {
        const auto& f = feed.frames[i];
        samples += f.numSamples;
        energy += (double) f.numSamples * (mode == "in" ? f.inMeanSquare : f.outMeanSquare);
    }

    // With no samples, or in "off" mode, the needle parks at the -40 dB position.
    if (samples <= 0.0 || mode == "off")
        return positionForDb (-40.0f);

    const auto level = juce::jmax (-120.0f, (float) (20.0 * std::log10 (std::sqrt (energy / samples))));
    auto offset = 0.0f;

    // "out+8" reads 8 after the four-character prefix and subtracts 4, giving an offset of 4 dB. A
    // value of 4 or less gives 0.
    if (mode.startsWith ("out+"))
        offset = juce::jmax (0.0f, (float) juce::CharacterFunctions::getDoubleValue (mode.getCharPointer() + 4) - 4.0f);

    // The level is relative to refDbfs, so -18 dBFS with refDbfs -18 sits at 0 dB before the
    // offset.
    return positionForDb (level - spec.refDbfs - offset);
}

void FaceControl::feedNeedle (const UiFeed& feed)
{
    const auto target = vuDeflectionTarget (feed);
    // The elapsed time is clamped to 0..0.25 s and cut into substeps of at most 2 ms. For 16.7 ms
    // that is 9 steps of about 1.85 ms. Zero time gives one step of length 0, which moves nothing.
    const auto dt = juce::jlimit (0.0f, 0.25f, feed.seconds);
    const auto steps = juce::jmax (1, (int) std::ceil (dt / 0.002f));
    const auto h = dt / (float) steps;

    // Damped second-order needle: about 2.1 Hz, damping ratio about 0.81, stops just outside the scale.
    for (int i = 0; i < steps; ++i)
    {
        // Velocity is updated first and the new velocity moves the position, which is a
        // semi-implicit Euler step.
        needleVelocity += (needleVelocity * -21.375397f + (target - needle) * 174.09981f) * h;
        needle += h * needleVelocity;

        // At either stop the needle is pinned and any velocity pushing further into the stop is
        // dropped, so it rests there rather than bouncing.
        if (needle < -0.03f)
        {
            needle = -0.03f;
            needleVelocity = juce::jmax (0.0f, needleVelocity);
        }
        else if (needle > 1.08f)
        {
            needle = 1.08f;
            needleVelocity = juce::jmin (0.0f, needleVelocity);
        }
    }

    // A needle at rest is not redrawn.
    if (std::abs (needle - shownNeedle) > 1.0e-4f)
    {
        shownNeedle = needle;
        repaint();
    }
}

void FaceControl::feed (const UiFeed& f)
{
    // Control types other than lamps and meters ignore the feed.
    if (spec.type == ControlType::Lamp)
        feedLamp (f);
    else if (spec.type == ControlType::Vu)
        feedNeedle (f);
}

} // namespace brisko::hw
