/*
 * Turns key-row clicks, keyboard shortcuts, popup menus and file dialogs into calls on the
 * processor, its undo history and its MIDI learn state. Menus are built afresh on each click and
 * shown through showMenuAt, or menuSink when set. chooseMainItem, chooseSettingsItem and
 * chooseLearnItem handle the results, each wrapped in whileAlive, so a result that arrives after
 * the editor is gone is dropped. presetFiles remembers which file each user-preset item stood for
 * between building the menu and the choice. Alerts and dialogs go to alertSink and chooserSink
 * when set, otherwise to JUCE windows opened asynchronously.
 */
#include "HwEditor.h"

#include "HwParameterLayout.h"
#include "HwPresetFile.h"
#include "HwProcessor.h"

namespace brisko::hw
{

namespace
{

// Built once from UTF-8 bytes and reused in menu labels and banners.
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");
const juce::String enDash = juce::String::fromUTF8 (" \xe2\x80\x93 ");
const juce::String leftArrow = juce::String::fromUTF8 (" \xe2\x86\x90 CC ");

// Main menu identifiers.
enum MainItem
{
    // Program items use index + 1, so they stay below 10000. User presets count up from
    // firstUserPreset, and commands start at 20001; chooseMainItem's ranges depend on this split.
    firstUserPreset = 10000,
    resetDefaults = 20001,
    savePreset = 20002,
    loadPreset = 20003,
    openPresetFolder = 20004,
    learnToggle = 20005,
    clearMappings = 20006,
    checkUpdates = 20007,
    manual = 20008
};

// MIDI and settings menu identifiers; window sizes are 100 + the percentage.
enum SettingsItem
{
    about = 1,
    settingsClear = 2,
    settingsLearn = 3,
    toggleDisplay = 4,
    // Size items are 100 + percent, so 125 % is 225; every size lies at or above firstSize, clear
    // of the four commands.
    firstSize = 101
};

// Learn menu identifiers.
enum LearnItem
{
    // Learn items start at 1 because a popup menu dismissed without a choice reports 0.
    learnArm = 1,
    learnForget = 2,
    learnClearAll = 3,
    learnCancel = 4
};

} // namespace

//==============================================================================
std::function<void (int)> Editor::whileAlive (std::function<void (Editor&, int)> f)
{
    // The editor is held through a WeakReference, so a menu or dialog result that arrives after
    // the editor is deleted calls nothing.
    return [weak = juce::WeakReference<Editor> (this), f = std::move (f)] (int result)
    {
        if (auto* editor = weak.get())
            f (*editor, result);
    };
}

void Editor::repaintAll()
{
    menuBar.repaint();
    faceplate->repaint();
    display->repaint();
}

void Editor::openFailed (const juce::String& title, const juce::String& failure)
{
    // An alert appears only when the platform call reported failure text.
    if (failure.isNotEmpty())
        showMessage (title, failure);
}

//==============================================================================
void Editor::keyClicked (const juce::String& name)
{
    auto& history = processor.getHistory();
    // under gives a key's area in menuBar coordinates, where showMenuAt anchors the menu.
    const auto under = [this] (const juce::String& key) { return menuBar.keyArea (key); };

    // MENU shows the full main menu and PRESET only its presets. HELP does nothing when the unit
    // has no manual URL, and an unknown name only repaints.
    if (name == "MENU")
        showMenuAt (buildMainMenu (true), under (name), whileAlive ([] (Editor& e, int id) { e.chooseMainItem (id); }));
    else if (name == "PRESET")
        showMenuAt (buildMainMenu (false), under (name), whileAlive ([] (Editor& e, int id) { e.chooseMainItem (id); }));
    else if (name == "PREV")
        processor.stepPreset (-1);
    else if (name == "NEXT")
        processor.stepPreset (1);
    else if (name == "A")
        processor.selectCompareSlot (0);
    else if (name == "B")
        processor.selectCompareSlot (1);
    else if (name == "COPY")
        processor.copyAToB();
    else if (name == "UNDO")
        history.undo();
    else if (name == "REDO")
        history.redo();
    else if (name == "SAVE")
        launchSaveChooser();
    else if (name == "MIDI")
        showMenuAt (buildMidiMenu(), under (name), whileAlive ([] (Editor& e, int id) { e.chooseSettingsItem (id); }));
    else if (name == "VIEW")
        setDisplayOpen (! isDisplayOpen());
    else if (name == "SETTINGS")
        showMenuAt (buildSettingsMenu(), under (name), whileAlive ([] (Editor& e, int id) { e.chooseSettingsItem (id); }));
    else if (name == "HELP" && processor.unit().info.manualUrl.isNotEmpty())
        platform.openUrl (juce::URL (processor.unit().info.manualUrl),
                          [this] (const juce::String& failure) { openFailed ("The manual was not opened", failure); });

    // Any key can change what the row shows, so it is redrawn after every click, even one that
    // only opens a menu.
    menuBar.repaint();
}

bool Editor::keyPressed (const juce::KeyPress& key)
{
    auto& learn = processor.getMidiLearn();

    // Escape goes back to the host when learn is idle. While learning, it ends learn mode, cancels
    // any armed control and consumes the key.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Escape belongs to the host unless MIDI learn is in progress.
        if (! learn.learnMode && learn.state == MidiLearn::idle)
            return false;

        learn.setLearnMode (false);
        learn.cancel();
        return true;
    }

