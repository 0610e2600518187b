// Feeds arbitrary bytes to the plug-in's state restore, as a host with a damaged project would.
// It must never crash, never leave a value outside 0..1, and whatever it took must survive the
// next save and restore unchanged.
#include <HwProcessor.h>
#include <Unit.h>

#include <cmath>

namespace
{
bool usable (float v)
{
    return std::isfinite (v) && v >= 0.0f && v <= 1.0f;
}

/** Same setting as far as the model and the host can tell: switches count as on or off. */
bool sameSetting (brisko::hw::Processor& a, brisko::hw::Processor& b)
{
    const auto& pa = a.getParameters();
    const auto& pb = b.getParameters();

    for (int i = 0; i < pa.size(); ++i)
    {
        const auto va = pa[i]->getValue(), vb = pb[i]->getValue();

        if (pa[i]->isBoolean() ? (va >= 0.5f) != (vb >= 0.5f) : va != vb)
            return false;
    }

    return a.presetTag() == b.presetTag() && a.getEditedSlot() == b.getEditedSlot() && a.getOtherSlot() == b.getOtherSlot();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Made once and never destroyed: JUCE's shutdown must not race the exit handlers.
    static auto* messageManager = juce::MessageManager::getInstance();
    static auto& processor = *new brisko::hw::Processor (hwvelmeq::makeUnit());
    static auto& copy = *new brisko::hw::Processor (hwvelmeq::makeUnit());
    juce::ignoreUnused (messageManager);

    // The header alone decides nothing: the first byte says whether the rest goes in as it is
    // or behind a valid header (odd: wrapped, so "!" starts a readable seed). One restore per
    // execution keeps executions cheap.
    if (size == 0)
        return 0;

    juce::MemoryBlock blob;
    const auto wrap = (data[0] & 1) != 0;
    ++data;
    --size;

    if (wrap)
    {
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (data, size);
        out.writeByte (0);
    }
    else
    {
        blob.replaceAll (data, size);
    }

    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    for (auto* p : processor.getParameters())
        if (! usable (p->getValue()))
            __builtin_trap();

    for (const auto v : processor.getOtherSlot().values)
        if (! usable (v))
            __builtin_trap();

    // copy holds the last setting that went through a save and a restore; most inputs change
    // nothing, and one that leaves the same setting has nothing new to round-trip.
    if (sameSetting (processor, copy))
        return 0;

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    copy.setStateInformation (saved.getData(), (int) saved.getSize());

    if (! sameSetting (processor, copy))
        __builtin_trap();

    return 0;
}
