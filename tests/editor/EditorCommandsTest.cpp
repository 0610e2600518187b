/*
 * Exercises the editor's menus and command handling against a fixture that collects alerts, file
 * choosers and popup menus in lists. Menus are built with buildMainMenu, buildSettingsMenu and
 * learnMenuFor and flattened with itemsOf. Items are then chosen by id through chooseMainItem,
 * chooseSettingsItem and chooseLearnItem, so the ids form the link between building a menu and
 * acting on it. Recorded chooser and menu callbacks are invoked by hand, including after the
 * editor is reset, to show that late results are dropped. Further tests cover undo shortcuts,
 * Escape during MIDI learn, the update hook factory, the platform opener's error reports, and the
 * text of labels and tooltips.
 */
#include "EditorTestSupport.h"

#include <HwParameterLayout.h>
#include <HwPresetFile.h>

using namespace editortest;

namespace
{

using EditorCommands = EditorFixture;

// Builds the test unit with five presets named as "Category / Name". Init and Flat have no
// category and stay at the top level, while the others group into Drums and Vocals. Program ids
// are the preset index plus one, so Punch is 2 and Snap is 4.
UnitSpec unitWithCategories()
{
    auto unit = hwvelmeq::makeUnit();
    unit.presets = { { "Init", {} }, { "Drums / Punch", { { "band40", 4.0f } } }, { "Vocals / Air", { { "airGain", 3.0f } } },
                     { "Drums / Snap", { { "band2k5", 2.0f } } }, { "Flat", {} } };
    return unit;
}

struct CategoryMenus : EditorFixture
{
    // Passes the categorised unit to the fixture's constructor, so the editor is built around
    // these presets.
    CategoryMenus() : EditorFixture (unitWithCategories()) {}
};

const juce::ModifierKeys command { juce::ModifierKeys::commandModifier };
const juce::ModifierKeys commandShift { juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys commandAlt { juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier };

// Suffix appended to item texts such as save, load, update check, notices and about. It is built
// from UTF-8 bytes so the text comparisons match exactly.
const juce::String dots = juce::String::fromUTF8 ("\xe2\x80\xa6");

} // namespace

//==============================================================================
TEST_F (EditorCommands, MainMenuItemsIdentifiersAndStates)
{
    const auto items = itemsOf (editor->buildMainMenu (true));
    std::vector<std::pair<int, juce::String>> seen;

    // Separators are reduced to id 0 and "---" so a whole menu compares as one vector. The User
    // submenu parent also shows id 0.
    for (const auto& i : items)
        seen.emplace_back (i.separator ? 0 : i.id, i.separator ? juce::String ("---") : i.text);

    // Factory programs take ids from 1 and the editor's commands use 20001 to 20008, which keeps
    // them apart from each other and from the user preset ids that start at 10000.
    const std::vector<std::pair<int, juce::String>> expected {
        { 1, "Init" }, { 0, "---" }, { 0, "User" }, { 0, "---" }, { 20001, "Reset to default" },
        { 20002, "Save preset" + dots }, { 20003, "Load preset" + dots }, { 20004, "Open presets folder" },
        { 0, "---" }, { 20005, "MIDI Learn" }, { 20006, "Clear all MIDI mappings" }, { 0, "---" },
        { 20007, "Check for updates" + dots }, { 20008, "Manual" }
    };
    EXPECT_EQ (seen, expected);

    EXPECT_TRUE (findItem (items, "Init")->ticked);
    EXPECT_FALSE (findItem (items, "MIDI Learn")->ticked);
    // With no mappings the clear item is disabled. The Manual item is enabled only when the unit
    // has a manual URL.
    EXPECT_FALSE (findItem (items, "Clear all MIDI mappings")->enabled);
    EXPECT_EQ (findItem (items, "Manual")->enabled, processor->unit().info.manualUrl.isNotEmpty());

    // An empty user folder gives one disabled placeholder with id -1, which matches none of the id
    // ranges above.
    const auto user = itemsOf (*findItem (items, "User")->subMenu);
    ASSERT_EQ (user.size(), 1u);
    EXPECT_EQ (user[0].text, "No saved presets yet");
    EXPECT_EQ (user[0].id, -1);
    EXPECT_FALSE (user[0].enabled);

    // The PRESET key's menu stops after the user presets.
    const auto presets = itemsOf (editor->buildMainMenu (false));
    EXPECT_EQ (presets.back().text, "User");

    // Turning on learn mode ticks the MIDI Learn item the next time the menu is built.
    processor->getMidiLearn().setLearnMode (true);
    const auto learning = itemsOf (editor->buildMainMenu (true));
    EXPECT_TRUE (findItem (learning, "MIDI Learn")->ticked);
}

TEST_F (CategoryMenus, CategoriesBecomeSubmenusAndAUserPresetUnticksPrograms)
{
    const auto items = itemsOf (editor->buildMainMenu (false));
    // Uncategorised programs Init and Flat come first in preset order, then a separator, then one
    // submenu per category.
    ASSERT_GE (items.size(), 6u);
    EXPECT_EQ (items[0].text, "Init");
    EXPECT_EQ (items[1].text, "Flat");
    EXPECT_TRUE (items[2].separator);
    EXPECT_EQ (items[3].text, "Drums");
    EXPECT_EQ (items[4].text, "Vocals");

    const auto drums = itemsOf (*items[3].subMenu);
    ASSERT_EQ (drums.size(), 2u);
    EXPECT_EQ (drums[0].text, "Punch");
    EXPECT_EQ (drums[0].id, 2);
    EXPECT_EQ (drums[1].text, "Snap");
    EXPECT_EQ (drums[1].id, 4);

    // Id 2 is Punch, and choosing it selects program 1, one less than its id.
    editor->chooseMainItem (2);
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    // After the choice, the first item of the Drums submenu, Punch, is ticked.
    EXPECT_TRUE (itemsOf (*itemsOf (editor->buildMainMenu (false))[3].subMenu)[0].ticked);

    // A user preset loaded: no factory item is ticked, not even the current program.
    ASSERT_TRUE (editor->savePresetFile (PresetFile::ensureDefaultFolder (processor->unit().info).getChildFile ("Mine.hwvelmeqpreset")));
    ASSERT_EQ (processor->getUserPresetName(), "Mine");
    const auto after = itemsOf (editor->buildMainMenu (false));
    EXPECT_FALSE (itemsOf (*after[3].subMenu)[0].ticked);
    // While a user preset is loaded, factory programs are unticked, including Init at the top
    // level.
    EXPECT_FALSE (after[0].ticked);

    const auto user = itemsOf (*findItem (after, "User")->subMenu);
    ASSERT_EQ (user.size(), 1u);
    // User preset ids start at 10000, and the loaded preset is ticked in the User submenu.
    EXPECT_EQ (user[0].id, 10000);
    EXPECT_EQ (user[0].text, "Mine");
    EXPECT_TRUE (user[0].ticked);
}

TEST_F (EditorCommands, UserPresetsAreListedByPathAndLoadedByIdentifier)
{
    const auto folder = PresetFile::ensureDefaultFolder (processor->unit().info);
    turn ("band40", 0.9f);
    ASSERT_TRUE (editor->savePresetFile (folder.getChildFile ("b.hwvelmeqpreset")));
    turn ("band40", 0.1f);
    ASSERT_TRUE (editor->savePresetFile (folder.getChildFile ("a.hwvelmeqpreset")));
    // This file does not have the preset extension, so the User submenu leaves it out.
    folder.getChildFile ("notes.txt").replaceWithText ("not a preset");

    const auto user = itemsOf (*findItem (itemsOf (editor->buildMainMenu (true)), "User")->subMenu);
    ASSERT_EQ (user.size(), 2u);
    // Entries are sorted by name, so a comes before b even though b was saved first.
    EXPECT_EQ (user[0].text, "a");
    EXPECT_EQ (user[1].text, "b");

    // 10001 is 10000 plus the index of b in that sorted list. Loading it restores the 0.9 that b
    // was saved with.
    editor->chooseMainItem (10001);
    EXPECT_NEAR (param ("band40").getValue(), 0.9f, 0.06f);
    EXPECT_EQ (processor->getUserPresetName(), "b");

    // A stale index does nothing.
    editor->chooseMainItem (10007);
    EXPECT_EQ (processor->getUserPresetName(), "b");
    EXPECT_TRUE (alerts.empty());
}

TEST_F (EditorCommands, FailedSaveAndLoadSayWhichOperationFailed)
{
    // A plain file occupies the path that the save below would need as a folder, so nothing can be
    // written beneath it.
    const auto blocker = home.root.getChildFile ("plain-file");
    blocker.replaceWithText ("x");

    EXPECT_FALSE (editor->savePresetFile (blocker.getChildFile ("x.hwvelmeqpreset")));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, "The preset was not saved");
    // The second part of the alert carries the reason, which must not be empty.
    EXPECT_FALSE (alerts[0].second.isEmpty());

