#pragma once

#include <HwFaceplate.h>
#include <HwProcessor.h>

#include <memory>
#include <vector>

namespace facebench
{

/** An editor stand-in: no learn mode, no menus. */
struct QuietHost : brisko::hw::FaceHost
{
    void showLearnMenu (const brisko::hw::ControlSpec&) override {}
    bool isLearnMode() const override { return false; }
    void learnClicked (const brisko::hw::ControlSpec&) override {}
    juce::String armedParam() const override { return {}; }
    juce::String tooltipFor (const brisko::hw::ControlSpec&) const override { return {}; }
};

/** Counts the areas the faceplate's tree asks to repaint, without a window. */
struct RepaintRecorder : juce::CachedComponentImage
{
    juce::RectangleList<int> areas;
    int count = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& r) override;
    void releaseResources() override {}
};

/** The product's faceplate at its size in the editor (the tall unit: 159 x 556 at 100 %). */
class Scene
{
public:
    Scene();
    ~Scene();

    enum class Setting { allZero, allFiveLit, bypassed };

    /** Sets every parameter for a setting and feeds one tick of matching levels. */
    void apply (Setting setting);

    /** One editor tick with frames whose output peaks are these. */
    void feed (const std::vector<brisko::hw::MeterFrame>& frames);

    /** Paints the whole faceplate into image (sized for the scale). */
    void paint (juce::Image& image, float scale);

    /** Paints only the areas recorded since the last call (what a window would redraw). */
    int paintRecorded (juce::Image& image, float scale);

    juce::Image makeImage (float scale) const;

    brisko::hw::Processor processor;
    QuietHost host;
    std::unique_ptr<brisko::hw::LookAndFeel> lookAndFeel;
    brisko::hw::FaceLayout layout;
    std::unique_ptr<brisko::hw::Faceplate> faceplate;
    RepaintRecorder* recorder = nullptr;   // owned by the faceplate
};

/** Frames of one tick (about 1/30 s at 48 kHz) with this output peak. */
std::vector<brisko::hw::MeterFrame> framesWithPeak (float peak);

} // namespace facebench