    const auto mods = key.getModifiers();
    // Lowered so Shift does not change the letter being compared.
    const auto code = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    // Only Command (Control outside macOS) without Alt counts. Cmd-Z undoes, Cmd-Shift-Z and Cmd-Y
    // redo, and Cmd-Shift-Y is passed on to the host.
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    if (code == 'z')
    {
        keyClicked (mods.isShiftDown() ? "REDO" : "UNDO");
        return true;
    }

    if (code == 'y' && ! mods.isShiftDown())
    {
        keyClicked ("REDO");
        return true;
    }

    return false;
}

//==============================================================================
void Editor::showMenuAt (const juce::PopupMenu& menu, juce::Rectangle<float> area, std::function<void (int)> onResult)
{
    // Item height follows the zoom: 28 × 1.5 = 42 pixels at 150 %.
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (&menuBar)
                       .withStandardItemHeight (juce::roundToInt (lookAndFeel.scale * 28.0f));

    // With an empty area the menu keeps the key row as its only target.
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        options = options.withTargetScreenArea (menuBar.localAreaToGlobal (area.getSmallestIntegerContainer()));

    // A copy is shown so the look-and-feel can be set on a menu the caller passed as const.
    auto shown = menu;
    shown.setLookAndFeel (&lookAndFeel);

    if (menuSink)
        menuSink (shown, options, std::move (onResult));
    else
        shown.showMenuAsync (options, std::move (onResult));
}

