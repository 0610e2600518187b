// editor_probe: the editor in a real window (run under xvfb-run), with the processor playing quiet
// audio on a thread of its own as a host would. Prints the time from creating the editor to its
// first complete frame on screen (first and later opens), and the process's CPU use and resident
// memory with the editor open and closed, and its CPU use with the analysis pane open and closed.
// editor_probe [seconds] [noise amplitude, 0.001 by default]

#include "Probe.h"

#include <HwEditor.h>
#include <HwProcessor.h>
#include <Unit.h>

#include <cstdio>

using namespace brisko::hw;
using namespace brisko::bench;

namespace
{

/** The host's window content: notes when the editor inside it has been painted completely. */
struct HostContent : juce::Component
{
    void paintOverChildren (juce::Graphics&) override
    {
        if (firstFrameAt == 0.0)
            firstFrameAt = juce::Time::getMillisecondCounterHiRes();
    }

    void resized() override
    {
        if (auto* child = getChildComponent (0))
            child->setBounds (getLocalBounds());
    }

    double firstFrameAt = 0.0;
};

/** Opens an editor in a window and returns the ms to its first complete frame. */
double open (Processor& processor, std::unique_ptr<HostWindow>& window, HostContent*& content)
{
    window = std::make_unique<HostWindow> ("editor probe", juce::Colours::black);
    content = new HostContent();
    window->setContentOwned (content, false);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto* editor = processor.createEditorIfNeeded();
    content->addAndMakeVisible (editor);
    content->setSize (editor->getWidth(), editor->getHeight());
    window->setContentComponentSize (editor->getWidth(), editor->getHeight());
    window->setVisible (true);

    while (content->firstFrameAt == 0.0 && juce::Time::getMillisecondCounterHiRes() - start < 5000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    return content->firstFrameAt - start;
}

void close (Processor& processor, std::unique_ptr<HostWindow>& window, HostContent* content)
{
    auto* editor = processor.getActiveEditor();
    content->removeChildComponent (editor);
    processor.editorBeingDeleted (editor);
    delete editor;
    window.reset();
}

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto seconds = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 10.0;

    Processor processor (hwvelmeq::makeUnit());
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // Noise at -60 dBFS peak by default.
    Player player (processor, argc > 2 ? (float) juce::String (argv[2]).getDoubleValue() : 0.001f);
    player.startThread();

    std::unique_ptr<HostWindow> window;
    HostContent* content = nullptr;

    runFor (1.0);
    const auto closedMb = residentMegabytes();
    auto cpu = cpuSeconds();
    runFor (seconds);
    const auto closedCpu = (cpuSeconds() - cpu) / seconds * 100.0;

    const auto first = open (processor, window, content);
    runFor (1.0);
    const auto openMb = residentMegabytes();
    cpu = cpuSeconds();
    runFor (seconds);
    const auto openCpu = (cpuSeconds() - cpu) / seconds * 100.0;

    // The same open editor with its analysis pane closed; then open again for the later opens.
    auto* editor = dynamic_cast<Editor*> (processor.getActiveEditor());
    const auto paneWasOpen = editor != nullptr && editor->isDisplayOpen();

    if (editor != nullptr)
        editor->setDisplayOpen (false);

    runFor (1.0);
    cpu = cpuSeconds();
    runFor (seconds);
    const auto paneClosedCpu = (cpuSeconds() - cpu) / seconds * 100.0;

    if (editor != nullptr)
        editor->setDisplayOpen (true);

    close (processor, window, content);
    runFor (0.5);

    double later = 0.0;

    for (int i = 0; i < 5; ++i)
    {
        later = juce::jmax (later, open (processor, window, content));
        runFor (0.2);
        close (processor, window, content);
        runFor (0.2);
    }

    // Memory in a process that has shown windows before, as a host has; the image cache lets
    // decoded images go a few seconds after the last editor closed.
    juce::ImageCache::setCacheTimeout (1000);
    runFor (3.0);
    juce::ImageCache::releaseUnusedImages();
    const auto warmClosedMb = residentMegabytes();
    open (processor, window, content);
    runFor (1.0);
    const auto warmOpenMb = residentMegabytes();
    close (processor, window, content);

    player.stopThread (2000);

    std::printf ("open to first frame: first %.1f ms, later (worst of 5) %.1f ms\n", first, later);
    std::printf ("CPU, whole process, %% of one core: editor closed %.2f, open %.2f, difference %.2f\n",
                 closedCpu, openCpu, openCpu - closedCpu);
    std::printf ("CPU with the editor open, %% of one core: pane %s %.2f, pane closed %.2f, difference %.2f\n",
                 paneWasOpen ? "open" : "(was not open)", openCpu, paneClosedCpu, openCpu - paneClosedCpu);
    std::printf ("resident memory: editor closed %.1f MB, open %.1f MB, difference %.1f MB\n",
                 closedMb, openMb, openMb - closedMb);
    std::printf ("resident memory after windows were shown once: editor closed %.1f MB, open %.1f MB, difference %.1f MB\n",
                 warmClosedMb, warmOpenMb, warmOpenMb - warmClosedMb);
    return 0;
}
