/*
 * Saves the processor's current setting as an XML preset and vets and loads such files. save
 * strips MIDI mappings, stamps product id, model name, format number and preset name on the root,
 * writes the bytes to a temporary file beside the target and renames it over the target only once
 * the size matches. check runs its tests in order: extension, existence, size, parse, a complete
 * ending, root tag and product, format number, numeric PARAM values and at least one PARAM id, and
 * stops at the first failure with one sentence for the user. load runs check with the processor's
 * state tree type as the root tag, then also requires one parameter id the processor knows before
 * handing the document over. defaultFolder may first move a former model folder into place.
 */
#include "HwPresetFile.h"

#include "HwProcessor.h"
#include "HwXmlReader.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace brisko::hw
{

namespace
{
const juce::String paramTag ("PARAM");
const juce::String mappingsTag ("MIDI_MAPPINGS");

/** Extensions longer than this (dot included) are taken as part of the name. */
constexpr int maxExtensionLength = 16;

// Every failure carries ok = false, the user's sentence and the file concerned.
PresetFile::Outcome failure (const juce::File& file, const juce::String& message)
{
    return { false, message, file };
}

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}

juce::File brandFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Brisko");
}

/** A value text that reads, whole and in any locale, as one finite number. */
bool isNumber (const juce::String& raw)
{
    // The character list already rejects words such as "nan" or "inf", hex and decimal commas. The
    // classic locale makes '.' the decimal point whatever the user's locale. eof requires the
    // whole text to be read, so "1.5-2" reads 1.5, stops early and is rejected, and an overflowing
    // "1e999" fails the read.
    const auto text = raw.trim();

    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return false;

    std::istringstream in (text.toStdString());
    in.imbue (std::locale::classic());
    double value = 0.0;
    in >> value;

    return ! in.fail() && in.eof() && std::isfinite (value);
}

bool hasChildElements (const juce::XmlElement& xml)
{
    // Text elements do not count, so a root holding only text may still end in "/>".
    for (auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            return true;

    return false;
}

/** The document ends with its root's closing tag (or "/>" for a root without children),
    give or take trailing white space: anything after it means the file was damaged or cut.
*/
bool isComplete (const juce::String& text, const juce::XmlElement& root)
{
    // Example: a file whose last tag is the root's closing tag passes; the same file with anything
    // but white space appended fails.
    const auto end = text.trimEnd();
    return end.endsWith ("</" + root.getTagName() + ">") || (! hasChildElements (root) && end.endsWith ("/>"));
}

juce::String foreignProductTail (const ProductInfo& info, const juce::XmlElement& root)
{
    // productName is preferred for the message, falling back to the product id. The other product
    // is named only when a name exists and the id differs; a wrong root tag with the right id gets
    // the generic sentence.
    const auto product = root.getStringAttribute ("product");
    const auto name = root.hasAttribute ("productName") ? root.getStringAttribute ("productName") : product;

    if (name.isNotEmpty() && product != info.id)
        return " is a preset for " + name + ", so it was not loaded.";

    return " is not a " + info.model + " preset, so it was not loaded.";
}

juce::String noSettingsTail (const ProductInfo& info)
{
    return " has no " + info.model + " settings in it, so it was not loaded.";
}
} // namespace

//==============================================================================
juce::File PresetFile::defaultFolder (const ProductInfo& info)
{
    // Former folders are tried only when the model folder is missing, in list order; the first
    // that is a directory and moves wins. If none moves, the path is returned anyway, not yet
    // existing.
    const auto brand = brandFolder();
    const auto model = brand.getChildFile (juce::File::createLegalFileName (info.model));

    if (! model.exists())
    {
        for (const auto& former : info.formerFolders)
        {
            const auto candidate = brand.getChildFile (juce::File::createLegalFileName (former));

            if (candidate.isDirectory() && candidate.moveFileTo (model))
                break;
        }
    }

    return model.getChildFile ("Presets");
}

juce::File PresetFile::ensureDefaultFolder (const ProductInfo& info)
{
    const auto folder = defaultFolder (info);
    // The result of createDirectory is not checked here.
    folder.createDirectory();
    return folder;
}

juce::File PresetFile::withExtension (const ProductInfo& info, const juce::File& file)
{
    // A default File means nothing was chosen and stays default, which save turns into its "No
    // file was chosen." failure.
    if (file == juce::File())
        return {};

    const auto extension = file.getFileExtension();

    if (extension.equalsIgnoreCase (info.presetExtension))
        return file;

    // An extension of 2 to 16 characters, dot included, made only of ASCII letters and digits, is
    // replaced: "take.v2" becomes "take" plus the preset extension. "Mix 1.5 dB" has the extension
    // ".5 dB", which holds a space, so the whole name is kept and the preset extension appended.
    const auto isExtension = extension.length() >= 2 && extension.length() <= maxExtensionLength
                             && extension.substring (1).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const auto base = isExtension ? file.getFileNameWithoutExtension() : file.getFileName();

    return file.getSiblingFile (base + info.presetExtension);
}

juce::String PresetFile::suggestedFileName (const juce::String& displayName)
{
    // Only the part after the last " / " is kept; the 3 skips the separator. Example: "Factory /
    // Warm" gives "Warm". A name that is empty once made legal and trimmed becomes "My preset".
    const auto at = displayName.lastIndexOf (" / ");
    const auto name = juce::File::createLegalFileName ((at < 0 ? displayName : displayName.substring (at + 3)).trim());
    return name.isEmpty() ? juce::String ("My preset") : name;
}

