/*
 * Drives the update checker's overlay card through its numbered states without any network
 * traffic, then reads back what the card shows and does. The Card fixture builds a themed host
 * editor and a checker holding a known release and installer. It records every page the checker
 * asks to open in `pages`, and its launcher returns an error text. Each test first puts data into
 * the checker through CheckerProbe: a notice before state 8, progress before state 4. It then
 * calls show, and only after that card(), because card() dereferences the overlay that show has
 * just checked. The tests cover texts, visibility, layout, key handling, button actions and
 * painted pixels.
 */
#include "UpdateCheckFixture.h"

using namespace brisko::update;
using namespace brisko::update::test;

namespace
{

/** A checker over a fake editor with its card put straight into a state; no network. */
struct Card : ::testing::Test
{
    // The installer's 45,600,000 bytes are the total that ProgressReadsInMegabytesAndPercent
    // expects to see as "45.6 MB".
    Card()
    {
        // 640 by 420 falls in the wide range, so the card is capped at 460 pixels, as in the third
        // layout case.
        host.setSize (640, 420);
        host.setVisible (true);
        Release release;
        release.name = "BK-T2 Velm EQ";
        release.version = { 1, 1 };
        release.notes = "Smoother AIR band.\nFaster loading of the panel.\nFixes a rare click when switching the AIR corner.";
        release.page = "https://www.example.com/velmeq";
        Installer installer;
        installer.size = 45600000;
        CheckerProbe::setRelease (checker, release, installer);
        // Stores each requested URL as text, without its GET parameters, so tests can compare
        // exactly which page a button would have opened.
        checker.pageOpener = [this] (const juce::URL& url) { pages.add (url.toString (false)); };
        checker.launcher = [] (const juce::File&) { return juce::String ("not in tests"); };
    }

    void show (int state)
    {
        CheckerProbe::setState (checker, state);
        ASSERT_NE (checker.getOverlay(), nullptr);
    }

    // Dereferences without a check, so call it only after show() has asserted that the overlay
    // exists.
    UpdateChecker::Overlay& card()     { return *checker.getOverlay(); }

    // Always returns four entries in the order title, body, primary and secondary, with a hidden
    // widget given as an empty string. For example, state 1 yields {title, body, "", "Cancel"},
    // which lets the case tables write "" for a hidden button.
    juce::StringArray visibleTexts()
    {
        auto& o = card();
        juce::StringArray texts;

        for (auto* label : { &o.titleLabel, &o.bodyLabel })
            texts.add (label->isVisible() ? label->getText() : juce::String());

        for (auto* button : { &o.primary, &o.secondary })
            texts.add (button->isVisible() ? button->getButtonText() : juce::String());

        return texts;
    }

    // Members are initialised in declaration order, and the order matters here: host takes
    // lf.theme and checker takes host and &lf. Moving either one above lf would hand over objects
    // that are not yet built.
    brisko::hw::LookAndFeel lf { brandTheme() };
    FakeEditor host { lf.theme };
    // "1.0.2" is the installed version that the up-to-date and available texts quote.
    UpdateChecker checker { "HwVelmEq", "1.0.2", host, &lf, Settings::production() };
    juce::StringArray pages;
};

// A single ellipsis character rather than three full stops, appended to every title that ends in
// one.
const juce::String dots = juce::String::charToString (0x2026);

} // namespace

