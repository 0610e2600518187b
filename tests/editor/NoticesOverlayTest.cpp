/*
 * Tests briskonotices::Overlay, a veiled card over an editor that shows the embedded third-party
 * notices in a read-only text area with a close button. The Notices fixture adds the overlay
 * hidden to a 1200 by 900 parent and gives it the parent's bounds. clickAt makes left-button
 * presses and pump runs the message loop so that deferred work happens. Cases cover the card's
 * size, opening, each way of closing, the text area being released only after the loop runs and
 * kept when reopened first, and the menu item that opens the overlay.
 */
#include <NoticesOverlay.h>

#include <gtest/gtest.h>

using briskonotices::Overlay;

namespace
{

juce::MouseEvent clickAt (juce::Component& c, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, at, now, 1, false);
}

void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

struct Notices : ::testing::Test
{
    juce::Component editor;
    Overlay overlay;

    Notices()
    {
        editor.setBounds (0, 0, 1200, 900);
        editor.addChildComponent (overlay);
        overlay.setBounds (editor.getLocalBounds());
    }
};

} // namespace

TEST_F (Notices, CardGeometryFollowsTheEditorBetweenItsLimits)
{
    // At 1200 by 900 the card is 720 by 560, centred: 1200 - 2 * 240 = 720.
    EXPECT_EQ (Overlay::cardFor ({ 0, 0, 1200, 900 }), juce::Rectangle<int> (240, 170, 720, 560));
    // A smaller editor keeps a 20 px margin on every side.
    EXPECT_EQ (Overlay::cardFor ({ 0, 0, 600, 400 }), juce::Rectangle<int> (20, 20, 560, 360));
    // Below the minimum the card stays 200 by 160 and still centred, so its origin goes negative.
    EXPECT_EQ (Overlay::cardFor ({ 0, 0, 100, 100 }), juce::Rectangle<int> (-50, -30, 200, 160));
    // Just above 700 by 450 the 20 px margins still hold.
    EXPECT_EQ (Overlay::cardFor ({ 0, 0, 701, 451 }), juce::Rectangle<int> (20, 20, 661, 411));
}

TEST_F (Notices, TextIsTheEmbeddedNoticesFromTheTop)
{
    EXPECT_FALSE (overlay.isVisible());
    // No text area exists until open is called.
    EXPECT_EQ (overlay.viewer, nullptr);

    overlay.open();
    ASSERT_NE (overlay.viewer, nullptr);
    ASSERT_NE (overlay.closeButton, nullptr);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.viewer->getText().startsWith ("BK-T2 -- third-party notices"));
    EXPECT_TRUE (overlay.viewer->isReadOnly());
    EXPECT_EQ (overlay.viewer->getCaretPosition(), 0);
    // The text area runs from 214 to 674; the close button sits 10 px below it, right-aligned with
    // it at 944.
    EXPECT_EQ (overlay.closeButton->getBounds(), juce::Rectangle<int> (848, 684, 96, 28));
    EXPECT_EQ (overlay.viewer->getBounds(), juce::Rectangle<int> (256, 214, 688, 460));

    juce::Image image (juce::Image::ARGB, 1200, 900, true);
    juce::Graphics g (image);
    overlay.paintEntireComponent (g, true);
    // A corner well outside the card is darkened by the veil.
    EXPECT_GT (image.getPixelAt (10, 10).getAlpha(), 100);   // the veil
}

TEST_F (Notices, ClicksOnTheCardStayClicksBesideCloseAndTheTextIsReleased)
{
    overlay.open();
    // A press inside the card, here on its title, keeps the overlay open.
    overlay.mouseDown (clickAt (overlay, { 300.0f, 190.0f }));   // title area
    EXPECT_TRUE (overlay.isVisible());

    overlay.mouseDown (clickAt (overlay, { 100.0f, 100.0f }));
    // A press outside the card hides it at once, but the text area stays until the loop runs.
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_NE (overlay.viewer, nullptr);
    pump();
    EXPECT_EQ (overlay.viewer, nullptr);
    EXPECT_EQ (overlay.closeButton, nullptr);
}

TEST_F (Notices, EscapeAndCloseDismiss)
{
    overlay.open();
    // Escape is consumed and closes; other keys are passed on.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));

    overlay.open();
    overlay.closeButton->triggerClick();
    // The button's click is delivered through the message loop, so the overlay is still open until
    // pump.
    pump();
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (Notices, ReopeningBeforeTheReleaseKeepsTheSameTextArea)
{
    overlay.open();
    auto* first = overlay.viewer.get();
    overlay.viewer->setCaretPosition (500);
    overlay.dismiss();
    overlay.open();
    pump();
    // Reopening before the release keeps the same text area and its caret.
    EXPECT_EQ (overlay.viewer.get(), first);
    EXPECT_EQ (overlay.viewer->getCaretPosition(), 500);

    overlay.dismiss();
    pump();
    overlay.open();
    // After a pumped release, reopening builds a new text area with its caret at the top.
    EXPECT_EQ (overlay.viewer->getCaretPosition(), 0);
}

TEST_F (Notices, MenuItemOpensTheOverlayWhileItExists)
{
    juce::PopupMenu menu;
    auto owned = std::make_unique<Overlay>();
    briskonotices::addMenuItem (menu, *owned);

    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, juce::String::fromUTF8 ("Third-party notices\xe2\x80\xa6"));
    const auto action = it.getItem().action;
    // The item's action opens the overlay it was added with.
    action();
    EXPECT_TRUE (owned->isVisible());

    owned.reset();
    // Once that overlay is destroyed, the same action does nothing, and the pump lets any work it
    // posted run.
    action();   // nothing left to open
    pump();
}
