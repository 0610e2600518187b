#pragma once

#include "HwFaceHost.h"
#include "HwFaceLayout.h"
#include "HwFrameStrip.h"
#include "HwLookAndFeel.h"
#include "HwTaps.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brisko::hw
{

class Processor;

/** One control of the photographed panel: knob, rotary selector, lever or push switch,
    toggle, lamp or needle meter; also the flat keys of the display pane.

    Mouse gestures reach the parameter through an attachment: one gesture per drag, per
    wheel burst (closed 650 ms after the last wheel event) and per double-click reset.
    Lamps light from parameters and meter levels; a needle follows the levels with the
    ballistics of a moving-coil meter. Message thread only.
*/
class FaceControl : public juce::Component,
                    public juce::SettableTooltipClient,
                    public juce::Timer
{
public:
    /** Loads an image by name; may be empty. */
    using ImageLoader = std::function<juce::Image (const juce::String&)>;

    /** loadImage gives the unit's images by name; decodeImage, when given, the same decoded
        outside the image cache (FrameStrip::freshDecoder), from which the control's halved
        frame strip is made and shared.
    */
    FaceControl (Processor& processor, FaceHost& host, const LookAndFeel& lookAndFeel,
                 const ControlSpec& spec, bool hasArt, const ImageLoader& loadImage,
                 const ImageLoader& decodeImage = {});
    ~FaceControl() override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void timerCallback() override;

    //==============================================================================
    /** The control's state, 0..1: normalised value, bit, radio state or view index. */
    float position() const;

    /** Moves the control; complete = one whole gesture, otherwise part of the open one. */
    void setPosition (float position, bool completeGesture);

    /** How many positions the control has (2 or more). */
    int numPositions() const;

    /** Radio-style: selected; otherwise position at or past the middle. */
    bool isLit() const;

    /** True when the control takes clicks: an operable type bound to a parameter or view property. */
    bool isInteractive() const;

    /** The pointer angle at a position, radians clockwise from 12 o'clock. */
    float angleFor (float position) const;

    /** The scale angle of a parameter value in its own units, degrees. */
    float legendDegrees (float value) const;

    /** The segment of a segmented key under a local x. */
    int segmentAt (float x) const;

    /** The radio-style click; shift selects the override parameter. */
    void click (bool shift);

    /** One keyboard step as one undo step: a detent, or a wheel notch on a knob without
        detents; a two-position control goes to on (up) or off (down).
    */
    void stepBy (int steps);

    /** What Return, Space or a screen reader's press does: the click of a switch. */
    void press();

    /** The position change of one keyboard step. */
    float keyStep() const;

    /** Whether a lamp shows its lit frame. */
    bool lampLit() const;

    //==============================================================================
    /** The mode name a needle meter shows. */
    juce::String vuMode() const;

    /** The deflection at rest. */
    float restValue() const;

    /** The deflection, 0..1 of the angle range, at which the needle reads dB. */
    float positionForDb (float dB) const;

    /** Where the needle heads for with this tick's frames. */
    float vuDeflectionTarget (const UiFeed& feed) const;

    /** One editor tick: level lamps take the peak, needles move. Repaints only when what is
        shown changed.
    */
    void feed (const UiFeed& feed);

    //==============================================================================
    /** Draws one frame of the strip over the control's area; false when there is no strip. */
    bool paintFrame (juce::Graphics& g, int index);

    //==============================================================================
    Processor& processor;
    FaceHost& host;
    const LookAndFeel& lookAndFeel;
    const ControlSpec spec;
    juce::RangedAudioParameter* parameter = nullptr;   ///< not owned; null for view names
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::Image filmstripImage, capImage;
    FrameStrip frames;                                 ///< the strip of `spec.strip`, sized to the paint
    juce::Image wordmarkImage;                         ///< maker's wordmark on a meter face
    juce::Rectangle<float> wordmarkRect;               ///< art pixels
    bool hasArt = false;
    bool advanced = false;                             ///< flat key style of the display pane
    int keyStyle = 0;                                  ///< 0 face control, 1 on/off key, 2 segmented
    juce::String keyText;
    juce::Colour ink { juce::Colours::white };
    float pixelScale = 0.5f;                           ///< component pixels per art pixel
    float dragStartPosition = 0.0f;
    juce::Point<float> dragStartPoint;
    bool dragging = false;
    bool wheeling = false;
    float lampLevel = -120.0f;                         ///< last peak fed to a level lamp, dBFS
    bool lampFed = false;
    float needle = 0.0f;                               ///< deflection, fraction of the angle range
    float needleVelocity = 0.0f;                       ///< fraction per second

    /** The control's exact area in the parent's pixels, set by the faceplate; the art is
        drawn there rather than into the whole-pixel bounds, so it lands on the photograph
        at any scale. Empty: the local bounds.
    */
    juce::Rectangle<float> areaInParent;

private:
    juce::Rectangle<float> drawArea() const;
    juce::Point<float> roundCentre (float& radius) const;
    bool isPopupClick (const juce::MouseEvent&) const;
    void flip();
    void sendNormalised (float normalised, bool completeGesture);
    void paintKnob (juce::Graphics&, juce::Rectangle<float>);
    void paintLever (juce::Graphics&, juce::Rectangle<float>);
    void paintLamp (juce::Graphics&, juce::Rectangle<float>);
    void paintVu (juce::Graphics&, juce::Rectangle<float>);
    void paintVuScale (juce::Graphics&, juce::Rectangle<float>);
    void paintStripKey (juce::Graphics&, juce::Rectangle<float>);
    void paintSegments (juce::Graphics&, juce::Rectangle<float>);
    void feedLamp (const UiFeed&);
    void feedNeedle (const UiFeed&);
    void readSource();

    /** A lamp's source, read once so the editor's tick compares numbers only. */
    enum class LampRule { dark, power, gr, above, below, grDepth, inLevel, outLevel, param };

    LampRule lampRule = LampRule::dark;
    float lampArgument = 0.0f;                                ///< threshold of a level or depth rule
    juce::RangedAudioParameter* lampParameter = nullptr;      ///< the "param:" rule's parameter
    juce::RangedAudioParameter* bypass = nullptr;
    juce::String viewProperty;                                ///< the param's name after "view:"
    juce::String sourceView;                                  ///< the source's name after "view:"

    float wheelPosition = 0.0f; ///< where the open wheel gesture has taken the knob, unsnapped
    int shownLamp = -1;         ///< the lamp frame last painted or asked for; -1 before the first
    float shownNeedle = -1.0f;  ///< the needle deflection last asked for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaceControl)
};

} // namespace brisko::hw