//==============================================================================
TEST_F (Card, EveryStateHasItsTextsAndButtons)
{
    // State 8 shows whatever notice was set last, so it is set once before the table; every other
    // state takes its texts from the release.
    CheckerProbe::setNotice (checker, "Couldn't check for updates", "No answer from the update server (cancelled).");

    // notes says whether the release-notes box should show; progress covers both the bar and its
    // label.
    struct Case { int state; juce::StringArray texts; bool notes, progress; };
    const Case cases[] {
        { 1, { "Checking for updates" + dots, "Asking the Brisko update server for the latest version.", "", "Cancel" }, false, false },
        { 2, { "You're up to date (1.0.2)", "There is no newer version of BK-T2 Velm EQ.", "OK", "" }, false, false },
        { 3, { "Version 1.1 is available", "You have 1.0.2. What's new:", "Download and install", "Later" }, true, false },
        { 4, { "Downloading BK-T2 Velm EQ 1.1" + dots, "You can keep working while it downloads.", "", "Cancel" }, false, true },
        { 5, { "Checking the download" + dots, "Making sure it is exactly the signed release.", "", "" }, false, true },
        { 6, { "Close your DAW to finish",
               "The installer opens next. Save your session and quit your DAW (and any other app using BK-T2 Velm EQ) "
               "before you click Install -- a plug-in that is in use cannot be replaced.",
               "Open the installer", "Later" }, false, false },
        { 7, { "The installer is open",
               "Save your work, close your DAW, then follow the installer's steps. BK-T2 Velm EQ 1.1 is ready the next time you open your DAW.",
               "OK", "" }, false, false },
        { 8, { "Couldn't check for updates", "No answer from the update server (cancelled).", "Open download page", "Close" }, false, false },
    };

    // All states run in sequence on one checker, so each case also proves that the previous
    // state's widgets were hidden again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        show (c.state);
        EXPECT_TRUE (card().isVisible());
        EXPECT_EQ (visibleTexts(), c.texts);
        EXPECT_EQ (card().notes.isVisible(), c.notes);
        EXPECT_EQ (card().bar.isVisible(), c.progress);
        EXPECT_EQ (card().progressLabel.isVisible(), c.progress);
    }

    // The notes box shows the release notes unchanged, line feeds included.
    show (3);
    EXPECT_EQ (card().notes.getText(), checker.getRelease().notes);

    // State 0 means no card, so the overlay stays but is hidden.
    show (0);
    EXPECT_FALSE (card().isVisible());
}

TEST_F (Card, NamelessReleasesAndMissingNotes)
{
    Release release;
    release.version = { 1, 1 };
    // No name, no notes and a default installer, so both fallback texts are needed.
    CheckerProbe::setRelease (checker, release, {});

    show (2);
    EXPECT_EQ (card().bodyLabel.getText(), "There is no newer version of this plug-in.");
    show (3);
    EXPECT_EQ (card().notes.getText(), "(No release notes.)");
}

TEST_F (Card, ProgressReadsInMegabytesAndPercent)
{
    // The label uses the byte count and the bar uses the fraction, each on its own. 12,345,678
    // bytes is 12.3 MB to one decimal, the installer's 45,600,000 bytes is 45.6 MB, and 0.27 shows
    // as "27%".
    CheckerProbe::setProgress (checker, 12345678, 0.27);
    show (4);
    EXPECT_EQ (card().progressLabel.getText(), "12.3 of 45.6 MB");
    EXPECT_EQ (card().bar.value, 0.27);
    EXPECT_EQ (card().bar.text(), "27%");

    // Verification has no measurable progress, so the card sets the bar to -1 with no text and
    // swaps the label text.
    show (5);
    EXPECT_EQ (card().bar.value, -1.0);
    EXPECT_EQ (card().bar.text(), juce::String());
    EXPECT_EQ (card().progressLabel.getText(), "Checking size and checksum" + dots);
}

