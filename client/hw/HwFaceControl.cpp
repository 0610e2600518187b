/*
 * Turns mouse input on one panel control into parameter or view-property changes, and maps the
 * control's state to a position, a lit state and a pointer angle. The constructor binds spec.param
 * either to a processor parameter, watched through a ParameterAttachment that repaints on every
 * change, or to a view property when the name starts with "view:". position() and setPosition()
 * read and write whichever is bound; bit-mask switches edit only their bits of a stepped
 * parameter's index. Drags, wheel bursts and double-clicks open and close attachment gestures, and
 * the destructor closes one left open. Hit testing and the centre of round controls come from the
 * spec's art-pixel geometry scaled by pixelScale.
 */
#include "HwFaceControl.h"

#include "HwFaceGeometry.h"
#include "HwProcessor.h"

#include <cmath>

namespace brisko::hw
{

namespace
{

using face::roundEven;

// Idle time after the last wheel event before timerCallback ends the wheel gesture; each wheel
// event restarts the timer.
constexpr int wheelGestureMs = 650;

bool isViewName (const juce::String& param)
{
    return param.startsWith ("view:");
}

juce::String viewName (const juce::String& param)
{
    // Drops the five characters of the "view:" prefix, so "view:x" gives "x".
    return param.substring (5);
}

/** Index range of a bit-mask switch's parameter: n - 1 steps for three or more, else 1. */
int bitRange (const juce::RangedAudioParameter& p)
{
    // A switch with n >= 3 steps has indices 0..n-1, so n-1 maps normalised 1.0 to the top index:
    // 4 steps give 3, and normalised 2/3 becomes index 2. Fewer than three steps give 1, a single
    // bit.
    const auto n = p.getNumSteps();
    return n >= 3 ? n - 1 : 1;
}

} // namespace

//==============================================================================
FaceControl::FaceControl (Processor& p, FaceHost& h, const LookAndFeel& lf, const ControlSpec& s,
                          bool withArt, const ImageLoader& loadImage, const ImageLoader& decodeImage)
    : processor (p), host (h), lookAndFeel (lf), spec (s), hasArt (withArt)
{
    // parameter may stay null here, and every later use checks it.
    if (spec.param.isNotEmpty() && ! isViewName (spec.param))
        parameter = processor.parameter (spec.param);

    if (isViewName (spec.param))
        viewProperty = viewName (spec.param);

    readSource();

    if (parameter != nullptr)
    {
        // The callback runs on any change of the parameter, from the host or from this control. It
        // refreshes the tooltip only while the pointer is over the control or dragging, so a
        // tooltip being shown stays current.
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float)
        {
            repaint();

            if (isMouseOverOrDragging())
                setTooltip (host.tooltipFor (spec));
        });
        // Fires the callback once now, so the first paint shows the current value.
        attachment->sendInitialUpdate();
    }

    if (loadImage)
    {
        if (spec.filmstrip.isNotEmpty())
            filmstripImage = loadImage (spec.filmstrip);

        if (spec.cap.isNotEmpty())
            capImage = loadImage (spec.cap);

        // The strip is built only for a usable spec; only the part of the image path after the
        // last slash is passed on.
        if (spec.strip.isUsable())
            frames = FrameStrip (loadImage, decodeImage, spec.strip.image.fromLastOccurrenceOf ("/", false, false),
                                 spec.strip.count, spec.strip.horizontal, spec.strip.frameSize);
    }

    // A gain-reduction needle starts at its rest deflection, any other mode at the -40 dB
    // deflection.
    if (spec.type == ControlType::Vu)
        needle = vuMode() == "gr" ? restValue() : positionForDb (-40.0f);

    const auto interactive = isInteractive();
    // Non-interactive controls let clicks through to what lies beneath; child components never
    // take clicks.
    setInterceptsMouseClicks (interactive, false);
    setRepaintsOnMouseActivity (false);

    if (interactive)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Reachable with Tab; a click does not move the focus (and its ring) onto the panel.
    setWantsKeyboardFocus (interactive);
    setMouseClickGrabsKeyboardFocus (false);
}

