#pragma once

#include "HwLookAndFeel.h"
#include "HwTaps.h"
#include "HwUnitSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace brisko::hw
{

/** The common base of the display kinds of the analysis pane: a component that paints a
    glass area, optionally under a title row, and takes the editor's tick. Message thread only.
*/
class Display : public juce::Component
{
public:
    using ViewReader = std::function<juce::var (const juce::String& key, const juce::var& defaultValue)>;
    using ViewWriter = std::function<void (const juce::String& key, const juce::var& value)>;
    using ParamFinder = std::function<juce::RangedAudioParameter* (const juce::String& id)>;
    using TraceKeys = std::vector<std::pair<juce::String, juce::String>>;

    Display (const LookAndFeel& lookAndFeel, const juce::String& title);
    ~Display() override;

    /** One editor tick while the pane is open. */
    virtual void feed (const UiFeed& feed) = 0;

    /** True when the display needs the processor's sample streams. */
    virtual bool wantsSamples() const { return false; }

    /** The display's width in the pane; 0 or less shares the free width. */
    virtual float preferredWidth() const { return 0.0f; }

    /** (label, view-property key) of the traces this display can hide. */
    virtual TraceKeys traceKeys() const { return {}; }

    /** Draws the display's content into its glass. */
    virtual void paintGlass (juce::Graphics& g, juce::Rectangle<float> glass) = 0;

    /** Draws what changes only with the display's size (grid, labels), under the glass content.
        The pane paints it into its own cached background when `backdropPainted` is set.
    */
    virtual void paintBackdrop (juce::Graphics&, juce::Rectangle<float> /*glass*/) {}

    /** Where the display fills a fixed paint over its backdrop under a changing outline (a
        spectrum's area), in local coordinates; empty for none. The pane then keeps a copy of
        its background there with paintUnderlay over it, and the display copies pixels from it
        through the outline instead of blending the paint again on every repaint.
    */
    virtual juce::Rectangle<float> underlayArea() const { return {}; }

    /** Paints the fixed paint over underlayArea(), on top of the backdrop. */
    virtual void paintUnderlay (juce::Graphics&) {}

    /** The pane's copy for underlayArea(): device pixels, their top left in the pane's device
        coordinates, and the scale they were made at.
    */
    struct Underlay
    {
        juce::Image image;
        juce::Point<int> origin;
        float scale = 0.0f;
    };

    /** Fills path with the underlay where the pane made one at this context's scale, and
        returns false (painting nothing) where it did not.
    */
    bool fillWithUnderlay (juce::Graphics& g, const juce::Path& path) const;

    /** Text on the right of the title row; empty for none. */
    virtual juce::String caption() const { return {}; }

    /** The title row: the title in upper case. */
    virtual void paintTitleRow (juce::Graphics& g, juce::Rectangle<float> row);

    void paint (juce::Graphics& g) override;

    /** The glass rectangle in local coordinates. */
    juce::Rectangle<float> glass() const;

    /** A grid label in the display's ink. */
    void drawGridLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                        juce::Justification justification) const;

    /** Whether the trace stored under this view key is shown (true without a reader). */
    bool traceOn (const juce::String& key) const;

    bool titled = true;
    bool backdropPainted = false;   ///< the parent paints paintBackdrop into its background
    Underlay underlay;              ///< set by the parent along with its background
    ViewReader getView;
    ViewWriter setView;
    ParamFinder findParam;
    const LookAndFeel& lookAndFeel;
    juce::String title;
    int fed = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};

/** A display for a kind number, or null. Only the EQ curve (kind 3) is built so far; the
    other kinds of the table (readouts, gain-reduction history, transfer, envelope, harmonics,
    needle, process curve, stereo scope, parameter readouts, waveform, waveshaper, harmonic
    bars) serve other units and return null until a unit needs them.
*/
std::unique_ptr<Display> makeDisplay (DisplayKind kind, const LookAndFeel& lookAndFeel, const FaceSpec& face);

/** The title a display kind carries, e.g. "Response" for kind 3; empty for unknown kinds. */
juce::String displayTitle (DisplayKind kind);

/** A font of the theme with extra kerning. */
juce::Font themeFont (const Theme& theme, float height, bool bold, float kerning = 0.0f);

} // namespace brisko::hw
