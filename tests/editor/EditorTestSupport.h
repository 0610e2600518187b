#pragma once

#include <HwEditor.h>
#include <HwProcessor.h>
#include <Unit.h>

#include <TemporaryHome.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace editortest
{

using namespace brisko::hw;

using brisko::test::TemporaryHome;

/** The product with nothing for the analysis pane: no displays, and the level trim given a
    knob on the faceplate (a copy of the SUB knob), so no parameter is left off the panel.
*/
inline UnitSpec unitWithoutPane()
{
    auto unit = hwvelmeq::makeUnit();
    unit.face.displays.clear();
    unit.face.bindings["level_trim"].param = "levelTrim";

    auto json = juce::JSON::parse (unit.face.controlsJson);

    if (auto* controls = json.getProperty ("controls", {}).getArray())
    {
        for (const auto& c : *controls)
        {
            if (c.getProperty ("id", {}).toString() == "ksub")
            {
                auto trim = juce::JSON::parse (juce::JSON::toString (c));
                trim.getDynamicObject()->setProperty ("id", "ktrim");
                trim.getDynamicObject()->setProperty ("param", "level_trim");
                controls->add (trim);
                break;
            }
        }
    }

    unit.face.controlsJson = juce::JSON::toString (json);
    return unit;
}

/** A menu item as the tests compare it. */
struct Item
{
    int id = 0;
    juce::String text;
    bool enabled = true, ticked = false, separator = false, header = false;
    std::shared_ptr<const juce::PopupMenu> subMenu;   ///< a copy, so items outlive their menu
};

/** The top-level items of a menu, in order. */
inline std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.itemID, i.text, i.isEnabled, i.isTicked, i.isSeparator, i.isSectionHeader,
                           i.subMenu != nullptr ? std::make_shared<const juce::PopupMenu> (*i.subMenu) : nullptr });
    }

    return items;
}

/** The first item with this text, or null. */
inline const Item* findItem (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return &i;

    return nullptr;
}

/** A processor and its editor, off the desktop, with alerts, menus and dialogs captured. */
struct EditorFixture : ::testing::Test
{
    TemporaryHome home;
    std::unique_ptr<Processor> processor;
    std::unique_ptr<Editor> editor;

    std::vector<std::pair<juce::String, juce::String>> alerts;
    std::vector<juce::PopupMenu> menus;
    std::vector<std::function<void (int)>> menuCallbacks;
    std::vector<Editor::ChooserRequest> choosers;
    std::vector<std::function<void (const juce::File&)>> chooserCallbacks;

    explicit EditorFixture (UnitSpec unit = hwvelmeq::makeUnit())
        : processor (std::make_unique<Processor> (std::move (unit)))
    {
        makeEditor();
    }

    ~EditorFixture() override
    {
        editor.reset();
        processor.reset();
    }

    void makeEditor()
    {
        editor = std::make_unique<Editor> (*processor);
        editor->alertSink = [this] (const juce::String& t, const juce::String& m) { alerts.emplace_back (t, m); };
        editor->menuSink = [this] (const juce::PopupMenu& m, const juce::PopupMenu::Options&, std::function<void (int)> f)
        {
            menus.push_back (m);
            menuCallbacks.push_back (std::move (f));
        };
        editor->chooserSink = [this] (const Editor::ChooserRequest& r, std::function<void (const juce::File&)> f)
        {
            choosers.push_back (r);
            chooserCallbacks.push_back (std::move (f));
        };
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor->parameter (id); }

    /** A change the undo history records, as a drag would make it. */
    void turn (const juce::String& id, float normalised)
    {
        auto& p = param (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }

    /** Runs the message loop for a while, so posted calls and timers run. */
    static void pump (int ms = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }
};

} // namespace editortest