    const auto before = param ("band40").getValue();
    // Loading a file that does not exist raises its own alert and leaves the parameters untouched.
    EXPECT_FALSE (editor->loadPresetFile (home.root.getChildFile ("missing.hwvelmeqpreset")));
    ASSERT_EQ (alerts.size(), 2u);
    EXPECT_EQ (alerts[1].first, "The preset was not loaded");
    EXPECT_FLOAT_EQ (param ("band40").getValue(), before);
}

TEST_F (EditorCommands, FileChoosersStartInThePresetFolderAndIgnoreCancel)
{
    const auto& info = processor->unit().info;
    editor->keyClicked ("SAVE");
    editor->chooseMainItem (20003);
    // The SAVE key and the load command each open one chooser, recorded in that order.
    ASSERT_EQ (choosers.size(), 2u);

    EXPECT_EQ (choosers[0].title, "Save preset");
    EXPECT_EQ (choosers[0].patterns, "*" + info.presetExtension);
    EXPECT_TRUE (choosers[0].flags & juce::FileBrowserComponent::saveMode);
    EXPECT_TRUE (choosers[0].flags & juce::FileBrowserComponent::warnAboutOverwriting);
    // The save chooser starts at a file in the default preset folder with the unit's preset
    // extension, and the folder exists by then.
    EXPECT_EQ (choosers[0].initial.getParentDirectory(), PresetFile::defaultFolder (info));
    EXPECT_EQ (choosers[0].initial.getFileExtension(), info.presetExtension);
    EXPECT_TRUE (PresetFile::defaultFolder (info).isDirectory());

    EXPECT_EQ (choosers[1].title, "Load preset");
    EXPECT_TRUE (choosers[1].flags & juce::FileBrowserComponent::openMode);
    // The load chooser starts at the folder itself rather than at a file.
    EXPECT_EQ (choosers[1].initial, PresetFile::defaultFolder (info));

    // Cancelled: nothing happens. Chosen: the file is written.
    chooserCallbacks[0] (juce::File());
    // The empty File passed just above is how a cancelled chooser reports, and no file appears in
    // the folder.
    EXPECT_TRUE (PresetFile::defaultFolder (info).findChildFiles (juce::File::findFiles, false).isEmpty());
    // Passing the suggested file as the result writes the preset there.
    chooserCallbacks[0] (choosers[0].initial);
    EXPECT_TRUE (choosers[0].initial.existsAsFile());

    // After the editor is gone a late result is dropped.
    const auto late = choosers[0].initial.getSiblingFile ("late" + info.presetExtension);
    // The callback is still held after the editor is reset, which checks that it does nothing once
    // the editor is gone.
    editor.reset();
    chooserCallbacks[0] (late);
    EXPECT_FALSE (late.exists());
}

