#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace brisko::test
{

/** A fresh folder under the temporary directory, deleted with everything in it when this goes.
    ctest runs test cases as processes side by side, so the name is made and the folder created
    in one step (mkdtemp): two processes never share one.
*/
struct TemporaryFolder
{
    explicit TemporaryFolder (const juce::String& prefix = "brisko-test")
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (juce::String (pattern));
    }

    ~TemporaryFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively (false);
    }

    bool isValid() const                                        { return folder.isDirectory(); }
    juce::File getChildFile (const juce::String& name) const    { return folder.getChildFile (name); }

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

} // namespace brisko::test
