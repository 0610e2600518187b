#include "HwProcessor.h"

namespace brisko::hw
{

namespace
{
juce::String categoryOf (const juce::String& name)
{
    const auto at = name.indexOf (" / ");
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

    for (const auto& category : categories)
        for (int i = 0; i < (int) spec.presets.size(); ++i)
            if (categoryOf (spec.presets[(size_t) i].name) == category)
                programOrder.push_back (i);
}

int Processor::getNumPrograms()
{
    return std::max (1, (int) spec.presets.size());
}

int Processor::getCurrentProgram()
{
    return currentProgram;
}

const juce::String Processor::getProgramName (int index)
{
    if (juce::isPositiveAndBelow (index, (int) spec.presets.size()))
        return spec.presets[(size_t) index].name;

    return "Init";
}

void Processor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) spec.presets.size()))
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        history.checkpoint();

    ++history.batch;
    currentProgram = index;
    userPresetName.clear();
    applyPreset (spec.presets[(size_t) index]);
    --history.batch;
}

void Processor::applyPreset (const Preset& preset)
{
    for (size_t i = 0; i < unitParams.size(); ++i)
    {
        auto* param = unitParams[i];
        const auto& id = spec.params[i].id;
        auto target = param->getDefaultValue();

        for (const auto& [presetId, value] : preset.values)
            if (presetId == id)
                target = param->convertTo0to1 (value);

        if (std::abs (param->getValue() - target) > 1.0e-7f)
        {
            param->beginChangeGesture();
            param->setValueNotifyingHost (target);
            param->endChangeGesture();
        }
    }
}

juce::String Processor::presetTag() const
{
    if (userPresetName.isNotEmpty())
        return "user:" + userPresetName;

    return "program:" + juce::String (currentProgram);
}

void Processor::applyPresetTag (const juce::String& tag)
{
    if (tag.startsWith ("user:"))
    {
        userPresetName = tag.substring (5);
    }
    else if (tag.startsWith ("program:"))
    {
        userPresetName.clear();
        const auto index = tag.substring (8).getIntValue();
        currentProgram = juce::isPositiveAndBelow (index, (int) spec.presets.size()) ? index : 0;
    }
}

void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    auto state = parameters.copyState();
    state.setProperty ("program", currentProgram, nullptr);

    if (userPresetName.isNotEmpty())
        state.setProperty ("userPreset", userPresetName, nullptr);

    state.appendChild (viewState.createCopy(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (spec.info.id))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    const int program = tree.getProperty ("program", 0);
    const auto userPreset = tree.getProperty ("userPreset").toString();
    tree.removeProperty ("program", nullptr);
    tree.removeProperty ("userPreset", nullptr);
    auto view = tree.getChildWithName ("HW_VIEW");
    tree.removeChild (view, nullptr);

    parameters.replaceState (tree);
    currentProgram = juce::isPositiveAndBelow (program, (int) spec.presets.size()) ? program : 0;
    userPresetName = userPreset;
    viewState = view.isValid() ? view.createCopy() : juce::ValueTree ("HW_VIEW");
    midiLearn.restoreFromState();
    history.clear();
}

} // namespace brisko::hw