//==============================================================================
TEST_F (EditorCommands, UndoAndRedoShortcuts)
{
    auto& band = param ("band40");
    const auto start = band.getValue();
    turn ("band40", 0.9f);

    const auto press = [this] (int key, juce::ModifierKeys mods) { return editor->keyPressed (juce::KeyPress (key, mods, 0)); };

    // Command+Z undoes the turn, back to the start value.
    EXPECT_TRUE (press ('z', command));
    EXPECT_FLOAT_EQ (band.getValue(), start);
    // Shift makes the key code upper case, so Command+Shift+Z arrives as 'Z' and redoes.
    EXPECT_TRUE (press ('Z', commandShift));
    EXPECT_FLOAT_EQ (band.getValue(), 0.9f);
    EXPECT_TRUE (press ('z', command));
    // Command+Y is a second redo shortcut, so the undo just before it is redone back to 0.9.
    EXPECT_TRUE (press ('y', command));
    EXPECT_FLOAT_EQ (band.getValue(), 0.9f);

    // Command+Shift+Y and Command+Alt+Z do nothing and are passed on.
    EXPECT_TRUE (press ('z', command));
    EXPECT_FALSE (press ('y', commandShift));
    EXPECT_FALSE (press ('z', commandAlt));
    // A bare z is not a shortcut. After these four presses the value is back at the start, set by
    // the single undo just before them.
    EXPECT_FALSE (press ('z', {}));
    EXPECT_FLOAT_EQ (band.getValue(), start);
}