juce::PopupMenu Editor::buildMainMenu (bool full)
{
    juce::PopupMenu menu;
    const auto& info = processor.unit().info;
    const auto userPreset = processor.getUserPresetName();
    const auto current = processor.getCurrentProgram();

    std::vector<std::pair<juce::String, juce::PopupMenu>> categories;

    // Programs come in getProgramOrder's order. A name without " / " goes in the top level. A name
    // of the form "Drums / Snare Room" becomes "Snare Room" in a "Drums" submenu. Submenus follow
    // the top-level items, in the order in which their first program appears.
    for (const auto index : processor.getProgramOrder())
    {
        const auto name = processor.getProgramName (index);
        // A program is ticked only when no user preset is loaded.
        const auto ticked = userPreset.isEmpty() && index == current;

        if (! name.contains (" / "))
        {
            menu.addItem (index + 1, name, true, ticked);
            continue;
        }

        const auto category = name.upToFirstOccurrenceOf (" / ", false, false);
        auto it = std::find_if (categories.begin(), categories.end(), [&] (const auto& c) { return c.first == category; });

        if (it == categories.end())
            it = categories.insert (categories.end(), { category, juce::PopupMenu() });

        it->second.addItem (index + 1, name.fromFirstOccurrenceOf (" / ", false, false), true, ticked);
    }

    if (! categories.empty())
    {
        menu.addSeparator();

        for (auto& [category, sub] : categories)
            menu.addSubMenu (category, sub);
    }

    // The folder is rescanned on each build and sorted by full path. The list is kept in
    // presetFiles, so id − firstUserPreset indexes the same list when chooseMainItem runs.
    presetFiles = PresetFile::defaultFolder (info).findChildFiles (juce::File::findFiles, false, "*" + info.presetExtension);
    std::sort (presetFiles.begin(), presetFiles.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });

    juce::PopupMenu user;

    for (int i = 0; i < presetFiles.size(); ++i)
    {
        const auto name = presetFiles[i].getFileNameWithoutExtension();
        user.addItem (firstUserPreset + i, name, true, name == userPreset);
    }

    // The placeholder is disabled and has id −1, which no handler acts on.
    if (presetFiles.isEmpty())
        user.addItem (-1, "No saved presets yet", false);

    menu.addSeparator();
    menu.addSubMenu ("User", user);

    // The PRESET key's menu ends here; only MENU adds the commands.
    if (! full)
        return menu;

    const auto& learn = processor.getMidiLearn();
    menu.addSeparator();
    menu.addItem (resetDefaults, "Reset to default");
    menu.addItem (savePreset, "Save preset" + ellipsis);
    menu.addItem (loadPreset, "Load preset" + ellipsis);
    menu.addItem (openPresetFolder, "Open presets folder");
    menu.addSeparator();
    menu.addItem (learnToggle, "MIDI Learn", true, learn.learnMode);
    // Clearing is disabled when there are no mappings.
    menu.addItem (clearMappings, "Clear all MIDI mappings", ! learn.mappings.empty());
    menu.addSeparator();
    menu.addItem (checkUpdates, "Check for updates" + ellipsis);
    menu.addItem (manual, "Manual", info.manualUrl.isNotEmpty());
    return menu;
}

juce::PopupMenu Editor::buildMidiMenu() const
{
    const auto& learn = processor.getMidiLearn();
    juce::PopupMenu menu;
    menu.addItem (settingsLearn, "MIDI Learn", true, learn.learnMode);
    menu.addItem (-1, "Or right-click any control", false);
    menu.addSeparator();
    menu.addItem (settingsClear, "Clear all MIDI mappings", ! learn.mappings.empty());
    return menu;
}

juce::PopupMenu Editor::buildSettingsMenu()
{
    const auto& learn = processor.getMidiLearn();
    const auto& info = processor.unit().info;
    juce::PopupMenu sizes;

    // A size is ticked when the current scale is within 0.01 of it, so 125 % ticks for scales
    // between 1.24 and 1.26.
    for (const auto percent : { 75, 100, 125, 150, 200 })
        sizes.addItem (100 + percent, juce::String (percent) + " %", true, std::abs (scale() - (float) percent / 100.0f) < 0.01f);

    juce::PopupMenu menu;
    menu.addSubMenu ("Window size", sizes);
    // Greyed out when the pane has nothing to show.
    menu.addItem (toggleDisplay, "Show displays and advanced", display->hasContent(), isDisplayOpen());
    menu.addSeparator();
    menu.addSectionHeader ("MIDI");
    menu.addItem (settingsLearn, "MIDI Learn", true, learn.learnMode);
    menu.addItem (settingsClear, "Clear all MIDI mappings", ! learn.mappings.empty());
    menu.addSeparator();
    briskonotices::addMenuItem (menu, notices);
    menu.addSeparator();
    menu.addItem (about, "About " + info.model + ellipsis);
    menu.addItem (-1, "Version " + info.version, false);
    return menu;
}

