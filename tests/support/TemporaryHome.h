#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace brisko::test
{

/** Points HOME (and so the documents folder) at a fresh temporary folder while alive. ctest runs
    test cases as processes side by side: the folder's name carries this process's id, or two
    could pick the same free name at once.
*/
struct TemporaryHome
{
    TemporaryHome()
    {
        if (const auto* home = std::getenv ("HOME"))
            previous = home;

        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("brisko-home-" + juce::String ((int) ::getpid()), {}, false);
        root.createDirectory();
        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");

        root.deleteRecursively();
    }

    juce::String previous;
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace brisko::test
