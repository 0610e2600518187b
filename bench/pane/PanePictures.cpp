/*
 * Renders the analysis pane into PNG files for each named dial setting and scale, in two
 * placements: beside the tall unit, and below a unit 1152 wide. It prints each path it writes.
 * Both scenes persist across settings, so each one's noise, model state and histories carry on
 * from the previous setting.
 */
#include "PaneScene.h"

#include <SceneTools.h>

#include <iostream>

// Writes the pane at 100 % and 200 % in a few dial settings with pink noise playing, beside the
// tall unit as the editor shows it (pane-<setting>-<percent>.png) and below a unit
// (pane-below-<setting>-<percent>.png).
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: pane_pictures <folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // flat sets nothing and runs first, so it shows each parameter at its starting value.
    const std::pair<const char*, facebench::Settings> settings[] = {
        { "flat", {} },
        { "mixed", { { "band40", 3.0f }, { "band160", -2.0f }, { "band650", -1.5f }, { "band2k5", 2.5f },
                     { "airBand", 3.0f }, { "airGain", 6.0f } } },
        { "five", { { "sub", 5.0f }, { "band40", 5.0f }, { "band160", 5.0f }, { "band650", 5.0f }, { "band2k5", 5.0f },
                    { "airBand", 5.0f }, { "airGain", 10.0f } } },
    };

    // Because besideTall is false, the below scene's height comes from the pane's preferred height
    // rather than a fixed value.
    panebench::Scene beside, below (false, 1152);

    for (const auto& [name, values] : settings)
    {
        for (auto* scene : { &beside, &below })
        {
            const auto prefix = juce::String (scene == &beside ? "pane-" : "pane-below-") + name + "-";
            scene->set (values);

            // Forty ticks of 1600 samples at 48 kHz, about 1.3 s of noise, are fed before painting
            // so that the spectra have history behind them.
            for (int i = 0; i < 40; ++i)
                scene->pane->feed (scene->tick());

            for (const auto percent : { 100, 200 })
            {
                const auto scale = (float) percent / 100.0f;
                auto image = scene->makeImage (scale);
                scene->paint (image, scale);

                const auto file = folder.getChildFile (prefix + juce::String (percent) + ".png");

                if (! facebench::writePng (image, file))
                {
                    std::cerr << "cannot write " << file.getFullPathName() << "\n";
                    return 1;
                }

                std::cout << file.getFullPathName() << "\n";
            }
        }
    }

    return 0;
}