TEST_F (EditorCommands, EscapeIsTakenOnlyDuringMidiLearn)
{
    auto& learn = processor->getMidiLearn();
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    // With learn mode off and nothing armed, Escape is not taken and is passed on.
    EXPECT_FALSE (editor->keyPressed (escape));

    learn.setLearnMode (true);
    learn.armFor ("sub");
    // One Escape ends learn mode and also disarms the pending control.
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (learn.learnMode);
    EXPECT_EQ (learn.state, MidiLearn::idle);

    learn.armFor ("sub");   // armed from a control's menu, learn mode off
    // An armed control is cancelled even with learn mode off. A second Escape then finds nothing
    // to cancel and is passed on.
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_EQ (learn.state, MidiLearn::idle);
    EXPECT_FALSE (editor->keyPressed (escape));
}

TEST_F (EditorCommands, KeysActOnTheProcessor)
{
    editor->keyClicked ("B");
    EXPECT_EQ (processor->getEditedSlot(), 1);
    editor->keyClicked ("A");
    EXPECT_EQ (processor->getEditedSlot(), 0);

    turn ("band40", 0.7f);
    editor->keyClicked ("COPY");
    // Switching to B after COPY keeps band40 at 0.7, so COPY carried slot A's settings into B.
    editor->keyClicked ("B");
    EXPECT_FLOAT_EQ (param ("band40").getValue(), 0.7f);

    editor->keyClicked ("MENU");
    editor->keyClicked ("PRESET");
    editor->keyClicked ("MIDI");
    editor->keyClicked ("SETTINGS");
    // Each of these four keys opens a popup, which the fixture records along with its callback.
    ASSERT_EQ (menus.size(), 4u);
    // MENU shows the full main menu, ending in Manual, while PRESET shows the short one, ending in
    // User.
    EXPECT_EQ (itemsOf (menus[0]).back().text, "Manual");
    EXPECT_EQ (itemsOf (menus[1]).back().text, "User");
    EXPECT_EQ (itemsOf (menus[2])[0].text, "MIDI Learn");
    EXPECT_EQ (itemsOf (menus[3])[0].text, "Window size");

    // The MIDI menu's learn item switches learn mode.
    menuCallbacks[2] (3);
    // Id 3 in the MIDI menu is the learn item, and choosing it turned learn mode on.
    EXPECT_TRUE (processor->getMidiLearn().learnMode);
    // 0 is the result of a dismissed popup and leaves learn mode as it was.
    menuCallbacks[2] (0);
    EXPECT_TRUE (processor->getMidiLearn().learnMode);

    // A key name the editor does not know is ignored.
    editor->keyClicked ("NOT A KEY");
    editor->keyClicked ("VIEW");   // nothing to show: stays closed
    EXPECT_FALSE (editor->isDisplayOpen());
}