void Editor::chooseMainItem (int id)
{
    // 0 is a dismissed menu; placeholder items with id −1 cannot be chosen.
    if (id <= 0)
        return;

    const auto& info = processor.unit().info;
    auto& learn = processor.getMidiLearn();

    if (id < firstUserPreset)
    {
        processor.setCurrentProgram (id - 1);
    }
    else if (id <= 20000)
    {
        // Ids from 10000 to 20000 are all taken as user presets, so the index is checked against
        // the list kept from the menu build.
        if (juce::isPositiveAndBelow (id - firstUserPreset, presetFiles.size()))
            loadPresetFile (presetFiles[id - firstUserPreset]);
    }
    else if (id == resetDefaults)
    {
        processor.resetToDefaults();
    }
    else if (id == savePreset)
    {
        launchSaveChooser();
    }
    else if (id == loadPreset)
    {
        launchLoadChooser();
    }
    else if (id == openPresetFolder)
    {
        // A failure comes back as text and is shown through openFailed.
        platform.openFolder (PresetFile::ensureDefaultFolder (info),
                             [this] (const juce::String& failure) { openFailed ("The presets folder was not opened", failure); });
    }
    else if (id == learnToggle)
    {
        learn.setLearnMode (! learn.learnMode);
    }
    else if (id == clearMappings)
    {
        learn.clearAllMappings();
    }
    else if (id == checkUpdates)
    {
        // Without an update hook the user gets an explanation instead of a silent no-op.
        if (updateChecker != nullptr)
            updateChecker->checkNow();
        else
            showMessage ("The update check did not run", "This build of " + info.fullName + " has no update checker.");
    }
    else if (id == manual)
    {
        keyClicked ("HELP");
    }

    // Every main-menu choice repaints the key row, faceplate and pane.
    repaintAll();
}

void Editor::chooseSettingsItem (int id)
{
    auto& learn = processor.getMidiLearn();

    switch (id)
    {
        case about:         showAbout(); return;
        case settingsClear: learn.clearAllMappings(); repaintAll(); return;
        case settingsLearn: learn.setLearnMode (! learn.learnMode); repaintAll(); return;
        case toggleDisplay: setDisplayOpen (! isDisplayOpen()); return;
        default: break;
    }

    if (id >= firstSize)
    {
        // The resize limits hold for a chosen size as for a dragged one.
        const auto p = juce::jlimit (0.75f, 2.0f, (float) (id - 100) / 100.0f);
        // Example: the 125 % item, id 225, gives p = 1.25, so an 800 × 400 base becomes 1000 ×
        // 500.
        setSize (juce::roundToInt ((float) baseWidth * p), juce::roundToInt ((float) baseHeight * p));
    }
}

//==============================================================================
void Editor::launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen)
{
    // A cancelled dialog reports an empty File and is ignored, as is any result after the editor
    // is deleted.
    auto whenChosen = [weak = juce::WeakReference<Editor> (this), onChosen = std::move (onChosen)] (const juce::File& file)
    {
        if (weak.get() != nullptr && file != juce::File())
            onChosen (file);
    };

    if (chooserSink)
    {
        chooserSink (request, std::move (whenChosen));
        return;
    }

    // The chooser is kept in a member so it lives while the async dialog is open; a new launch
    // replaces it.
    chooser = Platform::makeChooser (request.title, request.initial, request.patterns);
    chooser->launchAsync (request.flags, [whenChosen] (const juce::FileChooser& fc) { whenChosen (fc.getResult()); });
}

void Editor::launchSaveChooser()
{
    const auto& info = processor.unit().info;
    const auto folder = PresetFile::ensureDefaultFolder (info);
    ChooserRequest request;
    request.title = "Save preset";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    request.patterns = "*" + info.presetExtension;
    // Suggests a file named after the current preset, in the default preset folder.
    request.initial = folder.getChildFile (PresetFile::suggestedFileName (processor.presetDisplayName()) + info.presetExtension);
    launchChooser (request, [this] (const juce::File& file) { savePresetFile (file); });
}

void Editor::launchLoadChooser()
{
    const auto& info = processor.unit().info;
    ChooserRequest request;
    request.title = "Load preset";
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    request.patterns = "*" + info.presetExtension;
    request.initial = PresetFile::ensureDefaultFolder (info);
    launchChooser (request, [this] (const juce::File& file) { loadPresetFile (file); });
}

