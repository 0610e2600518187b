/*
 * Holds one process-wide update-checker factory; make calls it when set and otherwise returns
 * null.
 */
#include "HwUpdateHook.h"

namespace brisko::hw
{

namespace
{
    UpdateHook::Factory& installedFactory()
    {
        // Created on first use, so setFactory works during static initialisation.
        static UpdateHook::Factory factory;
        return factory;
    }
}

void UpdateHook::setFactory (Factory factory)
{
    installedFactory() = std::move (factory);
}

std::unique_ptr<UpdateHook> UpdateHook::make (const ProductInfo& info, juce::Component& host,
                                              juce::LookAndFeel& lookAndFeel)
{
    const auto& factory = installedFactory();
    return factory ? factory (info, host, lookAndFeel) : nullptr;
}

} // namespace brisko::hw
