#pragma once

#include "HwLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace brisko::hw
{

/** The key row across the top of the editor: wordmark, model code and name, and fourteen
    drawn keys. It knows nothing of the processor: what it shows comes from the callbacks the
    editor installs, and a press only reports the key's name. Geometry is in base pixels (the
    row lives inside the editor's scaled content). Message thread only.
*/
class MenuBar : public juce::Component,
                public juce::TooltipClient
{
public:
    /** One key: its name, tooltip and bounds (empty when not shown). */
    struct Key
    {
        juce::String name;
        juce::String tooltip;
        juce::Rectangle<float> bounds;
    };

    MenuBar (const LookAndFeel& lookAndFeel, juce::Image wordmark, const juce::String& modelCode);
    ~MenuBar() override;

    /** The fourteen key names in row order. */
    static juce::StringArray keyNames();

    /** A key's bounds, or an empty rectangle for an unknown name. */
    juce::Rectangle<float> keyArea (const juce::String& name) const;

    /** The first shown key containing the point (left and top edges inclusive), or empty. */
    juce::String keyAt (juce::Point<float> point) const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

    //==============================================================================
    std::function<void (const juce::String&)> onKey;
    std::function<juce::String()> presetName;
    std::function<int()> compareSlot;
    std::function<bool()> canUndo, canRedo;
    std::function<juce::String()> bannerText;
    std::function<bool()> learnActive;
    std::function<bool()> displayShown;

    /** When false the VIEW key is not shown and takes no room. */
    bool hasDisplay = true;

    /** The small caption under the model code. */
    juce::String productName;

    const LookAndFeel& lookAndFeel;
    juce::Image wordmark;
    juce::String modelCode;
    std::array<Key, 14> keys;
    juce::Rectangle<float> wordmarkArea, titleArea;
    juce::String hoverKey;

    /** A key as a focusable, accessible button: Tab reaches it, Return or Space presses it.
        It lets mouse events through to the row.
    */
    class KeyButton : public juce::Component
    {
    public:
        KeyButton (MenuBar& bar, const Key& key);
        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        /** Reports the key to the editor, as a click would. */
        void trigger();

        MenuBar& bar;
        const juce::String name;
    };

    /** The focusable stand-ins of the keys, in row order. */
    std::vector<std::unique_ptr<KeyButton>> buttons;

private:
    Key* find (const juce::String& name);
    void paintTitle (juce::Graphics&);
    void paintPresetWindow (juce::Graphics&, const Key&);
    void paintKey (juce::Graphics&, const Key&);
    void paintIcon (juce::Graphics&, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};

} // namespace brisko::hw