TEST_F (Card, LayoutFollowsTheEditorSize)
{
    CheckerProbe::setNotice (checker, "Couldn't check for updates", "No answer from the update server (cancelled).");
    // The cases imply these rules: the card is the editor width less 32 up to 460 pixels wide, and
    // the text is the card less 22 pixels on each side. For a 300-wide editor that gives 300 - 32
    // = 268 and 268 - 44 = 224; wider editors stop at 460 and 416.
    struct Case { int w, h, cardWidth, textWidth; };
    const Case cases[] { { 300, 600, 268, 224 }, { 1000, 700, 460, 416 }, { 640, 420, 460, 416 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.w);
        host.setSize (c.w, c.h);
        show (8);
        EXPECT_EQ (card().getBounds(), host.getLocalBounds()) << "the card follows the editor's size";
        EXPECT_EQ (card().getCardBounds().getWidth(), c.cardWidth);
        EXPECT_EQ (card().titleLabel.getWidth(), c.textWidth);
        // The card is centred, e.g. at x = 150 for a 300-wide editor.
        EXPECT_EQ (card().getCardBounds().getCentreX(), c.w / 2);
        // The primary button sits inside the same 22-pixel margin as the text, and the secondary
        // one sits 10 pixels to its left.
        EXPECT_EQ (card().primary.getRight(), card().getCardBounds().getRight() - 22);
        EXPECT_EQ (card().secondary.getRight(), card().primary.getX() - 10);
    }

    // Too short for the content: clipped to the height less 32, buttons on the bottom edge.
    host.setSize (640, 150);
    // State 3 has the tallest content because of the notes, so at 150 high the card is clipped to
    // 118 and the notes must end above the bottom margin.
    show (3);
    EXPECT_EQ (card().getCardBounds().getHeight(), 150 - 32);
    EXPECT_EQ (card().primary.getBottom(), card().getCardBounds().getBottom() - 22);
    EXPECT_LE (card().notes.getBottom(), card().getCardBounds().getBottom() - 22);

    // On a narrow card the two buttons share the text width instead of leaving the card.
    host.setSize (320, 400);
    // A 320-wide editor gives a 288 card and 244 of text, too little for both buttons at their
    // natural widths.
    show (3);
    EXPECT_GE (card().secondary.getX(), card().getCardBounds().getX() + 22);
    EXPECT_EQ (card().secondary.getRight() + 10, card().primary.getX());

    // Notes of any length scroll in a box of at most 140 pixels.
    Release release = checker.getRelease();
    // 200 wrapped sentences are far taller than 140 pixels, and the 2000-pixel editor rules out
    // the editor's height as the limit, so only the cap can explain a 140 height.
    release.notes = juce::String::repeatedString ("A long line of release notes that wraps. ", 200);
    CheckerProbe::setRelease (checker, release, checker.getInstaller());
    host.setSize (640, 2000);
    show (3);
    EXPECT_EQ (card().notes.getHeight(), 140);
}