FaceControl::~FaceControl()
{
    stopTimer();

    // A gesture left open would keep the host's automation write going.
    if (attachment != nullptr && (dragging || wheeling))
        attachment->endGesture();

    filmstripImage = {};
    capImage = {};
    frames = {};
    attachment.reset();
}

//==============================================================================
bool FaceControl::isInteractive() const
{
    switch (spec.type)
    {
        case ControlType::Knob:
        case ControlType::Selector:
        case ControlType::Lever:
        case ControlType::Toggle:
        case ControlType::Lamp:
            // Operable types need a bound parameter or a view name; meters and displays never take
            // input.
            return parameter != nullptr || isViewName (spec.param);
        case ControlType::Vu:
        case ControlType::Display:
            break;
    }

    return false;
}

int FaceControl::numPositions() const
{
    // Radio-style buttons (onValue set), bit switches and toggles have two positions, whatever the
    // parameter's step count.
    if (spec.onValue >= 0.0f || spec.bitMask > 0 || spec.type == ControlType::Toggle)
        return 2;

    if (parameter != nullptr && parameter->isDiscrete())
    {
        const auto steps = parameter->getNumSteps();

        // A discrete parameter with 2..63 steps sets the count; anything else falls back to
        // spec.positions, and a spec below three still gives 2.
        if (steps >= 2 && steps <= 63)
            return steps;
    }

    return spec.positions >= 3 ? spec.positions : 2;
}

float FaceControl::position() const
{
    if (spec.onValue >= 0.0f)
        return isLit() ? 1.0f : 0.0f;

    if (spec.bitMask > 0)
    {
        if (parameter == nullptr)
            return 0.0f;

        // Example: bitRange 3 and value 1/3 give index 1; with bitMask 2 the bit is clear, so the
        // position is 0.
        const auto index = roundEven ((float) bitRange (*parameter) * parameter->getValue());
        return (index & spec.bitMask) != 0 ? 1.0f : 0.0f;
    }

    if (parameter != nullptr)
    {
        const auto v = parameter->getValue();
        return spec.invert ? 1.0f - v : v;
    }

    if (isViewName (spec.param))
    {
        const auto positions = numPositions();
        // The stored index is clamped into range and spread evenly over 0..1: index 2 of 5
        // positions gives 0.5.
        const auto index = juce::jlimit (0, positions - 1,
                                         processor.getViewProperty (viewProperty, spec.defaultPosition));
        return (float) index / (float) (positions - 1);
    }

    return 0.0f;
}

void FaceControl::sendNormalised (float normalised, bool completeGesture)
{
    // The attachment takes values in the parameter's own units, so the clamped normalised value is
    // converted first.
    const auto value = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));

    if (completeGesture)
        attachment->setValueAsCompleteGesture (value);
    else
        attachment->setValueAsPartOfGesture (value);
}

void FaceControl::setPosition (float p, bool completeGesture)
{
    p = juce::jlimit (0.0f, 1.0f, p);

    if (spec.bitMask > 0 && attachment != nullptr)
    {
        const auto m = bitRange (*parameter);
        const auto index = roundEven ((float) m * parameter->getValue());
        // Sets or clears only the masked bits of the current index, keeping the result within
        // 0..m. Example: m 3, index 1, bitMask 2 and p 1 give index 3, sent as 1.0.
        const auto next = juce::jlimit (0, m, p >= 0.5f ? (index | spec.bitMask) : (index & ~spec.bitMask));
        sendNormalised ((float) next / (float) m, completeGesture);
    }
    else if (attachment != nullptr)
    {
        sendNormalised (spec.invert ? 1.0f - p : p, completeGesture);
    }
    else if (isViewName (spec.param))
    {
        // View properties store an index: p 0.5 on 3 positions gives index 1.
        processor.setViewProperty (viewProperty, roundEven (p * (float) (numPositions() - 1)));
        repaint();

        if (auto* parent = getParentComponent())
            parent->repaint();
    }
}

