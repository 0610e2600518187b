#pragma once

#include "TemporaryFolder.h"

#include <cstdlib>

namespace brisko::test
{

/** Points HOME (and so the documents folder) at a fresh temporary folder while alive. */
struct TemporaryHome
{
    TemporaryHome()
    {
        if (const auto* value = std::getenv ("HOME"))
            previous = value;

        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
    }

    juce::String previous;
    TemporaryFolder home { "brisko-home" };
    const juce::File& root = home.folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace brisko::test
