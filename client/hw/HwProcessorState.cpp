#include "HwProcessor.h"
#include "HwXmlReader.h"

#include <algorithm>
#include <cmath>

namespace brisko::hw
{

namespace
{
/** The document in a state block, or nullptr when the block does not hold the whole text its
    header announces, as valid UTF-8 (a state the host stored only in part must be ignored, not
    read as far as it goes), or the text is not a document readXml takes.
*/
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;                  // magic number, text length
    constexpr juce::uint32 magicNumber = 0x21324356; // that of JUCE's copyXmlToBinary

    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return nullptr;

    const auto announced = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if ((juce::uint64) announced > (juce::uint64) (sizeInBytes - headerBytes))
        return nullptr;

    return readXml (static_cast<const char*> (data) + headerBytes, (size_t) announced);
}

juce::ValueTree takeChildren (juce::ValueTree& tree, const juce::Identifier& type)
{
    const auto first = tree.getChildWithName (type);

    for (auto child = first; child.isValid(); child = tree.getChildWithName (type))
        tree.removeChild (child, nullptr);

    return first;
}

/** Leaves one "PARAM" per parameter ID (the first) and no other child carrying an "id": the
    parameter tree binds each parameter to the last child with its ID, whatever its type, while
    the values are read from the first. A stored value that reads as NaN would pass the
    parameters' clamping and reach the model; without it the parameter takes its default.
*/
void keepOneEntryPerParameter (juce::ValueTree& tree)
{
    static const juce::Identifier id { "id" }, value { "value" }, param { "PARAM" };
    juce::StringArray seen;
    std::vector<juce::ValueTree> extra;

    for (auto child : tree)
    {
        if (! child.hasProperty (id))
            continue;

        const auto paramId = child.getProperty (id).toString();

        if (! child.hasType (param) || seen.contains (paramId))
        {
            extra.push_back (child);
            continue;
        }

        seen.add (paramId);

        if (child.hasProperty (value) && std::isnan ((double) child.getProperty (value)))
            child.removeProperty (value, nullptr);
    }

    for (const auto& child : extra)
        tree.removeChild (child, nullptr);
}
} // namespace

//==============================================================================
void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    const juce::ScopedLock serialised (hostStateLock);
    auto state = parameters.copyState();
    juce::ValueTree mappings, compare, view;

    {
        const juce::ScopedLock lock (stateLock);
        state.setProperty ("program", currentProgram, nullptr);

        if (userPresetName.isNotEmpty())
            state.setProperty ("userPreset", userPresetName, nullptr);

        mappings = midiLearn.storedMappings();
        compare = writeCompare();
        view = viewState.createCopy();
    }

    for (const auto& child : { mappings, compare, view })
        if (child.isValid())
            state.appendChild (child, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock serialised (hostStateLock);

    const auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    const int program = tree.getProperty ("program", 0);
    const auto userPreset = tree.getProperty ("userPreset").toString();
    tree.removeProperty ("program", nullptr);
    tree.removeProperty ("userPreset", nullptr);
    const auto mappings = takeChildren (tree, "MIDI_MAPPINGS");
    const auto compare = takeChildren (tree, "COMPARE");
    const auto view = takeChildren (tree, "HW_VIEW");
    keepOneEntryPerParameter (tree);

    // Settled on the private tree before it is shared: afterwards the parameter tree belongs to
    // its own locking and to the message thread.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> targets;

    for (auto* p : getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            continue;

        auto stored = tree.getChildWithProperty ("id", param->paramID);

        // A parameter not listed at all keeps its value; one listed without a value takes its
        // default. The tree must say which, or the next save and restore could give the other.
        if (! stored.isValid())
        {
            stored = juce::ValueTree ("PARAM", { { "id", param->paramID },
                                                 { "value", param->convertFrom0to1 (param->getValue()) } });
            tree.appendChild (stored, nullptr);
            continue;
        }

        if (! stored.hasProperty ("value"))
            stored.setProperty ("value", param->convertFrom0to1 (param->getDefaultValue()), nullptr);

        targets.emplace_back (param, param->convertTo0to1 ((float) stored.getProperty ("value")));
    }

    parameters.replaceState (tree);

    for (const auto& [param, target] : targets)
        if (std::abs (param->getValue() - target) > 1.0e-6f)
            param->setValueNotifyingHost (target);

    {
        const juce::ScopedLock lock (stateLock);
        currentProgram = isProgramIndex (program) ? program : 0;
        userPresetName = userPreset;
        viewState = view.isValid() ? view.createCopy() : juce::ValueTree ("HW_VIEW");
        readCompare (compare);
        midiLearn.takeStoredMappings (mappings);
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        restoreFollowUp.cancelPendingUpdate();
        finishRestore();
    }
    else
    {
        restoreFollowUp.triggerAsyncUpdate();
    }
}

void Processor::finishRestore()
{
    midiLearn.restoreFromState();
    history.clear();
    otherStacks = {};
}

void Processor::RestoreFollowUp::handleAsyncUpdate()
{
    processor.finishRestore();
}

void Processor::finishPendingRestore()
{
    restoreFollowUp.handleUpdateNowIfNeeded();
}

//==============================================================================
int Processor::getViewProperty (const juce::String& id, int defaultValue) const
{
    if (id.isEmpty())
        return defaultValue;

    const juce::ScopedLock lock (stateLock);
    return viewState.getProperty (id, defaultValue);
}

void Processor::setViewProperty (const juce::String& id, int value)
{
    // The name becomes an XML attribute of the saved state: one that is not a valid
    // attribute name would make the whole state unreadable.
    if (! juce::XmlElement::isValidXmlName (id))
        return;

    const juce::var newValue (value);

    {
        const juce::ScopedLock lock (stateLock);

        if (viewState.hasProperty (id) && viewState.getProperty (id) == newValue)
            return;

        viewState.setProperty (id, newValue, nullptr);
    }

    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

} // namespace brisko::hw
