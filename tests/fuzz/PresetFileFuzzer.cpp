// Feeds arbitrary bytes to the preset file check: it must return an outcome, never crash,
// and hand over a document exactly when it says the file is fine.
#include <HwPresetFile.h>
#include <Unit.h>

#include <cstdio>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using brisko::hw::PresetFile;

    static const auto info = hwvelmeq::makeUnit().info;
    // In memory where there is a memory file system: JUCE's own writer syncs every file to disk.
    static const auto folder = juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                                     : juce::File::getSpecialLocation (juce::File::tempDirectory);
    static const auto file = folder.getChildFile ("preset-fuzz-" + juce::String ((int) ::getpid()) + info.presetExtension);

    auto* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");

    if (out == nullptr || std::fwrite (data, 1, size, out) != size || std::fclose (out) != 0)
        __builtin_trap();

    std::unique_ptr<juce::XmlElement> document;
    const auto outcome = PresetFile::check (info, info.id, file, &document);

    if (outcome.ok != (document != nullptr) || outcome.ok == outcome.message.isNotEmpty() || outcome.file != file)
        __builtin_trap();

    if (! outcome.ok && ! outcome.message.startsWith ("\"" + file.getFileName() + "\" "))
        __builtin_trap();

    return 0;
}
