// host_probe [seconds]: the built VST3 loaded through JUCE's VST3 hosting, its editor opened in a
// host window on an X display with a window manager (see with-wm.sh). Prints the time from asking
// for the editor to its first complete frame on screen (first open in the process and later
// opens), and the whole process's CPU use and resident memory with the editor open and closed
// while the plug-in plays quiet audio on a thread of its own.
//
// The frame is seen on the X server itself: the host window is filled with a colour the editor
// never draws, and the probe polls pixels spread over the editor's area until none shows it.

#include "Probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

using namespace brisko::bench;

namespace
{

const juce::Colour marker { 0xffff00ff };

/** True when none of a grid of points over the area still shows the marker colour. */
bool framePainted (Display* display, juce::Rectangle<int> screenArea)
{
    const auto root = DefaultRootWindow (display);

    for (int gy = 1; gy < 8; ++gy)
    {
        for (int gx = 1; gx < 8; ++gx)
        {
            const auto x = screenArea.getX() + screenArea.getWidth() * gx / 8;
            const auto y = screenArea.getY() + screenArea.getHeight() * gy / 8;
            auto* image = XGetImage (display, root, x, y, 1, 1, AllPlanes, ZPixmap);

            if (image == nullptr)
                return false;

            const auto pixel = XGetPixel (image, 0, 0);
            XDestroyImage (image);

            if ((pixel & 0xffffff) == (marker.getARGB() & 0xffffff))
                return false;
        }
    }

    return true;
}

double open (juce::AudioPluginInstance& plugin, std::unique_ptr<HostWindow>& window, Display* display)
{
    window = std::make_unique<HostWindow> ("host probe", marker);
    window->setTopLeftPosition (0, 0);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto* editor = plugin.createEditorIfNeeded();
    window->setContentOwned (editor, true);
    window->setVisible (true);

    while (juce::Time::getMillisecondCounterHiRes() - start < 5000.0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        if (editor->isShowing() && framePainted (display, editor->getScreenBounds()))
            return juce::Time::getMillisecondCounterHiRes() - start;
    }

    return -1.0;
}

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto seconds = argc > 1 ? juce::String (argv[1]).getIntValue() : 10;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto bundle = juce::File (BRISKO_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    format.findAllTypesForFile (found, bundle.getFullPathName());
    juce::String error;
    auto plugin = found.isEmpty() ? nullptr : format.createInstanceFromDescription (*found[0], 48000.0, 512, error);

    if (plugin == nullptr)
    {
        std::fprintf (stderr, "could not load %s: %s\n", bundle.getFullPathName().toRawUTF8(), error.toRawUTF8());
        return 1;
    }

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    Player player (*plugin, 0.001f);
    player.startThread();

    // A window shown and closed first, as in a host that is already on screen.
    {
        HostWindow warm ("host probe", marker);
        warm.setSize (200, 100);
        warm.setVisible (true);
        runFor (0.3);
    }

    runFor (1.0);
    const auto closedMb = residentMegabytes();
    auto cpu = cpuSeconds();
    runFor (seconds);
    const auto closedCpu = (cpuSeconds() - cpu) / seconds * 100.0;

    std::unique_ptr<HostWindow> window;
    const auto first = open (*plugin, window, display);
    runFor (1.0);
    const auto openMb = residentMegabytes();
    cpu = cpuSeconds();
    runFor (seconds);
    const auto openCpu = (cpuSeconds() - cpu) / seconds * 100.0;
    window.reset();
    runFor (0.5);

    double later = 0.0;

    for (int i = 0; i < 5; ++i)
    {
        later = juce::jmax (later, open (*plugin, window, display));
        runFor (0.3);
        window.reset();
        runFor (0.3);
    }

    player.stopThread (2000);
    plugin.reset();
    XCloseDisplay (display);

    std::printf ("open to first frame on screen: first %.1f ms, later (worst of 5) %.1f ms\n", first, later);
    std::printf ("CPU, whole process, %% of one core: editor closed %.2f, open %.2f, difference %.2f\n",
                 closedCpu, openCpu, openCpu - closedCpu);
    std::printf ("resident memory: editor closed %.1f MB, open %.1f MB, difference %.1f MB\n",
                 closedMb, openMb, openMb - closedMb);
    return 0;
}