bool Editor::savePresetFile (const juce::File& file)
{
    // On failure the outcome's message is shown; the key row is repainted either way, since it
    // shows the preset name.
    const auto outcome = PresetFile::save (processor, file);

    if (! outcome.ok)
        showMessage ("The preset was not saved", outcome.message);

    menuBar.repaint();
    return outcome.ok;
}

bool Editor::loadPresetFile (const juce::File& file)
{
    // Same handling as saving: the message on failure and a key-row repaint either way.
    const auto outcome = PresetFile::load (processor, file);

    if (! outcome.ok)
        showMessage ("The preset was not loaded", outcome.message);

    menuBar.repaint();
    return outcome.ok;
}

//==============================================================================
std::unique_ptr<juce::AlertWindow> Editor::makeAlert (const juce::String& title, const juce::String& text)
{
    auto alert = std::make_unique<juce::AlertWindow> (title, text, juce::MessageBoxIconType::NoIcon, this);
    alert->setLookAndFeel (&lookAndFeel);
    // Return and Escape both press the one OK button.
    alert->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    return alert;
}

void Editor::showMessage (const juce::String& title, const juce::String& text)
{
    if (alertSink)
    {
        alertSink (title, text);
        return;
    }

    // Modal without blocking; the window deletes itself when dismissed.
    auto* alert = makeAlert (title, text).release();
    alert->enterModalState (true, nullptr, true);
}

void Editor::showAbout()
{
    const auto& info = processor.unit().info;
    showMessage (info.model, "Version " + info.version + "\nBrisko\nbrisko.audio");
}

//==============================================================================
bool Editor::isLearnMode() const
{
    return processor.getMidiLearn().learnMode;
}

juce::String Editor::armedParam() const
{
    const auto& learn = processor.getMidiLearn();
    // Empty unless a control is armed and waiting for a controller.
    return learn.state == MidiLearn::listening ? learn.armedId : juce::String();
}

void Editor::learnClicked (const ControlSpec& control)
{
    // A control with no parameter cannot be armed.
    if (auto* param = processor.parameter (control.param))
        processor.getMidiLearn().armFor (param->getParameterID());
}

juce::String Editor::learnBanner() const
{
    const auto& learn = processor.getMidiLearn();
    // Parameter names are cut to 32 characters and upper-cased; an id with no matching parameter
    // is shown as it is.
    const auto nameOf = [this] (const juce::String& id)
    {
        auto* param = processor.parameter (id);
        return (param != nullptr ? param->getName (32) : id).toUpperCase();
    };

    // Priority: an armed control, then a mapping learnt in the last 2.5 s, then the learn-mode
    // hint, else nothing.
    if (learn.state == MidiLearn::listening && learn.armedId.isNotEmpty())
        return "Move a MIDI controller for " + nameOf (learn.armedId);

    if (learntBannerShowing())
        return nameOf (learn.learntId) + leftArrow + juce::String (learn.learntCc) + " (channel "
               + juce::String (learn.learntChannel) + ")";

    if (learn.learnMode)
        return "MIDI Learn: click a control, then move a controller";

    return {};
}

bool Editor::learntBannerShowing() const
{
    // learnDoneAt is stamped by learnStateChanged. Because barInputs carries this flag, the tick
    // redraws the key row when the 2.5 s run out.
    return processor.getMidiLearn().state == MidiLearn::learnt && juce::Time::getMillisecondCounterHiRes() - learnDoneAt < 2500.0;
}

void Editor::learnStateChanged()
{
    // Reached on the message thread, through the constructor's posting of onStateChanged.
    if (processor.getMidiLearn().state == MidiLearn::learnt)
        learnDoneAt = juce::Time::getMillisecondCounterHiRes();

    repaintAll();
}

