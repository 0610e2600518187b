/*
 * Gives panel controls keyboard and screen-reader operation. keyStep() sets the size of one step,
 * stepBy() applies steps as complete gestures (snapping detented knobs in the parameter's own
 * units), and press() does a switch's click. The arrow, Return and Space keys and the
 * accessibility press action all go through these. A focused control draws an accent ring over its
 * children, and the accessibility handler exposes the position as a 0..1 value, with the title and
 * help text coming from the host.
 */
#include "HwFaceControl.h"

#include "HwProcessor.h"

namespace brisko::hw
{

namespace
{

// A knob without detents moves by one wheel notch per key.
constexpr float wheelNotch = 0.12f;

/** Position and value text of a face control for screen readers; changes are whole gestures. */
class FaceValue : public juce::AccessibilityValueInterface
{
public:
    explicit FaceValue (FaceControl& c) : control (c) {}

    // Non-interactive controls are reported read-only.
    bool isReadOnly() const override { return ! control.isInteractive(); }
    double getCurrentValue() const override { return control.position(); }
    // A value set by a screen reader is one complete gesture.
    void setValue (double v) override { control.setPosition ((float) v, true); }

    juce::String getCurrentValueAsString() const override
    {
        if (control.parameter != nullptr)
            return control.parameter->getCurrentValueAsText();

        // Without a parameter, the position is rounded to an index into the labels: position 0.5
        // of 3 positions reads labels[1].
        const auto index = juce::roundToInt (control.position() * (float) (control.numPositions() - 1));
        return control.spec.labels[index];
    }

    void setValueAsString (const juce::String& text) override
    {
        if (control.parameter != nullptr)
            control.setPosition (control.parameter->getValueForText (text), true);
    }

    // The step reported matches one arrow key, so screen-reader increments move as far as the
    // keyboard does.
    AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, (double) control.keyStep() }; }

private:
    FaceControl& control;
};

/** Title and help come from the editor, so they follow the current value and mappings. */
class FaceAccessibility : public juce::AccessibilityHandler
{
public:
    FaceAccessibility (FaceControl& c, juce::AccessibilityRole controlRole, juce::AccessibilityActions controlActions)
        : juce::AccessibilityHandler (c, controlRole, std::move (controlActions), { std::make_unique<FaceValue> (c) }),
          control (c)
    {
    }

    // Asked from the host on each query, so the text follows the current value and mappings.
    juce::String getTitle() const override { return control.host.labelFor (control.spec); }
    juce::String getHelp() const override { return control.host.tooltipFor (control.spec); }

private:
    FaceControl& control;
};

} // namespace

//==============================================================================
namespace
{
    /** The detent spacing of a knob's parameter in its own units, or 0 without detents. */
    float detentOf (const juce::RangedAudioParameter* parameter)
    {
        if (parameter == nullptr)
            return 0.0f;

        const auto& range = parameter->getNormalisableRange();
        // An interval counts as a detent only if the range holds at most 200 of them: 0..100 with
        // interval 1 has 100 detents; with 0.1 it would have 1000, so it has none.
        return range.interval > 0.0f && range.getRange().getLength() / range.interval <= 200.0f ? range.interval : 0.0f;
    }
}

float FaceControl::keyStep() const
{
    if (spec.type == ControlType::Knob)
    {
        // The detent as a fraction of the range: interval 1 on 0..100 gives 0.01.
        if (const auto detent = detentOf (parameter); detent > 0.0f)
            return detent / parameter->getNormalisableRange().getRange().getLength();

        // A knob with neither detents nor three positions moves one wheel notch per key.
        if (numPositions() < 3)
            return wheelNotch;
    }

    // Everything else moves one position per step: 5 positions give 0.25.
    return 1.0f / (float) juce::jmax (1, numPositions() - 1);
}

void FaceControl::stepBy (int steps)
{
    if (! isInteractive() || steps == 0)
        return;

    // Detents are even in the parameter's own units, whatever its taper.
    if (const auto detent = detentOf (parameter); spec.type == ControlType::Knob && detent > 0.0f && spec.bitMask == 0)
    {
        // Converts to units, adds whole detents, snaps to a legal value and converts back, so a
        // knob resting between detents lands on one. Example: 0..100 in steps of 1, at 42, one
        // step up gives 43.
        const auto& range = parameter->getNormalisableRange();
        const auto now = range.convertFrom0to1 (spec.invert ? 1.0f - position() : position());
        const auto next = range.convertTo0to1 (range.snapToLegalValue (now + (float) steps * detent));
        setPosition (spec.invert ? 1.0f - next : next, true);
        return;
    }

    // Other controls move by keyStep fractions, clamped at the ends.
    setPosition (juce::jlimit (0.0f, 1.0f, position() + (float) steps * keyStep()), true);
}

void FaceControl::press()
{
    if (! isInteractive())
        return;

    // Radio buttons click and two-position controls flip; larger switches step up and, from the
    // top, wrap back to the first position (at the top of 4 positions, -3 steps).
    if (spec.onValue >= 0.0f)
        click (false);
    else if (numPositions() == 2)
        setPosition (position() >= 0.5f ? 0.0f : 1.0f, true);
    else
        stepBy (position() >= 1.0f ? -(numPositions() - 1) : 1);
}

bool FaceControl::keyPressed (const juce::KeyPress& key)
{
    // Command and Alt combinations and unhandled keys return false, so they pass on to other
    // handlers.
    if (! isInteractive() || key.getModifiers().isCommandDown() || key.getModifiers().isAltDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        stepBy (1);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        stepBy (-1);
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        press();
    else
        return false;

    return true;
}

void FaceControl::focusGained (FocusChangeType)
{
    setTooltip (host.tooltipFor (spec));
    repaint();
}

void FaceControl::focusLost (FocusChangeType)
{
    repaint();
}

void FaceControl::paintOverChildren (juce::Graphics& g)
{
    // The ring shows only when this control itself has focus, not a child.
    if (! hasKeyboardFocus (false))
        return;

    g.setColour (lookAndFeel.theme.accent);
    const auto area = drawArea().reduced (1.0f);

    // Round controls get a circle inscribed in the area; others a rounded rectangle.
    if (spec.type == ControlType::Knob || spec.type == ControlType::Selector)
        g.drawEllipse (area.withSizeKeepingCentre (juce::jmin (area.getWidth(), area.getHeight()),
                                                   juce::jmin (area.getWidth(), area.getHeight())), 1.5f);
    else
        g.drawRoundedRectangle (area, 3.0f, 1.5f);
}

std::unique_ptr<juce::AccessibilityHandler> FaceControl::createAccessibilityHandler()
{
    // Non-interactive controls are hidden from screen readers.
    if (! isInteractive())
        return createIgnoredAccessibilityHandler (*this);

    // Knobs and selectors with more than two positions read as sliders; the other controls read as
    // toggle buttons.
    const auto slider = spec.type == ControlType::Knob || (spec.type == ControlType::Selector && numPositions() > 2);
    juce::AccessibilityActions actions;
    actions.addAction (juce::AccessibilityActionType::press, [this] { press(); });

    actions.addAction (juce::AccessibilityActionType::showMenu, [this] { host.showLearnMenu (spec); });

    return std::make_unique<FaceAccessibility> (*this, slider ? juce::AccessibilityRole::slider : juce::AccessibilityRole::toggleButton,
                                                std::move (actions));
}

} // namespace brisko::hw