bool FaceControl::isLit() const
{
    if (spec.onValue < 0.0f)
        return position() >= 0.5f;

    // An override parameter at or above 0.5 lights the button whatever its own parameter holds.
    if (spec.overrideParam.isNotEmpty())
        if (auto* over = processor.parameter (spec.overrideParam); over != nullptr && over->getValue() >= 0.5f)
            return true;

    if (parameter != nullptr)
        return std::abs (parameter->getValue() - spec.onValue) < 0.001f;

    if (isViewName (spec.param))
        return processor.getViewProperty (viewProperty, spec.defaultPosition) == roundEven (spec.onValue);

    return false;
}

void FaceControl::click (bool shift)
{
    if (spec.onValue < 0.0f)
        return;

    auto* over = spec.overrideParam.isNotEmpty() ? processor.parameter (spec.overrideParam) : nullptr;

    // Unchanged values are skipped, so a no-op sends no gesture to the host; each real change is
    // its own begin, set and end.
    const auto change = [] (juce::RangedAudioParameter& p, float normalised)
    {
        if (p.getValue() == normalised)
            return;

        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    };

    if (over != nullptr && parameter != nullptr)
    {
        // The history is checkpointed, and a batch is held open for this scope around both changes
        // below.
        auto& history = processor.getHistory();
        history.checkpoint();
        const UndoHistory::ScopedBatch batch (history);

        // Shift turns the override on and leaves the own selection alone; a plain click selects
        // onValue and clears the override.
        if (shift)
        {
            change (*over, 1.0f);
        }
        else
        {
            change (*parameter, spec.onValue);
            change (*over, 0.0f);
        }
    }
    else if (attachment != nullptr)
    {
        // onValue is normalised, so it is converted to parameter units and sent as one complete
        // gesture.
        attachment->setValueAsCompleteGesture (parameter->convertFrom0to1 (spec.onValue));
    }
    else if (isViewName (spec.param))
    {
        processor.setViewProperty (viewProperty, roundEven (spec.onValue));
    }

    if (auto* parent = getParentComponent())
        parent->repaint();
}

//==============================================================================
float FaceControl::legendDegrees (float v) const
{
    // scalePoints pairs a value in parameter units with an angle in degrees, and the search
    // expects ascending values. Values outside the list clamp to the end angles; values between
    // are interpolated. Example: points (0, -135) and (10, 135) put value 5 at 0 degrees.
    const auto& points = spec.scalePoints;

    if (points.empty())
        return spec.minAngle;

    if (v <= points.front().first)
        return points.front().second;

    if (v >= points.back().first)
        return points.back().second;

    for (size_t i = 1; i < points.size(); ++i)
    {
        if (points[i].first >= v)
        {
            const auto& [v0, a0] = points[i - 1];
            const auto& [v1, a1] = points[i];
            // Two points with equal values would divide by zero, so the earlier angle is taken.
            const auto t = v1 != v0 ? (v - v0) / (v1 - v0) : 0.0f;
            return a0 + t * (a1 - a0);
        }
    }

    return points.back().second;
}

float FaceControl::angleFor (float p) const
{
    const auto degrees = [&]() -> float
    {
        const auto isSwitch = spec.type == ControlType::Selector || spec.type == ControlType::Lever
                              || spec.type == ControlType::Toggle;

        if (isSwitch && spec.angles.size() >= 2)
        {
            const auto last = (int) spec.angles.size() - 1;
            // An explicit angle list is indexed by p across its entries: 3 angles and p 0.5 give
            // angles[1].
            return spec.angles[(size_t) juce::jlimit (0, last, roundEven ((float) last * p))];
        }

        if (spec.type == ControlType::Lever)
        {
            const auto positions = numPositions();
            const auto index = juce::jlimit (0, positions - 1, roundEven (p * (float) (positions - 1)));
            // Levers without angles spread their positions evenly over -35..35 degrees: 3
            // positions give -35, 0 and 35.
            return (float) index * 70.0f / (float) (positions - 1) - 35.0f;
        }

        if (spec.type == ControlType::Toggle)
            return p >= 0.5f ? 0.0f : 180.0f;

        if (spec.type == ControlType::Knob && ! spec.scalePoints.empty() && parameter != nullptr)
            return legendDegrees (parameter->convertFrom0to1 (spec.invert ? 1.0f - p : p));

        if (spec.type == ControlType::Knob && parameter == nullptr && spec.inert && spec.hasAngleDefault)
            return spec.angleDefault;

        // Otherwise linear from minAngle at 0 to maxAngle at 1.
        return spec.minAngle + (spec.maxAngle - spec.minAngle) * p;
    }();

    return juce::degreesToRadians (degrees);
}