juce::PopupMenu Editor::learnMenuFor (const ControlSpec& control) const
{
    juce::PopupMenu menu;
    auto* param = processor.parameter (control.param);

    // No parameter gives an empty menu, which showLearnMenu treats as nothing to show.
    if (param == nullptr)
        return menu;

    const auto& learn = processor.getMidiLearn();
    const auto id = param->getParameterID();
    menu.addSectionHeader (labelFor (control));

    // Cancel is offered only on the control that is armed.
    if (learn.state == MidiLearn::listening && learn.armedId == id)
        menu.addItem (learnCancel, "Cancel MIDI Learn");
    else
        menu.addItem (learnArm, "MIDI Learn");

    int cc = 0, ch = 0;

    // getMappingFor fills cc and ch only when a mapping exists.
    if (learn.getMappingFor (id, cc, ch))
        menu.addItem (learnForget, "Forget CC " + juce::String (cc) + " (channel " + juce::String (ch) + ")");
    else
        menu.addItem (learnForget, "No MIDI controller mapped", false);

    menu.addSeparator();
    menu.addItem (learnClearAll, "Clear all MIDI mappings", ! learn.mappings.empty());
    return menu;
}

void Editor::showLearnMenu (const ControlSpec& control)
{
    const auto menu = learnMenuFor (control);

    if (menu.getNumItems() == 0)
        return;

    // The menu opens at the mouse, using a one-pixel target area.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 })
                             .withStandardItemHeight (juce::roundToInt (lookAndFeel.scale * 28.0f));

    auto shown = menu;
    shown.setLookAndFeel (&lookAndFeel);
    // control is captured by value so the callback does not depend on the caller's object.
    auto onResult = whileAlive ([control] (Editor& e, int id)
    {
        if (id > 0)
            e.chooseLearnItem (control, id);
    });

    if (menuSink)
        menuSink (shown, options, std::move (onResult));
    else
        shown.showMenuAsync (options, std::move (onResult));
}

void Editor::chooseLearnItem (const ControlSpec& control, int id)
{
    auto* param = processor.parameter (control.param);
    auto& learn = processor.getMidiLearn();

    // If the parameter has gone, nothing changes, but the repaint still runs.
    if (param != nullptr)
    {
        switch (id)
        {
            case learnArm:      learn.armFor (param->getParameterID()); break;
            case learnCancel:   learn.cancel(); break;
            case learnForget:   learn.removeMapping (param->getParameterID()); break;
            case learnClearAll: learn.clearAllMappings(); break;
            default: break;
        }
    }

    repaintAll();
}

//==============================================================================
juce::String Editor::labelFor (const ControlSpec& control) const
{
    // Falls back from the control's label, to the parameter name cut to 64 characters, to the
    // control id.
    if (control.label.isNotEmpty())
        return control.label;

    if (auto* param = processor.parameter (control.param))
        return param->getName (64);

    return control.id;
}

juce::String Editor::tooltipFor (const ControlSpec& control) const
{
    const auto label = labelFor (control);

    // A view control shows its view property as an index into its labels: value 1 with labels A
    // and B gives "label: B". A value out of range shows the label alone.
    if (control.param.startsWith ("view:"))
    {
        const auto v = processor.getViewProperty (control.param.fromFirstOccurrenceOf ("view:", false, false), 0);
        return juce::isPositiveAndBelow (v, control.labels.size()) ? label + ": " + control.labels[v] : label;
    }

    auto* param = processor.parameter (control.param);

    if (param == nullptr)
        return label.isNotEmpty() ? label : control.id;

    // A bypass value of 0.5 or more means bypassed, so the unit reads Off.
    if (param->getParameterID() == bypassId)
        return label + ": " + (param->getValue() >= 0.5f ? "Off (bypassed)" : "On") + "\nSwitches the unit in and out.";

    auto text = label + ": " + param->getCurrentValueAsText();

    if (const auto* spec = processor.paramSpec (param->getParameterID()))
    {
        if (spec->description.isNotEmpty())
            text << "\n" << spec->description;

        // Choice parameters list their choices; continuous ones give their range and their
        // default, all formatted by formatValue.
        if (spec->kind == ParamKind::Choice)
            text << "\n" << spec->choices.joinIntoString (" / ") << ".";
        else if (spec->kind == ParamKind::Continuous)
            text << "\n" << formatValue (*spec, spec->min) << enDash << formatValue (*spec, spec->max)
                 << ". Double-click for " << formatValue (*spec, spec->defaultValue) << ".";
    }

    return text;
}

} // namespace brisko::hw
