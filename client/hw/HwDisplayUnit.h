#pragma once

#include "HwDisplay.h"
#include "HwFaceControl.h"
#include "HwFaceHost.h"
#include "HwFaceLayout.h"
#include "HwResponseProbe.h"

#include <memory>
#include <vector>

namespace brisko::hw
{

class EqCurveDisplay;
class Processor;

/** The analysis pane the editor shows below the faceplate (or beside a tall unit): a body in
    the unit's finish with a caption and trace keys, a screen holding the unit's displays, and
    a strip of advanced controls for the parameters the photographed panel has no control for.

    The pane builds the displays the unit asks for and the probe that measures the model for
    them. The editor calls feed() on every tick while the pane is shown. Message thread only;
    the probe computes on its own thread.
*/
class DisplayUnit : public juce::Component
{
public:
    /** A chip on the header row that shows or hides one trace. */
    struct TraceKey
    {
        juce::String label;
        juce::String key;              ///< view property holding whether the trace is shown
        juce::Rectangle<float> chip;   ///< set by resized()

        bool operator== (const TraceKey& other) const { return key == other.key; }
    };

    DisplayUnit (Processor& processor, FaceHost& host, const LookAndFeel& lookAndFeel,
                 const FaceLayout& layout, const std::vector<DisplayKind>& kinds);
    ~DisplayUnit() override;

    //==============================================================================
    /** The height the pane wants below a unit; 0 when it has nothing to show. */
    float preferredHeight() const;

    /** True when the pane has any display or advanced control to show. */
    bool hasContent() const noexcept { return ! displays.empty() || ! advanced.empty(); }

    /** True when a display needs the processor's sample streams. */
    bool wantsSamples() const;

    juce::Rectangle<float> screenArea() const;
    juce::Rectangle<float> stripArea() const;

    /** One editor tick: schedules a measurement when the settings changed, collects a finished
        one, feeds the displays. Allocates nothing while the settings stay the same.
    */
    void feed (const UiFeed& feed);

    /** Sets the body colour (desaturated) and the ink of the advanced controls. */
    void setFinish (juce::Colour colour);

    /** Shows or hides a trace; stored in the processor's view properties. */
    void toggleTrace (const juce::String& key);

    /** Whether a trace is shown (true until switched off). */
    bool traceShown (const juce::String& key) const;

    /** Sends the current settings to the probe when they differ from the last ones sent, and
        moves a finished measurement into its display.
    */
    void updateCurve (double sampleRate);

    /** Moves a measured curve into the EQ display and repaints it. */
    void takeCurve (std::vector<std::pair<float, float>>&& curve);

    /** Whether the EQ display holds a measured curve. */
    bool hasCurve() const;

    /** Requests a measurement of the current settings and waits for it, polling every 20 ms;
        false when none arrived before the time ran out.
    */
    bool waitForCurve (int timeoutMs);

    /** Beside a tall unit the pane lays itself out as a standing panel. */
    void setBesideTall (bool beside);

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;

    /** The unit's parameters that no faceplate control is bound to, in parameter order. */
    static juce::StringArray paramsOffPanel (const Processor& processor, const FaceLayout& layout);

    //==============================================================================
    Processor& processor;
    FaceHost& host;
    const LookAndFeel& lookAndFeel;
    std::vector<std::unique_ptr<Display>> displays;
    std::vector<std::unique_ptr<FaceControl>> advanced;
    std::vector<FaceControl*> advancedPointers;   ///< the same, as the learn marks take them
    juce::String caption;
    juce::Colour finish;
    juce::StringArray advancedGroups;
    std::vector<float> dividers;
    std::vector<TraceKey> traceKeys;
    std::unique_ptr<ResponseProbe> probe;
    EqCurveDisplay* eqDisplay = nullptr;
    bool besideTall = false;
    juce::String probeKey;

private:
    float brightness() const;
    juce::Colour inkColour() const;
    juce::Colour controlInk (juce::Colour c) const;
    void readValues();
    void paintBody (juce::Graphics&);
    void paintTraceKeys (juce::Graphics&);
    void paintScreen (juce::Graphics&);
    void paintStrip (juce::Graphics&);
    juce::Rectangle<float> controlArea (size_t index) const;

    // The settings last sent to the probe, compared number by number so that an unchanged
    // tick builds no text.
    std::vector<juce::RangedAudioParameter*> unitParams;
    juce::RangedAudioParameter* bypass = nullptr;
    std::vector<float> values, sentValues;
    double sentRate = -1.0;
    bool sentBypass = false;
    bool sentOnce = false;
    std::vector<float> shownAdvanced;   ///< the advanced values whose texts were last painted
    bool learnShown = false;

    // The body and the screen only change with the size, the finish or the scale: painted
    // once into an image, so a repaint is a copy.
    juce::Image background;
    float backgroundScale = 0.0f;

    Display::Underlay makeUnderlay (Display&, float scale) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayUnit)
};

/** A readout line with each "{param}" replaced by the parameter's value text and each
    "{param|a|b|...}" by the choice the parameter's normalised value points at; an unknown
    parameter's group becomes nothing, and an unclosed brace leaves the rest as it is.
*/
juce::String expandModeLine (const Processor& processor, const juce::String& text);

} // namespace brisko::hw
