/*
 * Renders the faceplate scene into PNG files, one for each setting and scale, and prints each path
 * it writes. The scene is built once and re-applied for each setting, so each picture shows the
 * parameters and meter levels that apply just set.
 */
#include "FaceScene.h"
#include "SceneTools.h"

#include <iostream>

// Writes the faceplate at 100 % and 200 % in three settings as face-<setting>-<percent>.png.
int main (int argc, char** argv)
{
    // Exactly one argument is expected: the output folder, taken relative to the working
    // directory. A bad command line exits with 2, while a failed write exits with 1.
    if (argc != 2)
    {
        std::cerr << "usage: face_pictures <folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    using Setting = facebench::Scene::Setting;
    const std::pair<Setting, const char*> settings[] = {
        { Setting::allZero, "zero" }, { Setting::allFiveLit, "five" }, { Setting::bypassed, "bypassed" }
    };

    facebench::Scene scene;

    for (const auto& [setting, name] : settings)
    {
        scene.apply (setting);

        for (const auto percent : { 100, 200 })
        {
            const auto scale = (float) percent / 100.0f;
            auto image = scene.makeImage (scale);
            scene.paint (image, scale);

            const auto file = folder.getChildFile (juce::String ("face-") + name + "-" + juce::String (percent) + ".png");

            if (! facebench::writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << file.getFullPathName() << "\n";
        }
    }

    return 0;
}