TEST_F (EditorCommands, AStaleMenuCallbackAfterTheEditorIsGoneDoesNothing)
{
    editor->keyClicked ("MENU");
    ASSERT_EQ (menuCallbacks.size(), 1u);
    const auto before = param ("band40").getValue();
    turn ("band40", 0.9f);
    editor.reset();
    // Id 20001 would reset the parameters to default. With the editor gone, band40 keeps the 0.9
    // turn.
    menuCallbacks[0] (20001);   // reset to default, had the editor been there
    EXPECT_FLOAT_EQ (param ("band40").getValue(), 0.9f);
    // The start value differs from 0.9, so a reset would have been visible.
    EXPECT_NE (before, 0.9f);
}

TEST_F (EditorCommands, SettingsMenuSizesTicksAndAbout)
{
    const auto items = itemsOf (editor->buildSettingsMenu());
    const auto sizes = itemsOf (*findItem (items, "Window size")->subMenu);
    ASSERT_EQ (sizes.size(), 5u);
    // Size ids are 100 plus the percentage, from 175 for 75 % to 300 for 200 %. The 100 % entry is
    // ticked at the base size.
    const int ids[] { 175, 200, 225, 250, 300 };
    const char* texts[] { "75 %", "100 %", "125 %", "150 %", "200 %" };

    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (sizes[i].id, ids[i]);
        EXPECT_EQ (sizes[i].text, texts[i]);
        EXPECT_EQ (sizes[i].ticked, i == 1);
    }

    const auto* show = findItem (items, "Show displays and advanced");
    EXPECT_EQ (show->id, 4);
    EXPECT_TRUE (show->enabled);
    EXPECT_TRUE (show->ticked);
    EXPECT_NE (findItem (items, "MIDI"), nullptr);
    EXPECT_TRUE (findItem (items, "MIDI")->header);
    EXPECT_NE (findItem (items, "Third-party notices" + dots), nullptr);
    EXPECT_EQ (findItem (items, "About BK-T2" + dots)->id, 1);
    EXPECT_FALSE (findItem (items, "Version " + processor->unit().info.version)->enabled);

    // 75 % of the 1200 by 760 base gives 900 by 570, and the 75 % entry then becomes the ticked
    // one.
    editor->chooseSettingsItem (175);
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 570);
    EXPECT_TRUE (itemsOf (*findItem (itemsOf (editor->buildSettingsMenu()), "Window size")->subMenu)[0].ticked);
    // 200 % of the 1200 base width gives 2400.
    editor->chooseSettingsItem (300);
    EXPECT_EQ (editor->getWidth(), 2400);
    editor->chooseSettingsItem (200);
    // Choosing the current size a second time leaves 1200 by 760.
    editor->chooseSettingsItem (200);
    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 760);
    // 99 is not a settings id and is ignored.
    editor->chooseSettingsItem (99);
    EXPECT_EQ (editor->getWidth(), 1200);

    // The display item toggles the pane and its tick follows.
    editor->chooseSettingsItem (4);
    // Id 4 closed the open pane and clears its tick. Choosing it again reopens the pane, and the
    // width stays 1200 both ways.
    EXPECT_FALSE (editor->isDisplayOpen());
    EXPECT_FALSE (findItem (itemsOf (editor->buildSettingsMenu()), "Show displays and advanced")->ticked);
    editor->chooseSettingsItem (4);
    EXPECT_TRUE (editor->isDisplayOpen());
    EXPECT_EQ (editor->getWidth(), 1200);

    // Id 1 shows the about text as an alert that carries the unit's version.
    editor->chooseSettingsItem (1);
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, "BK-T2");
    EXPECT_EQ (alerts[0].second, "Version " + processor->unit().info.version + "\nBrisko\nbrisko.audio");
}

