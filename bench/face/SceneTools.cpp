/*
 * Helpers shared by the scenes: parameters are set from user-facing units through each parameter's
 * own range, and pictures are written as PNG.
 */
#include "SceneTools.h"

namespace facebench
{

void setInOwnUnits (brisko::hw::Processor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void setInOwnUnits (brisko::hw::Processor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        setInOwnUnits (processor, id, value);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The file is deleted first, since FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace facebench
