#include <HwEditor.h>
#include <HwProcessor.h>
#include <Unit.h>

#include <iostream>
#include <memory>

using namespace brisko::hw;

namespace
{

void write (const juce::Image& image, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << file.getFullPathName() << "\n";
}

void save (Editor& editor, const juce::File& folder, const juce::String& name)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    // The key row's right half at full resolution, where the icons are small.
    if (editor.getWidth() >= 2400)
        write (image.getClippedImage ({ 1200, 0, 1200, 120 }), folder, name + "-keys");

    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << file.getFullPathName() << "\n";
}

void setScale (Editor& editor, float s)
{
    editor.setSize (juce::roundToInt ((float) editor.baseWidth * s), juce::roundToInt ((float) editor.baseHeight * s));
}

void runFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Captures the whole screen with ImageMagick's import. */
void capture (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
    juce::ChildProcess import;

    if (import.start (juce::StringArray { "import", "-window", "root", file.getFullPathName() }, 0))
        import.waitForProcessToFinish (20000);

    std::cout << file.getFullPathName() << "\n";
}

/** The editor in a real window on screen (needs a display with a window manager). */
int screenPictures (const juce::File& folder)
{
    Processor processor (hwvelmeq::makeUnit());
    juce::DocumentWindow window ("BK-T2 Velm EQ", juce::Colours::black, 0);
    auto* editor = new Editor (processor);
    window.setContentOwned (editor, true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    runFor (800);

    for (const auto percent : { 75, 100, 200 })
    {
        setScale (*editor, (float) percent / 100.0f);
        runFor (600);
        capture (folder, "screen-" + juce::String (percent));
    }

    setScale (*editor, 1.0f);
    runFor (300);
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
    const auto folder = juce::File (argc > 1 ? juce::String (argv[1]) : juce::File::getCurrentWorkingDirectory().getFullPathName());
    folder.createDirectory();

    if (argc > 2 && juce::String (argv[2]) == "--screen")
        return screenPictures (folder);

    Processor processor (hwvelmeq::makeUnit());
    auto editor = std::make_unique<Editor> (processor);

    for (const auto percent : { 75, 100, 200 })
    {
        setScale (*editor, (float) percent / 100.0f);
        save (*editor, folder, "editor-" + juce::String (percent));
    }

    setScale (*editor, 1.0f);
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