TEST_F (Card, EscapeFollowsTheSecondaryButtonOrCloses)
{
    // In state 5 nothing may interrupt the verification from the card.
    struct Case { int state; int after; };
    // Each state closes to 0 except 5, which stays in 5 with the card still visible.
    const Case cases[] { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 5 }, { 6, 0 }, { 7, 0 }, { 8, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        show (c.state);
        // Escape is reported as handled in every state, including state 5 where it changes
        // nothing.
        EXPECT_TRUE (card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (checker.getState(), c.after);
        EXPECT_EQ (card().isVisible(), c.after != 0);
    }

    show (3);
    // Keys the card has no use for are still consumed, so none reach the editor underneath.
    EXPECT_TRUE (card().keyPressed (juce::KeyPress ('a'))) << "every key stays with the card";
    EXPECT_EQ (checker.getState(), 3);
}

TEST_F (Card, ButtonsDoWhatTheySay)
{
    // A notice's primary button opens the release's page and closes the card.
    show (8);
    card().primary.triggerClick();
    // The resulting state is awaited with pumpUntil rather than checked straight after the click.
    ASSERT_TRUE (pumpUntil ([this] { return checker.getState() == 0; }));
    // Exactly one entry: the release's own page.
    EXPECT_EQ (pages, juce::StringArray { "https://www.example.com/velmeq" });

    // Without an HTTPS page it opens the maker's site.
    Release release = checker.getRelease();
    // A plain-http page is not opened. The maker site from the production settings goes there
    // instead, as pages[1] behind the first test's entry.
    release.page = "http://www.example.com/velmeq";
    CheckerProbe::setRelease (checker, release, checker.getInstaller());
    show (8);
    card().primary.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return checker.getState() == 0; }));
    EXPECT_EQ (pages[1], Settings::production().makerSite);

    // In states 2 and 7 the primary button is OK and only closes the card.
    for (auto state : { 2, 7 })
    {
        show (state);
        card().primary.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return checker.getState() == 0; }));
    }

    // "Later" in state 6 closes the card without reaching the launcher.
    show (6);
    card().secondary.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return checker.getState() == 0; }));

    // The card is on top and takes every click, so the editor underneath cannot be used.
    show (3);
    // A point near the editor's corner lands on the card, not on anything in the editor.
    EXPECT_EQ (host.getComponentAt (5, 5), &card());
    EXPECT_EQ (card().primary.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (Card, PaintsInTheThemeOverADimmedEditor)
{
    // When this variable names a folder, each state is also written there as PNG files at scales 1
    // and 2; otherwise only the pixel checks run.
    const auto pictures = juce::SystemStats::getEnvironmentVariable ("BRISKO_PICTURES", {});
    CheckerProbe::setNotice (checker, "The download could not be verified",
                             "It did not match the signed update information, so it was deleted and not opened. "
                             "Try again, or get the installer from the download page.");
    CheckerProbe::setProgress (checker, 12345678, 0.27);
    // The expected backdrop is the theme's window colour blended 55% of the way to black.
    const auto backdrop = lf.theme.window.interpolatedWith (juce::Colours::black, 0.55f);

    for (int state = 1; state <= 8; ++state)
    {
        SCOPED_TRACE (state);
        show (state);
        const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
        const auto cardArea = card().getCardBounds();

        // Backdrop dimmed, card in the theme's window colour.
        const auto corner = image.getPixelAt (3, 100);
        // Only red is compared, and a difference of 3 is allowed for rounding in the blend.
        EXPECT_LE (std::abs (corner.getRed() - backdrop.getRed()), 3);
        const auto inside = image.getPixelAt (cardArea.getX() + 8, cardArea.getCentreY());
        // The card interior must match the window colour exactly, sampled 8 pixels inside its left
        // edge at mid height.
        EXPECT_EQ (inside.getARGB(), lf.theme.window.getARGB());

        if (card().primary.isVisible())
        {
            // Sampled 4 pixels into the button, clear of its edge, where the face colour is solid.
            const auto face = image.getPixelAt (card().primary.getX() + 4, card().primary.getBounds().getCentreY());
            EXPECT_EQ (face.getARGB(), lf.theme.accent.getARGB()) << "primary buttons in the accent colour";
        }

        if (pictures.isNotEmpty())
        {
            for (auto scale : { 1, 2 })
            {
                const auto name = "update-" + juce::String (state) + (scale == 2 ? "@2x.png" : ".png");
                juce::FileOutputStream out (juce::File (pictures).getChildFile (name));
                // A FileOutputStream on an existing file starts at its end, so it is rewound and
                // cut to avoid appending to an older picture.
                out.setPosition (0);
                out.truncate();
                // The 2x picture is a fresh snapshot at scale 2, not a scaled copy of the 1x
                // image.
                juce::PNGImageFormat().writeImageToStream (scale == 1 ? image
                                                                      : host.createComponentSnapshot (host.getLocalBounds(), true, 2.0f), out);
            }
        }
    }

    // A small editor: the card narrows and the notes shrink to fit.
    if (pictures.isNotEmpty())
    {
        // A narrow and short editor that squeezes both the card and the notes box, written only as
        // a picture.
        host.setSize (320, 260);
        show (3);
        juce::FileOutputStream out (juce::File (pictures).getChildFile ("update-3-small.png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f), out);
    }
}