TEST_F (EditorCommands, UpdateCheckReachesTheInstalledChecker)
{
    // With no update hook installed, choosing the command reports that the check did not run.
    editor->chooseMainItem (20007);
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, "The update check did not run");

    struct CountingChecker : UpdateHook
    {
        explicit CountingChecker (int& c) : count (c) {}
        void checkNow() override { ++count; }
        int& count;
    };

    int checks = 0;
    juce::Component* cardHost = nullptr;
    // The factory is given the unit's product info and the editor as host, and returns a checker
    // that counts its calls.
    UpdateHook::setFactory ([&] (const ProductInfo& info, juce::Component& host, juce::LookAndFeel&) -> std::unique_ptr<UpdateHook>
    {
        EXPECT_EQ (info.model, "BK-T2");
        cardHost = &host;
        return std::make_unique<CountingChecker> (checks);
    });
    // The hook is made while the editor is built, so the editor is rebuilt while the factory is
    // set. Clearing the factory afterwards keeps it out of later editors.
    editor.reset();
    makeEditor();
    UpdateHook::setFactory (nullptr);
    EXPECT_EQ (cardHost, editor.get());

    editor->chooseMainItem (20007);
    // With a hook installed, the command calls checkNow once and raises no new alert.
    EXPECT_EQ (checks, 1);
    EXPECT_EQ (alerts.size(), 1u);
}

TEST_F (EditorCommands, OpeningFailuresAreReportedWithoutBlocking)
{
    Platform platform;
    juce::String failure = "unset";
    // Launching a program that does not exist reports through the callback instead of blocking.
    // The loop therefore pumps messages until the callback fires or 5 seconds pass.
    platform.launch ({ "/nonexistent/brisko-opener", "x" }, [&] (const juce::String& f) { failure = f; });
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (failure == "unset" && juce::Time::getMillisecondCounter() < deadline)
        pump (20);

    EXPECT_FALSE (failure.isEmpty());
    EXPECT_NE (failure, "unset");
    // No launch is left pending once its failure has been reported.
    EXPECT_EQ (platform.pendingCount(), 0);

    // A missing folder is reported at once; it is checked here without pumping.
    platform.openFolder (home.root.getChildFile ("absent"), [&] (const juce::String& f) { failure = f; });
    EXPECT_TRUE (failure.contains ("does not exist"));
    // A file URL is refused as not a web page.
    platform.openUrl (juce::URL ("file:///etc/passwd"), [&] (const juce::String& f) { failure = f; });
    EXPECT_TRUE (failure.contains ("not a web page"));
}

