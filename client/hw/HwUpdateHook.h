#pragma once

#include "HwUnitSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brisko::hw
{

/** What the editor needs of an update checker: start a check. The update module lives above
    the framework, so the plug-in installs a factory for it; without one the editor has none
    and says so when asked to check. Message thread only.
*/
class UpdateHook
{
public:
    virtual ~UpdateHook() = default;

    /** Starts a check, or brings back the card of the one running. */
    virtual void checkNow() = 0;

    /** Makes a checker whose card covers host, drawn with lookAndFeel (which outlives it). */
    using Factory = std::function<std::unique_ptr<UpdateHook> (const ProductInfo&, juce::Component& host,
                                                               juce::LookAndFeel& lookAndFeel)>;

    /** Installs the factory every later editor uses; an empty one removes it. */
    static void setFactory (Factory factory);

    /** A checker from the installed factory, or null when there is none. */
    static std::unique_ptr<UpdateHook> make (const ProductInfo& info, juce::Component& host,
                                             juce::LookAndFeel& lookAndFeel);
};

} // namespace brisko::hw
