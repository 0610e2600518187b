/*
 * Checks the editor's keyboard and accessibility behaviour using the fixture's editor and
 * processor. Accessibility handlers are built directly from faceplate controls and menu-bar key
 * buttons. Their roles, titles, help, value interfaces and actions are then compared with what the
 * editor's label and tooltip functions and the parameters' own text report. Key presses go
 * straight to components, and the processor's undo history shows that each arrow step is a
 * separate undoable edit. The focus traverser's list is checked to include every menu key and
 * interactive control, and to drop the pane's controls once the pane is closed.
 */
#include "EditorTestSupport.h"

using namespace editortest;

namespace
{

using Accessibility = EditorFixture;

// Builds a key press with no modifiers and no text character, so the control sees only the bare
// key code.
juce::KeyPress key (int code) { return juce::KeyPress (code, {}, 0); }

} // namespace

TEST_F (Accessibility, KnobsAreSlidersNamedAndValuedLikeTheirHelp)
{
    auto* knob = editor->faceplate->control ("k40");
    ASSERT_NE (knob, nullptr);
    // Handlers are made on demand by a window's peer; here they are made directly.
    const auto owned = knob->createAccessibilityHandler();
    auto* handler = owned.get();
    ASSERT_NE (handler, nullptr);

    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (handler->getTitle(), editor->labelFor (knob->spec));
    EXPECT_EQ (handler->getHelp(), editor->tooltipFor (knob->spec));

    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_FALSE (value->isReadOnly());
    EXPECT_EQ (value->getCurrentValueAsString(), param ("band40").getCurrentValueAsText());
    // One step of the assistive value interface equals one keyboard detent, so an assistive
    // increment moves the dial as far as an arrow key does.
    EXPECT_NEAR (value->getRange().getInterval(), knob->keyStep(), 1e-6);

    // Moves the value to the top of the normalised range. The text must still match the
    // parameter's text, and the change must land in the undo history like a user edit.
    value->setValue (1.0);
    EXPECT_NEAR (knob->position(), 1.0f, 1e-4f);
    EXPECT_EQ (value->getCurrentValueAsString(), param ("band40").getCurrentValueAsText());
    EXPECT_TRUE (processor->getHistory().canUndo());

    // Both press and showMenu are offered, so assistive tools can reach the knob's menu as well as
    // press it.
    EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press));
    EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::showMenu));
}

