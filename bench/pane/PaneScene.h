#pragma once

#include <FaceScene.h>
#include <PinkNoise.h>
#include <SceneTools.h>
#include <HwDisplayUnit.h>
#include <HwEqCurveDisplay.h>
#include <HwProcessor.h>

#include <memory>
#include <vector>

namespace panebench
{

using facebench::QuietHost;

/** The product's analysis pane, fed pink noise through a model of its own as the editor's tick
    would feed it. By default where the editor puts it at 100 %: beside the tall unit, 937 x 636.
*/
class Scene
{
public:
    /** besideTall false: below a unit, at the given width and the pane's preferred height. */
    explicit Scene (bool besideTall = true, int width = 937, int height = 636);
    ~Scene();

    /** Sets unit parameters by ID to values in their own units; waits for the measurement. */
    void set (const facebench::Settings& settings);

    /** Runs one tick's worth (1600 samples at 48 kHz) of pink noise through the model into
        the histories and returns the feed the editor would hand over.
    */
    const brisko::hw::UiFeed& tick();

    /** Paints the whole pane into image (sized for the scale). */
    void paint (juce::Image& image, float scale);

    juce::Image makeImage (float scale) const;

    static constexpr double rate = 48000.0;
    static constexpr int history = 8192;
    static constexpr int perTick = 1600;

    brisko::hw::Processor processor;
    QuietHost host;
    std::unique_ptr<brisko::hw::LookAndFeel> lookAndFeel;
    brisko::hw::FaceLayout layout;
    std::unique_ptr<brisko::hw::DisplayUnit> pane;

private:
    /** Takes the parameters' normalised values for the model. */
    void readValues();

    std::unique_ptr<brisko::hw::Port> model;
    std::vector<float> pre, post, values, left, right;
    brisko::hw::UiFeed feed;
    facebench::PinkNoise noise;
};

} // namespace panebench
