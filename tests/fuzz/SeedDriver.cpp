// Runs a fuzz target over every file of its seed folder, built with the normal compiler and run
// by ctest: a finding that was fixed and kept as a seed stays fixed.
// Usage: <fuzzer>_seeds <seed folder> [repeat count]

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <seed folder> [repeat count]\n", argv[0]);
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto repeats = argc > 2 ? std::max (1, juce::String (argv[2]).getIntValue()) : 1;
    auto seeds = folder.findChildFiles (juce::File::findFiles, false);
    seeds.sort();

    if (seeds.isEmpty())
    {
        std::fprintf (stderr, "no seed files in %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    for (int r = 0; r < repeats; ++r)
    {
        for (const auto& seed : seeds)
        {
            juce::MemoryBlock bytes;

            if (! seed.loadFileAsData (bytes))
            {
                std::fprintf (stderr, "cannot read %s\n", seed.getFullPathName().toRawUTF8());
                return 1;
            }

            if (r == 0)
                std::printf ("%s\n", seed.getFileName().toRawUTF8());

            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
        }
    }

    std::printf ("%d seed files, %d times: no finding\n", seeds.size(), repeats);
    return 0;
}
