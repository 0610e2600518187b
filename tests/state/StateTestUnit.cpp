/*
 * Builds the small unit shared by the state tests and wraps the processor calls those tests
 * repeat. makeStateUnit defines four parameters, five programs and a port that scales audio by its
 * first value. The helpers move parameters with or without a change gesture, save and restore the
 * host state blob, and convert that blob to and from XML. PrintTo lets googletest print Snapshot
 * contents when an equality check fails.
 */
#include "StateTestUnit.h"

namespace brisko::hw
{
// googletest finds this through argument-dependent lookup, so it sits in brisko::hw beside
// Snapshot; values print with nine decimal places so nearly equal floats show as different.
void PrintTo (const Snapshot& snapshot, std::ostream* os)
{
    *os << "{ \"" << snapshot.tag << "\":";

    for (const auto v : snapshot.values)
        *os << " " << juce::String (v, 9);

    *os << " }";
}
} // namespace brisko::hw

namespace brisko::test
{

namespace
{
class ScalingPort : public hw::Port
{
public:
    void prepare (double, int) override {}
    void reconfigure (double, int) override {}
    // The gain is twice the first value of the array and is applied to both channels in process.
    void apply (const float* v) override { gain = v[0] * 2.0f; }
    void stop() override {}
    void setReference (bool) override {}
    bool isReference() const override { return false; }

    void process (float* left, float* right, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            left[i] *= gain;
            right[i] *= gain;
        }
    }

private:
    float gain = 1.0f;
};

// Each spec uses its id as its display name; kind and choices keep ParamSpec's own values unless
// the caller sets them.
hw::ParamSpec continuous (const char* id, float min, float max, float def)
{
    hw::ParamSpec p;
    p.id = id;
    p.name = id;
    p.min = min;
    p.max = max;
    p.defaultValue = def;
    return p;
}
} // namespace

hw::UnitSpec makeStateUnit()
{
    hw::UnitSpec unit;
    unit.info.id = "StateUnit";
    unit.info.model = "SU-1";
    unit.info.fullName = "SU-1 State Unit";

    // mode spans 0..2 so that each of the three choices sits on a whole number; program 4's mode 2
    // is the last choice.
    auto mode = continuous ("mode", 0.0f, 2.0f, 0.0f);
    mode.kind = hw::ParamKind::Choice;
    mode.choices = { "A", "B", "C" };

    auto power = continuous ("power", 0.0f, 1.0f, 1.0f);
    power.kind = hw::ParamKind::Toggle;

    unit.params = { continuous ("gain", 0.0f, 2.0f, 1.0f), continuous ("trim", -24.0f, 0.0f, 0.0f), mode, power };
    // Programs list only the values they change.
    unit.presets = {
        { "Init", {} },
        { "Drums / Punch", { { "gain", 1.5f }, { "mode", 1.0f } } },
        { "Vocals / Air", { { "gain", 0.5f }, { "trim", -6.0f }, { "power", 0.0f } } },
        { "Soft", { { "gain", 0.25f } } },
        { "Drums / Room", { { "trim", -12.0f }, { "mode", 2.0f } } },
    };
    unit.makePort = [] { return std::make_unique<ScalingPort>(); };
    return unit;
}

std::unique_ptr<hw::Processor> makeStateProcessor()
{
    return std::make_unique<hw::Processor> (makeStateUnit());
}

juce::RangedAudioParameter& param (hw::Processor& p, const juce::String& id)
{
    // Tests call this with ids the unit defines, plus "bypass".
    auto* found = p.parameter (id);
    jassert (found != nullptr);
    return *found;
}

void drag (hw::Processor& p, const juce::String& id, float normalised)
{
    auto& a = param (p, id);
    // The begin and end calls around the change are what the undo history treats as one gesture;
    // automate leaves them out.
    a.beginChangeGesture();
    a.setValueNotifyingHost (normalised);
    a.endChangeGesture();
}

void automate (hw::Processor& p, const juce::String& id, float normalised)
{
    param (p, id).setValueNotifyingHost (normalised);
}

juce::MemoryBlock saveState (hw::Processor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void loadState (hw::Processor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

std::unique_ptr<juce::XmlElement> stateXml (hw::Processor& p)
{
    const auto block = saveState (p);
    // getXmlFromBinary returns null when the blob is not JUCE's binary XML form, which the callers
    // assert against.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blobFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;

    // Text that fails to parse yields an empty block.
    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return block;
}

} // namespace brisko::test
