#pragma once

#include "HwDisplay.h"
#include "HwSpectrum.h"

#include <array>

namespace brisko::hw
{

/** The EQ curve display: the unit's measured response on a 20 Hz .. 20 kHz axis, the input
    and output spectra behind it, a draggable node per band riding the measured curve, and
    band cards when the glass is tall enough. Message thread only.
*/
class EqCurveDisplay : public Display,
                       public juce::SettableTooltipClient
{
public:
    using Curve = std::vector<std::pair<float, float>>;

    explicit EqCurveDisplay (const LookAndFeel& lookAndFeel);
    ~EqCurveDisplay() override;

    //==============================================================================
    /** Takes the unit's bands, its decibel range (18 when not positive) and a parameter finder. */
    void setBands (std::vector<FaceSpec::EqBand> bands, float rangeDb, ParamFinder finder);

    /** Replaces the measured response (ascending in frequency) and repaints. */
    void setMeasured (Curve curve);

    //==============================================================================
    void feed (const UiFeed& feed) override;
    bool wantsSamples() const override { return true; }
    TraceKeys traceKeys() const override;
    void paintGlass (juce::Graphics& g, juce::Rectangle<float> glass) override;
    void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> glass) override;
    juce::Rectangle<float> underlayArea() const override;
    void paintUnderlay (juce::Graphics& g) override;
    juce::String caption() const override;

    //==============================================================================
    /** The measured gain at a frequency, interpolated in log frequency; 0 without a curve. */
    float responseAt (float hz) const;

    juce::Rectangle<float> plotArea() const;
    juce::Rectangle<float> stripArea() const;
    float xFor (float hz) const;
    float yFor (float dB) const;

    /** The band's frequency in Hz; 0 for a stepped band switched off. */
    float bandHz (int band) const;
    bool bandIn (int band) const;
    int bandsShown() const;

    /** The node's square, empty when it is not shown. */
    juce::Rectangle<float> nodeArea (int band) const;

    /** The band's frequency text ("40 Hz", "2.5k Hz", "OFF"). */
    juce::String bandValue (int band) const;

    /** The band's measured gain and dial setting ("+3.4 dB · DIAL 2.0"). */
    juce::String bandDetail (int band) const;

    /** The node under a point (squares grown by 4 pixels; the last wins), or -1. */
    int nodeAt (juce::Point<float> point) const;

    /** Sets the band's parameters for a node dragged to this point. */
    void moveBand (int band, juce::Point<float> point);

    /** Frequency text of the band cards: 10 -> "10 Hz", 2500 -> "2.5k Hz". */
    static juce::String hzText (float hz);

    /** Decibel text: "+3.4 dB", "0.0 dB", "-1.2 dB". */
    static juce::String dbText (float dB);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    //==============================================================================
    /** Asked on a click: true while MIDI learn mode is on; the click then goes to onLearnClick. */
    std::function<bool()> isLearning;

    /** A click on a node in learn mode, with the band's gain parameter ID. */
    std::function<void (const juce::String& paramId)> onLearnClick;

    /** The parameter ID MIDI learn waits for, or empty: its node gets a ring. */
    std::function<juce::String()> armedParam;

    Spectrum spectrum;
    Curve measured;
    std::vector<FaceSpec::EqBand> bands;
    float rangeDb = 18.0f;
    ParamFinder bandParam;
    int dragged = -1;
    int hovered = -1;

private:
    juce::RangedAudioParameter* param (const juce::String& id) const;
    void paintLegend (juce::Graphics&, juce::Rectangle<float> glass, juce::Rectangle<float> plot);
    void paintGrid (juce::Graphics&, juce::Rectangle<float> plot);
    void paintSpectra (juce::Graphics&, juce::Rectangle<float> plot);
    void paintCurve (juce::Graphics&);
    void paintNodes (juce::Graphics&);
    void paintCards (juce::Graphics&, juce::Rectangle<float> strip);
    void paintCardBoxes (juce::Graphics&, juce::Rectangle<float> strip);
    juce::ColourGradient postGradient (juce::Rectangle<float> plot) const;
    juce::Rectangle<float> cardArea (juce::Rectangle<float> strip, int index) const;
    void endGestures();

    /** The curve's fill and strokes, made again only when the curve, the plot or the scale
        changes: stroking is most of the curve's cost, and a tick repaints the plot for the spectra.
    */
    struct CurvePaths
    {
        Curve curve;
        juce::Rectangle<float> plot;
        float rangeDb = 0.0f, scale = 0.0f;
        juce::Path area, halo, line;
    };

    CurvePaths curvePaths;

    std::vector<juce::RangedAudioParameter*> gestures;

    // Where the spectrum lines were last drawn, per slice of the plot: a fed tick repaints
    // only the band between the old and the new lines, as below them nothing changes. A window
    // blits each rectangle on its own: a dozen slices cost less than finer ones.
    static constexpr int slices = 12;
    std::array<float, slices> shownTop {}, shownBottom {}, newTop {}, newBottom {};
    juce::Rectangle<float> shownPlot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqCurveDisplay)
};

} // namespace brisko::hw