//==============================================================================
PresetFile::Outcome PresetFile::save (Processor& processor, const juce::File& file)
{
    const auto& info = processor.unit().info;
    const auto target = withExtension (info, file);

    if (target == juce::File())
        return failure (target, "No file was chosen.");

    auto xml = processor.userPresetXml();

    if (xml == nullptr)
        return failure (target, "The settings could not be read.");

    // Mappings belong to the plug-in instance, never to a preset.
    while (auto* mappings = xml->getChildByName (mappingsTag))
        xml->removeChildElement (mappings, true);

    // The preset name is taken from the corrected target, so it never includes the replaced
    // extension.
    const auto presetName = target.getFileNameWithoutExtension();
    xml->setAttribute ("product", info.id);
    xml->setAttribute ("productName", info.model);
    xml->setAttribute ("presetFormat", formatVersion);
    xml->setAttribute ("presetName", presetName);

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && folder.createDirectory().failed())
        return failure (target, "The folder " + folder.getFullPathName() + " could not be created.");

    juce::MemoryOutputStream text;
    // The document is written to memory first, so its exact byte count is known for the size check
    // below.
    xml->writeTo (text);

    // Written beside the target, then renamed over it: the old file stays whole until the new one is.
    juce::TemporaryFile temporary (target);
    auto written = false;

    {
        juce::FileOutputStream out (temporary.getFile());
        // Opening, writing and the status after flushing all have to succeed; the braces close the
        // stream before its file is measured and renamed.
        written = out.openedOk() && out.write (text.getData(), text.getDataSize());
        out.flush();
        written = written && out.getStatus().wasOk();
    }

    // The stream does not report a short final write; the size does.
    written = written && temporary.getFile().getSize() == (juce::int64) text.getDataSize();

    // A TemporaryFile deletes its file when it goes out of scope, so a failed write or rename
    // leaves no stray file beside the target.
    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        return failure (target, "The preset could not be written to " + target.getFullPathName()
                                    + ". Check that the folder is not read-only.");

    // The processor's preset name changes only after the file was written and put in place.
    processor.setUserPresetName (presetName);
    return { true, {}, target };
}

PresetFile::Outcome PresetFile::check (const ProductInfo& info, const juce::String& rootTag, const juce::File& file,
                                       std::unique_ptr<juce::XmlElement>* out)
{
    const auto name = quoted (file);

    // The extension is compared without regard to case and is tested before the file's existence,
    // so a wrong type is reported even for a missing file.
    if (! file.getFileExtension().equalsIgnoreCase (info.presetExtension))
        return failure (file, name + " is not a " + info.model + " preset. " + info.model + " presets end in "
                                  + info.presetExtension + ".");

    if (! file.existsAsFile())
        return failure (file, name + " could not be found.");

    // Sized before reading, so no large file is ever loaded or parsed.
    const auto size = file.getSize();

    // A missing file reports size 0 and was already turned away; above 1 MiB nothing is read.
    if (size < 1 || size > maxBytes)
        return failure (file, name + " is " + (size < 1 ? "empty" : "too large to be a preset") + ", so it was not loaded.");

    const auto text = file.loadFileAsString();
    auto xml = readXml (text);

    // A parse failure and a document followed by extra content are both reported as damaged.
    if (xml == nullptr || ! isComplete (text, *xml))
        return failure (file, name + " is damaged or incomplete, so it was not loaded.");

    // The root must carry the tag the caller passes and this product's id.
    if (xml->getTagName() != rootTag || xml->getStringAttribute ("product") != info.id)
        return failure (file, name + foreignProductTail (info, *xml));

    // A missing presetFormat reads as 0, and any number other than formatVersion is refused with
    // the newer-version sentence.
    if (xml->getIntAttribute ("presetFormat", 0) != formatVersion)
        return failure (file, name + " was saved by a newer version of " + info.model + ", so it was not loaded.");

    auto anyId = false;

    // Only PARAM children are checked; other tags are skipped. One PARAM without a numeric value
    // fails the whole file, and at least one must have a non-empty id.
    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName() != paramTag)
            continue;

        if (! child->hasAttribute ("value") || ! isNumber (child->getStringAttribute ("value")))
            return failure (file, name + " has a setting that is not a number, so it was not loaded.");

        anyId = anyId || child->getStringAttribute ("id").isNotEmpty();
    }

    if (! anyId)
        return failure (file, name + noSettingsTail (info));

    // With a null out the file is only checked and the parsed document is discarded.
    if (out != nullptr)
        *out = std::move (xml);

    return { true, {}, file };
}

PresetFile::Outcome PresetFile::load (Processor& processor, const juce::File& file)
{
    const auto& info = processor.unit().info;
    std::unique_ptr<juce::XmlElement> xml;
    // The expected root tag is the type of the processor's state tree.
    auto outcome = check (info, processor.state().state.getType().toString(), file, &xml);

    if (! outcome.ok)
        return outcome;

    auto known = false;

    // At least one PARAM id must be one the processor has a spec for; unknown ids alone do not
    // fail the load.
    for (auto* child : xml->getChildIterator())
        known = known || (child->getTagName() == paramTag && processor.paramSpec (child->getStringAttribute ("id")) != nullptr);

    if (! known)
        return failure (file, quoted (file) + noSettingsTail (info));

    // The processor may still refuse the document; that is reported as not a preset of this model.
    if (! processor.loadUserPresetState (*xml, file.getFileNameWithoutExtension()))
        return failure (file, quoted (file) + " is not a " + info.model + " preset, so it was not loaded.");

    // On success the outcome is check's, naming the loaded file.
    return outcome;
}

} // namespace brisko::hw
