/*
 * Maps the unit's presets onto host programs and tracks the current label (a program index or a
 * user preset name) under stateLock. Programs, reset and user preset files all end by moving each
 * unit parameter in its own host gesture, with an undo checkpoint and batch around them;
 * setCurrentProgram adds these only on the message thread. presetTag and applyPresetTag turn the
 * label into text that the undo history stores with the values. Labels change under the lock, and
 * parameters move only outside it.
 */
#include "HwProcessor.h"

#include <cmath>
#include <optional>

namespace brisko::hw
{

namespace
{
const juce::String categorySeparator { " / " };

/** Sets a parameter the host sees moving, as one gesture; values already there are left alone. */
void moveInOwnGesture (juce::RangedAudioParameter& param, float target)
{
    // Differences up to 1e-7 count as equal, so an unchanged parameter sends the host no gesture.
    if (std::abs (param.getValue() - target) > 1.0e-7f)
    {
        param.beginChangeGesture();
        param.setValueNotifyingHost (target);
        param.endChangeGesture();
    }
}

juce::String categoryOf (const juce::String& name)
{
    const auto at = name.indexOf (categorySeparator);
    // Returns the text before the first separator: "Drums / Tight" gives "Drums", and "Tight"
    // gives an empty category.
    return at < 0 ? juce::String() : name.substring (0, at);
}
} // namespace

void Processor::buildProgramOrder()
{
    programOrder.clear();
    juce::StringArray categories;

    for (const auto& p : spec.presets)
        categories.addIfNotAlreadyThere (categoryOf (p.name));

    categories.removeString ({});
    categories.insert (0, {});

    // Categories keep their first-seen order, with the empty one forced to the front, and presets
    // keep spec order within each category. For example, "B / x", "y", "A / z", "B / w" give the
    // order 1, 0, 3, 2.
    for (const auto& category : categories)
        for (int i = 0; i < (int) spec.presets.size(); ++i)
            if (categoryOf (spec.presets[(size_t) i].name) == category)
                programOrder.push_back (i);
}

bool Processor::isProgramIndex (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) spec.presets.size());
}

int Processor::getNumPrograms()
{
    // Reports at least one program even when there are no presets. getProgramName calls that
    // program, and any out-of-range index, "Init".
    return std::max (1, (int) spec.presets.size());
}

int Processor::getCurrentProgram()
{
    const juce::ScopedLock lock (stateLock);
    return currentProgram;
}

const juce::String Processor::getProgramName (int index)
{
    if (isProgramIndex (index))
        return spec.presets[(size_t) index].name;

    return "Init";
}

void Processor::setCurrentProgram (int index)
{
    if (! isProgramIndex (index))
        return;

    // The host may switch programs from its own thread; only the editor's steps are undoable,
    // and the undo history (its batch counter included) belongs to the message thread.
    std::optional<UndoHistory::ScopedBatch> batch;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        history.checkpoint();
        batch.emplace (history);
    }

    {
        const juce::ScopedLock lock (stateLock);
        currentProgram = index;
        userPresetName.clear();
    }

    // Applied after stateLock is released, because moving parameters reaches listeners that take
    // the lock.
    applyPreset (spec.presets[(size_t) index]);
}

void Processor::applyPreset (const Preset& preset)
{
    for (size_t i = 0; i < unitParams.size(); ++i)
    {
        auto* param = unitParams[i];
        const auto& id = spec.params[i].id;
        auto target = param->getDefaultValue();

        // There is no break, so an ID listed twice takes its last value. Preset values are in the
        // parameter's own range, not 0..1.
        for (const auto& [presetId, value] : preset.values)
            if (presetId == id)
                target = param->convertTo0to1 (value);

        moveInOwnGesture (*param, target);
    }
}

void Processor::stepPreset (int delta)
{
    if (delta == 0 || programOrder.empty())
        return;

    const auto count = (int) programOrder.size();
    const auto found = std::find (programOrder.begin(), programOrder.end(), getCurrentProgram());
    int position;

    // After a user preset, or from a program missing from the order, a step lands on the first
    // entry going forward or on the last going back.
    if (getUserPresetName().isNotEmpty() || found == programOrder.end())
        position = delta > 0 ? 0 : count - 1;
    else
        position = ((int) (found - programOrder.begin()) + delta % count + count) % count;

    setCurrentProgram (programOrder[(size_t) position]);
}

juce::String Processor::presetDisplayName() const
{
    const juce::ScopedLock lock (stateLock);

    if (userPresetName.isNotEmpty())
        return userPresetName;

    if (isProgramIndex (currentProgram))
        return spec.presets[(size_t) currentProgram].name.fromLastOccurrenceOf (categorySeparator, false, false);

    return "Init";
}

void Processor::resetToDefaults()
{
    history.checkpoint();

    const UndoHistory::ScopedBatch batch (history);

    {
        const juce::ScopedLock lock (stateLock);
        currentProgram = 0;
        userPresetName.clear();
    }

    applyPreset (Preset { "Init", {} });
}

juce::String Processor::presetTag() const
{
    const juce::ScopedLock lock (stateLock);

    if (userPresetName.isNotEmpty())
        return "user:" + userPresetName;

    // A user preset name wins; the program index is kept but left out of the tag.
    return "program:" + juce::String (currentProgram);
}

void Processor::applyPresetTag (const juce::String& tag)
{
    const juce::ScopedLock lock (stateLock);

    // The substrings skip the 5- and 8-character prefixes. A tag with neither prefix changes
    // nothing.
    if (tag.startsWith ("user:"))
    {
        userPresetName = tag.substring (5);
    }
    else if (tag.startsWith ("program:"))
    {
        userPresetName.clear();
        const auto index = tag.substring (8).getIntValue();
        // Text that is not a program index, including text that does not parse as a number, falls
        // back to 0.
        currentProgram = isProgramIndex (index) ? index : 0;
    }
}

juce::String Processor::getUserPresetName() const
{
    const juce::ScopedLock lock (stateLock);
    return userPresetName;
}

void Processor::setUserPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    userPresetName = name;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Processor::userPresetXml()
{
    // MIDI mappings, compare slots and view properties live beside the parameter tree: a preset
    // file carries the setting alone.
    auto state = parameters.copyState();
    state.setProperty ("program", getCurrentProgram(), nullptr);
    return state.createXml();
}

bool Processor::loadUserPresetState (const juce::XmlElement& xml, const juce::String& name)
{
    if (! xml.hasTagName (parameters.state.getType().toString()))
        return false;

    history.checkpoint();

    {
        const UndoHistory::ScopedBatch batch (history);

        for (size_t i = 0; i < unitParams.size(); ++i)
        {
            auto* param = unitParams[i];
            auto target = param->getDefaultValue();

            // The first PARAM with the ID decides. A parameter that is not listed takes its
            // default rather than keeping its value.
            for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
            {
                if (child->getStringAttribute ("id") != param->paramID)
                    continue;

                // A value that is not a number keeps the default rather than reaching the model.
                if (child->hasAttribute ("value"))
                    if (const auto value = child->getDoubleAttribute ("value"); ! std::isnan (value))
                        target = param->convertTo0to1 ((float) value);

                break;
            }

            moveInOwnGesture (*param, target);
        }
    }

    // A missing or out-of-range program attribute gives 0. The name is stored even when it is
    // empty.
    const auto program = xml.getIntAttribute ("program", 0);
    const juce::ScopedLock lock (stateLock);
    currentProgram = isProgramIndex (program) ? program : 0;
    userPresetName = name;
    return true;
}

} // namespace brisko::hw
