/*
 * Paints the editor off screen and writes PNGs into the folder given as the first argument, or
 * into the working directory. By default it paints at 75, 100 and 200 %, then with MIDI learn
 * armed and a hover key set, then with the notices open. With "--pane" it plays pink noise through
 * the processor and paints the open pane after several dial settings. With "--screen" it shows a
 * real window, plays audio from a message-thread timer and grabs the whole screen with ImageMagick
 * after each step. Each written path is printed to standard output.
 */
#include <HwEditor.h>
#include <HwProcessor.h>
#include <PinkNoise.h>
#include <SceneTools.h>
#include <Unit.h>

#include <iostream>
#include <memory>

using namespace brisko::hw;

namespace
{

// Reports failure only on standard error; the caller carries on either way.
void write (const juce::Image& image, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");

    if (facebench::writePng (image, file))
        std::cout << file.getFullPathName() << "\n";
    else
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
}

void save (Editor& editor, const juce::File& folder, const juce::String& name)
{
    // The image takes the editor's current size, so calling setScale before save sets the size of
    // the picture.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        // The inner scope ends the Graphics before the image is cropped or written.
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    // The key row's right half at full resolution, where the icons are small.
    if (editor.getWidth() >= 2400)
        write (image.getClippedImage ({ 1200, 0, 1200, 120 }), folder, name + "-keys");

    // Written after the crop, so the "-keys" file is listed first.
    write (image, folder, name);
}

void setScale (Editor& editor, float s)
{
    // Rounds the scaled base size; for example, a base width of 1000 at 0.75 gives 750.
    editor.setSize (juce::roundToInt ((float) editor.baseWidth * s), juce::roundToInt ((float) editor.baseHeight * s));
}

void runFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Pink noise through the processor, as a host would play it, so the pane's spectra show. */
struct NoisePlayer
{
    // Sets two inputs and two outputs at 48 kHz with 512-sample blocks, and prepares the processor
    // before any play call.
    explicit NoisePlayer (Processor& p) : processor (p)
    {
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);
    }

    /** Plays n samples in host-sized blocks. */
    void play (int n)
    {
        // Splits n into host-sized blocks; for example, 1600 samples give 512, 512, 512 and 64.
        for (int done = 0; done < n; done += block)
        {
            const auto count = juce::jmin (block, n - done);
            // The last argument avoids reallocating, so a short final block reuses the same
            // memory.
            buffer.setSize (2, count, false, false, true);

            for (int i = 0; i < count; ++i)
            {
                // One noise value feeds both channels, so the signal is mono.
                const auto v = pink.next();
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }

            processor.processBlock (buffer, midi);
        }
    }

    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    Processor& processor;
    juce::AudioBuffer<float> buffer { 2, block };
    juce::MidiBuffer midi;
    facebench::PinkNoise pink;
};

using facebench::Settings;

/** A few dial settings, in each parameter's own units. */
const std::vector<std::pair<const char*, Settings>>& dialSettings()
{
    // Built once on first use; these values go to setInOwnUnits rather than being normalised.
    static const std::vector<std::pair<const char*, Settings>> settings {
        { "gentle", { { "sub", 1.0f }, { "band40", -1.0f }, { "band160", 1.5f }, { "band650", -1.0f },
                      { "band2k5", 1.0f }, { "airBand", 4.0f }, { "airGain", 3.0f } } },
        { "mixed", { { "band40", 3.0f }, { "band160", -2.0f }, { "band650", -1.5f }, { "band2k5", 2.5f },
                     { "airBand", 3.0f }, { "airGain", 6.0f } } },
        { "cut", { { "sub", -4.0f }, { "band40", -5.0f }, { "band650", 4.0f }, { "band2k5", -3.0f },
                   { "airBand", 1.0f }, { "airGain", 2.0f }, { "levelTrim", -6.0f } } },
    };
    return settings;
}