int FaceControl::segmentAt (float x) const
{
    // The width is split into one equal segment per label, at least one: on a 90-pixel key with 3
    // labels, x 45 falls in segment 1.
    const auto segments = juce::jmax (spec.labels.size(), 1);
    const auto segment = (int) ((float) segments * x / (float) juce::jmax (getWidth(), 1));
    return juce::jlimit (0, segments - 1, segment);
}

//==============================================================================
bool FaceControl::isPopupClick (const juce::MouseEvent& e) const
{
    // Ctrl counts as well, so a one-button mouse can open the popup.
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

void FaceControl::flip()
{
    setPosition (position() >= 0.5f ? 0.0f : 1.0f, true);
}

void FaceControl::mouseEnter (const juce::MouseEvent&)
{
    setTooltip (host.tooltipFor (spec));
}

void FaceControl::mouseDown (const juce::MouseEvent& e)
{
    // Only parameter-backed controls have a learn menu; on view controls the click is swallowed.
    if (isPopupClick (e))
    {
        if (parameter != nullptr)
            host.showLearnMenu (spec);
        return;
    }

    // In learn mode a click picks the control for mapping and moves nothing.
    if (host.isLearnMode())
    {
        if (parameter != nullptr)
            host.learnClicked (spec);
        return;
    }

    // A knob only opens a gesture here and records where it started; mouseDrag moves relative to
    // that start and mouseUp closes the gesture.
    if (spec.type == ControlType::Knob && attachment != nullptr)
    {
        dragStartPosition = position();
        dragStartPoint = e.position;
        dragging = true;
        attachment->beginGesture();
        return;
    }

    if (spec.onValue >= 0.0f)
    {
        click (e.mods.isShiftDown());
        return;
    }

    if (keyStyle == 1)
    {
        flip();
        return;
    }

    if (keyStyle == 2)
    {
        const auto positions = numPositions();
        const auto segment = segmentAt (e.position.x);

        // Clicking the segment already selected sends nothing.
        if (positions >= 2 && segment != roundEven (position() * (float) (positions - 1)))
            setPosition ((float) segment / (float) (positions - 1), true);
        return;
    }

    if (spec.type == ControlType::Selector || spec.type == ControlType::Lever)
    {
        const auto positions = numPositions();
        const auto index = roundEven (position() * (float) (positions - 1));
        auto next = index;

        // Two-position switches toggle. Others step one position towards the clicked half,
        // clamped, so a click past either end sends nothing.
        if (positions == 2)
            next = 1 - index;
        else
            next = juce::jlimit (0, positions - 1, e.position.x >= (float) getWidth() * 0.5f ? index + 1 : index - 1);

        if (next != index)
            setPosition ((float) next / (float) (positions - 1), true);
        return;
    }

    if (spec.type == ControlType::Toggle || spec.type == ControlType::Lamp)
        flip();
}

void FaceControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || attachment == nullptr)
        return;

    // k is the drag distance for the full range: at pixelScale 0.5, k = max(1, 0.25) * 250 = 250,
    // so 250 pixels up sweep 0..1 and horizontal motion counts a quarter as much.
    const auto k = juce::jmax (2.0f * pixelScale, 0.25f) * 250.0f;
    const auto delta = ((e.position.x - dragStartPoint.x) * 0.25f + (dragStartPoint.y - e.position.y)) / k;
    const auto fine = e.mods.isShiftDown();
    // Shift scales the movement to a tenth.
    auto p = dragStartPosition + delta * (fine ? 0.1f : 1.0f);

    if (fine)
    {
        // Re-anchor so fine moves accumulate and releasing Shift continues from here.
        p = juce::jlimit (0.0f, 1.0f, p);
        dragStartPosition = p;
        dragStartPoint = e.position;
    }

    // Part of the gesture opened in mouseDown.
    setPosition (p, false);
}

