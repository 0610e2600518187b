// editor_probe: the editor in a real window (run under xvfb-run), with the processor playing quiet
// audio on a thread of its own as a host would. Prints the time from creating the editor to its
// first complete frame on screen (first and later opens), and the process's CPU use and resident
// memory with the editor open and closed, and its CPU use with the analysis pane open and closed.
// editor_probe [seconds] [noise amplitude, 0.001 by default]

#include "ProcessStats.h"

#include <HwEditor.h>
#include <HwProcessor.h>
#include <Unit.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iostream>

using namespace brisko::hw;

namespace juce
{
// JUCE's own message pump on Linux: one message, waiting for it when none is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{

using brisko::bench::cpuSeconds;
using brisko::bench::residentMegabytes;

/** Plays noise (-60 dBFS peak by default) in 512-sample blocks at 48 kHz, in real time. */
class Player : public juce::Thread
{
public:
    Player (Processor& p, float a) : juce::Thread ("player"), processor (p), amplitude (a) {}

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (1);
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

            processor.processBlock (buffer, midi);
            next += 512.0 * 1000.0 / 48000.0;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

    Processor& processor;
    const float amplitude;
};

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

struct HostWindow : juce::DocumentWindow
{
    HostWindow() : juce::DocumentWindow ("editor probe", juce::Colours::black, 0) {}
};

void runFor (double seconds)
{
    // Waits for each message as a host's event loop does; runDispatchLoopUntil would poll
    // every millisecond and hide the editor's own cost.
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Opens an editor in a window and returns the ms to its first complete frame. */
double open (Processor& processor, std::unique_ptr<HostWindow>& window, HostContent*& content)
{
    window = std::make_unique<HostWindow>();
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
