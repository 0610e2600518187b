// velmeq-render: renders an audio file through the plug-in, as a host would, from the command line.

#include "Render.h"

#include <Unit.h>

#include <cstdio>
#include <unistd.h>

namespace
{
/** A bar on the terminal for long files; nothing when stderr is not a terminal. */
struct ProgressBar
{
    explicit ProgressBar (bool shown) : enabled (shown) {}

    void operator() (double done)
    {
        const auto width = 40;
        const auto filled = (int) (done * width);

        if (! enabled || filled == last)
            return;

        last = filled;
        std::fprintf (stderr, "\r[%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(),
                      juce::String::repeatedString (" ", width - filled).toRawUTF8(), (int) (done * 100.0));

        if (filled == width)
            std::fprintf (stderr, "\n");
    }

    bool enabled;
    int last = -1;
};
} // namespace

int main (int argc, char** argv)
{
    // The processor's timers need JUCE's message manager; no window is opened.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = velmeqrender::parseArguments (args, error);

    if (! options)
    {
        std::fprintf (stderr, "velmeq-render: %s\n", error.toRawUTF8());
        return 2;
    }

    if (options->help)
    {
        brisko::hw::Processor processor (hwvelmeq::makeUnit());
        std::printf ("%s", velmeqrender::helpText (processor).toRawUTF8());
        return 0;
    }

    // A bar only for files long enough to wait for (about ten seconds of audio and more).
    ProgressBar bar (isatty (STDERR_FILENO) != 0 && options->input.getSize() > 2 * 1024 * 1024);
    error = velmeqrender::render (*options, [&bar] (double done) { bar (done); });

    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "velmeq-render: %s\n", error.toRawUTF8());
        return 1;
    }

    return 0;
}