void FaceControl::mouseUp (const juce::MouseEvent&)
{
    if (dragging && attachment != nullptr)
        attachment->endGesture();

    dragging = false;
}

void FaceControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || host.isLearnMode() || spec.type != ControlType::Knob || parameter == nullptr)
        return;

    const auto normalisedDefault = parameter->getDefaultValue();
    // The reset is a complete gesture of its own, unless a drag gesture is open, which it then
    // joins.
    setPosition (spec.invert ? 1.0f - normalisedDefault : normalisedDefault, ! dragging);
}

void FaceControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (spec.type != ControlType::Knob || attachment == nullptr || host.isLearnMode())
        return;

    // The larger axis wins; a horizontal delta is used negated.
    auto d = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : -wheel.deltaX;

    if (d == 0.0f)
        return;

    // The first event of a burst opens the gesture and seeds the unsnapped position from the
    // control.
    if (! wheeling)
    {
        attachment->beginGesture();
        wheeling = true;
        wheelPosition = position();
    }

    if (wheel.isReversed)
        d = -d;

    // Steps accumulate unsnapped: a notch smaller than half a detent still adds up.
    wheelPosition = juce::jlimit (0.0f, 1.0f, wheelPosition + d * (e.mods.isShiftDown() ? 0.02f : 0.12f));
    // Each unit of delta moves 0.12, or 0.02 with Shift: three notches of 0.1 add 0.036.
    setPosition (wheelPosition, false);
    // Restarting the timer keeps the gesture open while wheel events keep coming.
    startTimer (wheelGestureMs);
}

void FaceControl::timerCallback()
{
    stopTimer();

    if (wheeling && attachment != nullptr)
        attachment->endGesture();

    wheeling = false;
}

//==============================================================================
juce::Rectangle<float> FaceControl::drawArea() const
{
    // The faceplate's exact area, moved into local coordinates; without one, the whole local
    // bounds.
    if (areaInParent.isEmpty())
        return getLocalBounds().toFloat();

    return areaInParent - getPosition().toFloat();
}

juce::Point<float> FaceControl::roundCentre (float& radius) const
{
    // The centre comes from art pixels relative to the spec's area. Example: area at (100, 200),
    // centre (150, 230) and pixelScale 0.5 give drawArea's origin plus (25, 15).
    if (spec.r > 0.0f)
    {
        radius = spec.r * pixelScale;
        const auto origin = drawArea().getPosition();
        return origin + (juce::Point<float> (spec.cx, spec.cy) - spec.area().getPosition()) * pixelScale;
    }

    const auto local = getLocalBounds().toFloat();
    // Without a radius, the circle inscribed in the bounds.
    radius = 0.5f * juce::jmin (local.getWidth(), local.getHeight());
    return local.getCentre();
}

bool FaceControl::hitTest (int x, int y)
{
    if (spec.type == ControlType::Vu || spec.type == ControlType::Display || ! isInteractive())
        return false;

    // Flat keys take clicks anywhere in their rectangle.
    if (keyStyle != 0)
        return getLocalBounds().contains (x, y);

    if (spec.type != ControlType::Knob && spec.bounds.getWidth() > 0.0f && spec.bounds.getHeight() > 0.0f)
        return true;

    auto radius = 0.0f;
    const auto centre = roundCentre (radius);
    // Round controls take clicks within the circle plus 5%.
    return centre.getDistanceFrom ({ (float) x, (float) y }) <= 1.05f * radius;
}

} // namespace brisko::hw
