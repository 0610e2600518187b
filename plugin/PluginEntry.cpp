#include <HwProcessor.h>
#include <HwUpdateHook.h>
#include <Unit.h>

#include <UpdateChecker.h>

// The update checker lives above the framework; the plug-in hands it to every editor.
namespace
{

struct UpdateCheckerHook : brisko::hw::UpdateHook
{
    UpdateCheckerHook (const brisko::hw::ProductInfo& info, juce::Component& host, juce::LookAndFeel& lookAndFeel)
        : checker (info.id, info.version, host, &lookAndFeel)
    {
    }

    void checkNow() override { checker.checkNow(); }

    brisko::update::UpdateChecker checker;
};

void installUpdateChecker()
{
    brisko::hw::UpdateHook::setFactory ([] (const brisko::hw::ProductInfo& info, juce::Component& host, juce::LookAndFeel& lookAndFeel)
                                        -> std::unique_ptr<brisko::hw::UpdateHook>
    {
        return std::make_unique<UpdateCheckerHook> (info, host, lookAndFeel);
    });
}

} // namespace

// The host's way in: one processor built from the product's description.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Once per process: hosts may build instances on other threads while an editor asks for it.
    [[maybe_unused]] static const bool installed = (installUpdateChecker(), true);
    return new brisko::hw::Processor (hwvelmeq::makeUnit());
}
