#include "UnitResources.h"

#include <HwVelmEqData.h>

namespace hwvelmeq
{

namespace
{
    // Every file the product embeds, by the name callers use.
    constexpr const char* fileNames[] {
        "controls.json", "air_band.png", "art_bg.png", "in_out.png", "inled.png",
        "knob_1.png", "knob_2.png", "knob_3.png", "knob_4.png", "knob_5.png", "knob_6.png",
        "peak.png", "signal.png", "theme.json"
    };
}

const char* data (const juce::String& name, int& size)
{
    size = 0;

    for (auto* fileName : fileNames)
    {
        if (name != fileName)
            continue;

        // Resource names are the file names with '.' turned into '_'.
        const auto resourceName = juce::String (fileName).replaceCharacter ('.', '_');
        const auto* bytes = HwVelmEqData::getNamedResource (resourceName.toRawUTF8(), size);

        if (bytes == nullptr)
            size = 0;

        return bytes;
    }

    return nullptr;
}

juce::Image image (const juce::String& name)
{
    int size = 0;

    if (const auto* bytes = data (name, size); bytes != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (bytes, size);

    return {};
}

} // namespace hwvelmeq