TEST_F (Accessibility, ArrowKeysStepOneDetentAndOneUndoStepEach)
{
    auto* knob = editor->faceplate->control ("k160");
    ASSERT_NE (knob, nullptr);
    const auto step = knob->keyStep();
    const auto start = knob->position();
    const auto& range = param ("band160").getNormalisableRange();

    // The dial's detents: one step per detent of its range.
    ASSERT_GT (range.interval, 0.0f);
    // The key step is the range's interval divided by its length, in normalised units. For
    // example, an interval of 0.5 over a 10-unit range gives a step of 0.05.
    EXPECT_NEAR (step, range.interval / range.getRange().getLength(), 1e-6f);

    ASSERT_GT (step, 0.0f);
    // Two upward steps must stay below the top. Otherwise clamping at 1 would make the position
    // checks below fail for reasons that have nothing to do with stepping.
    ASSERT_LT (start + 2.0f * step, 1.0001f);

    EXPECT_TRUE (knob->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_TRUE (knob->keyPressed (key (juce::KeyPress::rightKey)));
    EXPECT_NEAR (knob->position(), start + 2.0f * step, 1e-4f);

    // Undoing once removes only the second step, which shows that each key press was recorded as
    // its own undo transaction.
    processor->getHistory().undo();
    EXPECT_NEAR (knob->position(), start + step, 1e-4f);
    processor->getHistory().undo();
    EXPECT_NEAR (knob->position(), start, 1e-4f);

    EXPECT_TRUE (knob->keyPressed (key (juce::KeyPress::downKey)));
    // A step down from the start position is clamped at zero when the start lies within one step
    // of the bottom.
    EXPECT_NEAR (knob->position(), juce::jmax (0.0f, start - step), 1e-4f);

    // Shortcuts and other keys go on to the editor.
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    // A plain letter is not handled either, so the key is passed on to the editor's own handlers.
    EXPECT_FALSE (knob->keyPressed (key ('q')));
}

TEST_F (Accessibility, SwitchesAreToggleButtonsThatPress)
{
    auto* inOut = editor->faceplate->control ("in_out");
    ASSERT_NE (inOut, nullptr);
    const auto owned = inOut->createAccessibilityHandler();
    auto* handler = owned.get();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);

    const auto before = param (bypassId).getValue();
    // Invoking press through the handler flips the bypass parameter away from its starting value.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_NE (param (bypassId).getValue(), before);
    // Space on the switch flips the parameter again, returning bypass to its value before the
    // press, so both paths act the same.
    EXPECT_TRUE (inOut->keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_EQ (param (bypassId).getValue(), before);
}

TEST_F (Accessibility, TabReachesEveryKeyAndControl)
{
    auto traverser = editor->createKeyboardFocusTraverser();
    const auto reachable = traverser->getAllComponents (editor.get());

    std::vector<juce::String> keys;
    int controls = 0;

    // Sorts the reachable components into menu keys, which are collected by name, and face
    // controls, which are only counted; anything else is ignored.
    for (auto* c : reachable)
    {
        if (auto* button = dynamic_cast<MenuBar::KeyButton*> (c))
            keys.push_back (button->name);
        else if (dynamic_cast<FaceControl*> (c) != nullptr)
            ++controls;
    }

    // Every key (VIEW too, as the pane has content), every face control that takes clicks and
    // the pane's advanced controls.
    const auto expectedKeys = MenuBar::keyNames();
    // The count check catches duplicate or extra keys that the membership loop below would miss.
    ASSERT_EQ ((int) keys.size(), expectedKeys.size());

    for (int i = 0; i < expectedKeys.size(); ++i)
        EXPECT_TRUE (std::find (keys.begin(), keys.end(), expectedKeys[i]) != keys.end()) << expectedKeys[i];

    int interactive = 0;

    for (const auto& c : editor->faceplate->controls)
        interactive += c->isInteractive() ? 1 : 0;

    // Guards that the faceplate has enough clickable controls for the count comparison below to
    // mean something.
    EXPECT_GT (interactive, 6);
    ASSERT_EQ (editor->display->advanced.size(), 1u);
    EXPECT_TRUE (std::find (reachable.begin(), reachable.end(), editor->display->advanced[0].get()) != reachable.end());
    // The one extra reachable face control is the pane's single advanced control, which is
    // confirmed as reachable just above.
    EXPECT_EQ (controls, interactive + 1);

    // A closed pane takes no focus.
    editor->setDisplayOpen (false);
    // The earlier list is a snapshot returned as a vector, so a fresh traversal is taken after the
    // pane closes.
    const auto closed = editor->createKeyboardFocusTraverser()->getAllComponents (editor.get());
    EXPECT_TRUE (std::find (closed.begin(), closed.end(), editor->display->advanced[0].get()) == closed.end());
}

TEST_F (Accessibility, KeysAreButtonsThatPressLikeAClick)
{
    auto& row = editor->menuBar;
    MenuBar::KeyButton* b = nullptr;

    // Finds the key by its name; if names repeat, the last match wins.
    for (auto& button : row.buttons)
        if (button->name == "B")
            b = button.get();

    ASSERT_NE (b, nullptr);
    const auto owned = b->createAccessibilityHandler();
    auto* handler = owned.get();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ (handler->getTitle(), "Edit setting B");

    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    // Pressing B selects slot 1. Below, return on A acts like a click and selects slot 0.
    EXPECT_EQ (processor->getEditedSlot(), 1);

    for (auto& button : row.buttons)
    {
        if (button->name == "A")
        {
            EXPECT_TRUE (button->keyPressed (key (juce::KeyPress::returnKey)));
        }
    }

    EXPECT_EQ (processor->getEditedSlot(), 0);
    // The button's integer bounds are the menu bar's float key area rounded outward to whole
    // pixels.
    EXPECT_EQ (b->getBounds(), row.keyArea ("B").getSmallestIntegerContainer());
}
