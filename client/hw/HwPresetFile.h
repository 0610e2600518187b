#pragma once

#include "HwUnitSpec.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace brisko::hw
{

class Processor;

/** Preset files: one user setting of the unit as a small XML document with the product's own
    extension. Stateless operations, message thread only. Every failure comes back as one
    complete sentence for the user; nothing is thrown.
*/
struct PresetFile
{
    /** The result of save, check and load. */
    struct Outcome
    {
        bool ok = false;
        juce::String message;   ///< on failure, the sentence for the user; empty on success
        juce::File file;        ///< the file written (save) or examined (check, load)
    };

    /** The largest preset file read, in bytes (1 MiB). */
    static constexpr juce::int64 maxBytes = 1024 * 1024;

    /** The only format number this version reads and writes. */
    static constexpr int formatVersion = 1;

    /** Documents/Brisko/<model>/Presets, after moving a former model folder there when the
        model folder is missing. Does not create it.
    */
    static juce::File defaultFolder (const ProductInfo& info);

    /** defaultFolder, created with its parents; a failure shows up later, when a file is written. */
    static juce::File ensureDefaultFolder (const ProductInfo& info);

    /** The file with the product's preset extension, replacing a short alphanumeric extension. */
    static juce::File withExtension (const ProductInfo& info, const juce::File& file);

    /** The file name offered in the save dialog for a preset display name. */
    static juce::String suggestedFileName (const juce::String& displayName);

    /** Writes the processor's current setting; an existing file is replaced in one step or not at all. */
    static Outcome save (Processor& processor, const juce::File& file);

    /** Vets a file before anything of it is used; on success hands over the parsed document.
        @param out  may be null
    */
    static Outcome check (const ProductInfo& info, const juce::String& rootTag, const juce::File& file,
                          std::unique_ptr<juce::XmlElement>* out);

    /** Checks a file and applies it to the processor as one undo step. */
    static Outcome load (Processor& processor, const juce::File& file);
};

} // namespace brisko::hw