/** The editor with its pane open, pink noise playing and a few dial settings, painted off screen. */
int panePictures (const juce::File& folder)
{
    // Declared before the editor, so the editor is destroyed first.
    Processor processor (hwvelmeq::makeUnit());
    NoisePlayer noise (processor);
    auto editor = std::make_unique<Editor> (processor);

    for (const auto& [name, settings] : dialSettings())
    {
        facebench::setInOwnUnits (processor, settings);

        // As the tick would run with audio playing: the first tick asks for samples and a measurement.
        for (int i = 0; i < 60; ++i)
        {
            noise.play (1600);
            editor->timerCallback();

            if (i == 0)
                editor->display->waitForCurve (20000);
        }

        // Scales back to 1 after the captures, so the next setting's ticks run at base size.
        for (const auto percent : { 100, 200 })
        {
            setScale (*editor, (float) percent / 100.0f);
            save (*editor, folder, "integrated-" + juce::String (name) + "-" + juce::String (percent));
        }

        setScale (*editor, 1.0f);
    }

    return 0;
}

/** Captures the whole screen with ImageMagick's import. */
void capture (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
    juce::ChildProcess import;

    // Waits up to 20000 for import to finish; the path is printed whether or not it started.
    if (import.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }, 0))
        import.waitForProcessToFinish (20000);

    std::cout << file.getFullPathName() << "\n";
}

/** The editor in a real window on screen (needs a display with a window manager). */
int screenPictures (const juce::File& folder)
{
    Processor processor (hwvelmeq::makeUnit());
    NoisePlayer noise (processor);
    facebench::setInOwnUnits (processor, dialSettings().front().second);

    // The host's audio, played in step with the message loop.
    struct Player : juce::Timer
    {
        explicit Player (NoisePlayer& n) : noise (n) { startTimerHz (60); }
        void timerCallback() override { noise.play (800); }
        NoisePlayer& noise;
    } player { noise };

    juce::DocumentWindow window ("BK-T2 Velm EQ", juce::Colours::black, 0);
    // The window takes ownership and sizes itself to the editor, so the editor is not deleted
    // here.
    auto* editor = new Editor (processor);
    window.setContentOwned (editor, true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    // Gives the window time to be mapped and painted before the first grab.
    runFor (800);

    for (const auto percent : { 75, 100, 200 })
    {
        setScale (*editor, (float) percent / 100.0f);
        runFor (600);
        capture (folder, "screen-" + juce::String (percent));
    }

    setScale (*editor, 1.0f);
    runFor (300);
    // Each state is captured and then dismissed, so the next capture starts from the plain editor.
    editor->keyClicked ("MENU");
    runFor (800);
    capture (folder, "screen-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    runFor (300);

    processor.getMidiLearn().setLearnMode (true);
    processor.getMidiLearn().armFor ("band650");
    runFor (600);
    capture (folder, "screen-learn");
    processor.getMidiLearn().setLearnMode (false);

    editor->notices.open();
    runFor (600);
    capture (folder, "screen-notices");
    editor->notices.dismiss();
    runFor (300);

    // Loading a file that is not there brings up an alert for the capture; the modal is cancelled
    // afterwards.
    editor->loadPresetFile (juce::File ("/nonexistent/Old mix.hwvelmeqpreset"));
    runFor (800);
    capture (folder, "screen-alert");
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runFor (300);
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // Created if needed before any mode runs.
    const auto folder = juce::File (argc > 1 ? juce::String (argv[1]) : juce::File::getCurrentWorkingDirectory().getFullPathName());
    folder.createDirectory();

    // The second argument picks the mode; anything else falls through to the off-screen pictures.
    if (argc > 2 && juce::String (argv[2]) == "--screen")
        return screenPictures (folder);

    if (argc > 2 && juce::String (argv[2]) == "--pane")
        return panePictures (folder);

    Processor processor (hwvelmeq::makeUnit());
    auto editor = std::make_unique<Editor> (processor);

    for (const auto percent : { 75, 100, 200 })
    {
        setScale (*editor, (float) percent / 100.0f);
        save (*editor, folder, "editor-" + juce::String (percent));
    }

    setScale (*editor, 1.0f);
    // The hover key is set directly and cleared after the save, so later pictures show no hover.
    editor->menuBar.hoverKey = "SAVE";
    processor.getMidiLearn().setLearnMode (true);
    processor.getMidiLearn().armFor ("band160");
    save (*editor, folder, "editor-learn");
    processor.getMidiLearn().setLearnMode (false);
    editor->menuBar.hoverKey.clear();

    editor->notices.open();
    save (*editor, folder, "editor-notices");
    editor->notices.dismiss();

    return 0;
}
