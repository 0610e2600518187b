#pragma once

#include "HwFaceControl.h"
#include "HwFaceHost.h"
#include "HwFaceLayout.h"
#include "HwLookAndFeel.h"
#include "HwTaps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace brisko::hw
{

class Processor;

/** The photographed front panel: the art stretched over its bounds, the framework's
    lettering in the painted-out brand zones, one FaceControl per control laid over the
    art, and the MIDI-learn marks over them. Without art, a neutral placeholder panel.

    The art and its lettering are kept in an image at the current size and pixel density,
    so a repaint is one unscaled copy of the region asked for. Message thread only.
*/
class Faceplate : public juce::Component
{
public:
    Faceplate (Processor& processor, FaceHost& host, const LookAndFeel& lookAndFeel,
               const FaceSpec& face, const FaceLayout& layout);
    ~Faceplate() override;

    //==============================================================================
    /** The panel's finish: the median colour of a strip near the top of the art. */
    juce::Colour finish() const;

    /** Dark or light lettering for the art under a rectangle in art pixels. */
    juce::Colour inkFor (juce::Rectangle<float> artRect) const;

    /** The control with this id, or null. */
    FaceControl* control (const juce::String& id) const;

    /** A control's area on the art, in this component's pixels. */
    juce::Rectangle<float> areaOf (const ControlSpec& spec) const;

    /** One editor tick: passes the feed to every control in order. */
    void feed (const UiFeed& feed);

    /** Repaints the pulsing learn ring round the control of this parameter, if it has one. */
    void repaintLearnMark (const juce::String& paramId);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The lettering of the brand zones: badges, or for layouts without badges, the zones by id. */
    void paintBrand (juce::Graphics&);

    /** The neutral panel drawn when there is no art. */
    void paintPlaceholder (juce::Graphics&);

    //==============================================================================
    Processor& processor;
    FaceHost& host;
    const LookAndFeel& lookAndFeel;
    FaceLayout layout;
    juce::Image art;
    std::vector<std::unique_ptr<FaceControl>> controls;

private:
    float artScale() const noexcept;
    void chooseAutomaticInks();
    void paintZones (juce::Graphics&);
    void paintLegends (juce::Graphics&, float k);
    const juce::Image& scaledArt (float pixelDensity);
    void prepareFrames (float pixelDensity);

    std::vector<FaceControl*> controlPointers;
    juce::Image artCache;              ///< art and lettering at the size last painted
    float artCacheDensity = 0.0f;
    float framesDensity = 0.0f;        ///< the density the controls' strips were last readied for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};

} // namespace brisko::hw