//==============================================================================
TEST_F (EditorCommands, LearnMenuPerControl)
{
    const auto* spec = editor->layout.find ("k40");
    ASSERT_NE (spec, nullptr);

    auto items = itemsOf (editor->learnMenuFor (*spec));
    // Five items: a header with the control's label, MIDI Learn with id 1, a disabled mapping
    // line, and a disabled item at index 4 that becomes enabled once a mapping exists.
    ASSERT_EQ (items.size(), 5u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, editor->labelFor (*spec));
    EXPECT_EQ (items[1].id, 1);
    EXPECT_EQ (items[1].text, "MIDI Learn");
    EXPECT_EQ (items[2].text, "No MIDI controller mapped");
    EXPECT_FALSE (items[2].enabled);
    EXPECT_FALSE (items[4].enabled);

    // Id 1 arms learning for the control's parameter. The menu then offers a cancel item with id 4
    // in the same position.
    editor->chooseLearnItem (*spec, 1);
    auto& learn = processor->getMidiLearn();
    EXPECT_EQ (learn.armedId, spec->param);
    EXPECT_EQ (itemsOf (editor->learnMenuFor (*spec))[1].text, "Cancel MIDI Learn");
    EXPECT_EQ (itemsOf (editor->learnMenuFor (*spec))[1].id, 4);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 74, 1), 0);
    // A controller change, CC 74 on channel 2, is fed in. The mapping shows in the menu only after
    // the timer callback runs.
    learn.processMidi (midi);
    learn.timerCallback();
    items = itemsOf (editor->learnMenuFor (*spec));
    EXPECT_EQ (items[2].text, "Forget CC 74 (channel 2)");
    EXPECT_TRUE (items[2].enabled);
    EXPECT_TRUE (items[4].enabled);

    // Id 2 forgets the mapping, leaving no mappings at all.
    editor->chooseLearnItem (*spec, 2);
    EXPECT_TRUE (learn.mappings.empty());

    // A control bound to nothing has no menu, and showing it shows nothing.
    ControlSpec loose;
    loose.id = "screw";
    // A control with no param gets an empty menu, and showLearnMenu records no popup for it, while
    // a bound control records one.
    EXPECT_EQ (editor->learnMenuFor (loose).getNumItems(), 0);
    editor->showLearnMenu (loose);
    EXPECT_TRUE (menus.empty());
    editor->showLearnMenu (*spec);
    EXPECT_EQ (menus.size(), 1u);
}

TEST_F (EditorCommands, LabelsAndTooltips)
{
    ControlSpec c;
    c.id = "thing";
    // With neither a param nor a label, both the label and the tooltip fall back to the id.
    EXPECT_EQ (editor->labelFor (c), "thing");
    EXPECT_EQ (editor->tooltipFor (c), "thing");
    c.param = "band40";
    // With a param but no label, the parameter's name is used, capped at 64 characters.
    EXPECT_EQ (editor->labelFor (c), param ("band40").getName (64));
    c.label = "40";
    EXPECT_EQ (editor->labelFor (c), "40");

    const auto* spec = processor->paramSpec ("band40");
    const auto tip = editor->tooltipFor (c);
    // The tooltip starts with the label and the current value text. It then gives the range from
    // min to max and the default after "Double-click for".
    EXPECT_TRUE (tip.startsWith ("40: " + param ("band40").getCurrentValueAsText())) << tip;
    EXPECT_TRUE (tip.contains (formatValue (*spec, spec->min) + juce::String::fromUTF8 (" \xe2\x80\x93 ") + formatValue (*spec, spec->max)
                               + ". Double-click for " + formatValue (*spec, spec->defaultValue) + "."))
        << tip;

    c.param = "airBand";
    c.label = "Air";
    const auto* air = processor->paramSpec ("airBand");
    // For choice parameters, the tooltip ends with the choices joined by " / ".
    EXPECT_TRUE (editor->tooltipFor (c).endsWith ("\n" + air->choices.joinIntoString (" / ") + "."));

    c.param = bypassId;
    c.label = "In/Out";
    // Bypass reads inverted: a value of 0 shows On, and 1 shows Off (bypassed).
    EXPECT_EQ (editor->tooltipFor (c), "In/Out: On\nSwitches the unit in and out.");
    param (bypassId).setValueNotifyingHost (1.0f);
    EXPECT_EQ (editor->tooltipFor (c), "In/Out: Off (bypassed)\nSwitches the unit in and out.");

    c.param = "view:meterMode";
    c.label = "Meter";
    c.labels = { "VU", "PPM" };
    // A view property takes its text from labels by index. Index 5 has no label, so the tooltip is
    // the label alone.
    EXPECT_EQ (editor->tooltipFor (c), "Meter: VU");
    processor->setViewProperty ("meterMode", 1);
    EXPECT_EQ (editor->tooltipFor (c), "Meter: PPM");
    processor->setViewProperty ("meterMode", 5);
    EXPECT_EQ (editor->tooltipFor (c), "Meter");
}
