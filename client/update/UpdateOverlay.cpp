/*
 * Draws the modal update card over the editor and keeps it in step with the checker. configure
 * reads the checker's state and fills in the title, message, notes, progress and button texts,
 * hiding any part whose text is empty, then lays out and takes focus. refreshProgress updates only
 * the bar and its label, so it can run as bytes arrive. resized sizes the card from measured text
 * heights and stacks the visible parts top to bottom, with the buttons along the bottom edge.
 * Clicks and Escape go back to the checker, which decides what each state does.
 */
#include "UpdateOverlay.h"

#include <HwLookAndFeel.h>

namespace brisko::update
{

namespace
{
    // A single ellipsis character, added to the titles of steps still in progress.
    const juce::String ellipsis = juce::String::charToString (0x2026);

    // The overlay's width is capped here, and the card is this width minus both outer margins: 492
    // - 32 = 460 pixels, centred in a wider overlay.
    constexpr int maxWidth = 492;
    constexpr int outerMargin = 16;     ///< around the card, each side
    constexpr int innerMargin = 22;     ///< inside the card
    constexpr int buttonHeight = 34;

    // Decimal megabytes with one decimal place, e.g. 12,345,678 bytes gives "12.3".
    juce::String megabytes (juce::int64 bytes)
    {
        return juce::String ((double) bytes / 1000000.0, 1);
    }
}

//==============================================================================
UpdateChecker::Overlay::Bar::Bar()
{
    // The ProgressBar stays hidden. It only carries what the look-and-feel's drawProgressBar reads
    // when this component paints.
    addChildComponent (progressBar);
    progressBar.setPercentageDisplay (false);
}

juce::String UpdateChecker::Overlay::Bar::text() const
{
    // Rounds to a whole percent, e.g. 0.456 gives "46%". A busy bar (below 0) shows no text.
    return value < 0.0 ? juce::String() : juce::String (juce::roundToInt (100.0 * value)) + "%";
}

void UpdateChecker::Overlay::Bar::paint (juce::Graphics& g)
{
    // A busy bar needs steady repaints to animate, so painting it while on screen starts a 30 Hz
    // timer. timerCallback stops it again.
    if (value < 0.0 && isShowing() && ! isTimerRunning())
        startTimerHz (30);

    getLookAndFeel().drawProgressBar (g, progressBar, getWidth(), getHeight(), value, text());
}

void UpdateChecker::Overlay::Bar::resized()
{
    progressBar.setBounds (getLocalBounds());
}

void UpdateChecker::Overlay::Bar::timerCallback()
{
    // Stops once a real fraction is set or the bar leaves the screen. The next busy paint restarts
    // it.
    if (value >= 0.0 || ! isShowing())
        stopTimer();

    repaint();
}

//==============================================================================
UpdateChecker::Overlay::Overlay (UpdateChecker& owner) : checker (owner)
{
    // The overlay takes keyboard focus and all clicks, so clicks on the dimmed area land here and
    // not on the editor behind it.
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    // No insets and no squeezing: the layout measures the texts at the full text width.
    for (auto* label : { &titleLabel, &bodyLabel, &progressLabel })
    {
        label->setBorderSize ({});
        label->setMinimumHorizontalScale (1.0f);
    }

    titleLabel.setJustificationType (juce::Justification::topLeft);
    bodyLabel.setJustificationType (juce::Justification::topLeft);
    progressLabel.setJustificationType (juce::Justification::centredLeft);

    notes.setMultiLine (true, true);
    notes.setReadOnly (true);
    notes.setScrollbarsShown (true);
    notes.setCaretVisible (false);

    primary.setComponentID ("primary");
    secondary.setComponentID ("secondary");

    for (auto* button : { &primary, &secondary })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setWantsKeyboardFocus (true);
    }

    // Both buttons forward straight to the checker, which acts according to its current state.
    primary.onClick = [this] { checker.primaryClicked(); };
    secondary.onClick = [this] { checker.secondaryClicked(); };

    // Every part starts hidden; configure decides which ones show in each state.
    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &bodyLabel, &notes, &bar, &progressLabel, &primary, &secondary })
        addChildComponent (child);

    // Applies fonts and colours once at construction; later look-and-feel changes call it again.
    lookAndFeelChanged();
}

UpdateChecker::Overlay::~Overlay()
{
    setLookAndFeel (nullptr);
}

juce::Font UpdateChecker::Overlay::fontOf (float height, bool bold) const
{
    // Theme fonts come from hw::LookAndFeel when it is in use. Any other look-and-feel gets a
    // plain JUCE font of the same height.
    if (auto* lf = dynamic_cast<hw::LookAndFeel*> (&getLookAndFeel()))
        return lf->theme.font (height, bold);

    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

void UpdateChecker::Overlay::lookAndFeelChanged()
{
    titleLabel.setFont (fontOf (19.0f, true));
    bodyLabel.setFont (fontOf (14.5f, false));
    progressLabel.setFont (fontOf (13.0f, false));
    notes.applyFontToAllText (fontOf (14.0f, false));

    // The fallback colours are contrasts of the window background, so the card reads on both light
    // and dark backgrounds. A hw::LookAndFeel theme replaces all five.
    const auto window = findColour (juce::ResizableWindow::backgroundColourId);
    auto ink = window.contrasting (0.9f);
    auto dim = window.contrasting (0.5f);
    auto well = window.contrasting (0.05f);
    auto edge = window.contrasting (0.18f);
    auto fill = findColour (juce::TextButton::buttonOnColourId);

    if (auto* lf = dynamic_cast<hw::LookAndFeel*> (&getLookAndFeel()))
    {
        ink = lf->theme.cardInk;
        dim = lf->theme.cardInkDim;
        well = lf->theme.card;
        edge = lf->theme.cardEdge;
        fill = lf->theme.accent;
    }

    titleLabel.setColour (juce::Label::textColourId, ink);
    bodyLabel.setColour (juce::Label::textColourId, ink);
    progressLabel.setColour (juce::Label::textColourId, dim);

    notes.setColour (juce::TextEditor::backgroundColourId, well);
    notes.setColour (juce::TextEditor::textColourId, ink);
    notes.setColour (juce::TextEditor::outlineColourId, edge);
    notes.setColour (juce::TextEditor::focusedOutlineColourId, edge);
    // setColour affects only text added later, so the notes already in the editor are recoloured
    // here.
    notes.applyColourToAllText (ink);

    // The look-and-feel draws with the hidden ProgressBar child (the Bar's only child), so both it
    // and the Bar get the same colours.
    for (auto* c : std::initializer_list<juce::Component*> { &bar, bar.getChildComponent (0) })
    {
        c->setColour (juce::ProgressBar::backgroundColourId, well.brighter (0.08f));
        c->setColour (juce::ProgressBar::foregroundColourId, fill);
    }

    repaint();
}

//==============================================================================
void UpdateChecker::Overlay::configure()
{
    const auto& release = checker.getRelease();
    // n is the product name, or a generic phrase when the list gives none. x is the offered
    // version and v is the installed version text.
    const auto n = release.name.isNotEmpty() ? release.name : juce::String ("this plug-in");
    const auto x = Version::fromParts (release.version).toString();
    const auto v = checker.getVersionText();

    juce::String title, message, primaryText, secondaryText;
    bool showNotes = false, showProgress = false;

    // Each state sets only the texts it needs. An empty text hides its part below, and the default
    // case leaves every part hidden.
    switch (checker.getState())
    {
        case checking:
            title = "Checking for updates" + ellipsis;
            message = "Asking the Brisko update server for the latest version.";
            secondaryText = "Cancel";
            break;

        case upToDate:
            title = "You're up to date (" + v + ")";
            message = "There is no newer version of " + n + ".";
            primaryText = "OK";
            break;

        case available:
            title = "Version " + x + " is available";
            message = "You have " + v + ". What's new:";
            showNotes = true;
            primaryText = "Download and install";
            secondaryText = "Later";
            break;

        case downloading:
            title = "Downloading " + n + " " + x + ellipsis;
            message = "You can keep working while it downloads.";
            showProgress = true;
            secondaryText = "Cancel";
            break;

        case verifying:
            title = "Checking the download" + ellipsis;
            message = "Making sure it is exactly the signed release.";
            showProgress = true;
            break;

        case readyToInstall:
            title = "Close your DAW to finish";
            message = "The installer opens next. Save your session and quit your DAW (and any other app using " + n
                    + ") before you click Install -- a plug-in that is in use cannot be replaced.";
            primaryText = "Open the installer";
            secondaryText = "Later";
            break;

        case installerOpen:
            title = "The installer is open";
            message = "Save your work, close your DAW, then follow the installer's steps. " + n + " " + x
                    + " is ready the next time you open your DAW.";
            primaryText = "OK";
            break;

        // notice takes its title and message from the checker rather than fixed wording.
        case notice:
            title = checker.getTitle();
            message = checker.getBody();
            primaryText = "Open download page";
            secondaryText = "Close";
            break;

        default:
            break;
    }

    titleLabel.setText (title, juce::dontSendNotification);
    bodyLabel.setText (message, juce::dontSendNotification);
    primary.setButtonText (primaryText);
    secondary.setButtonText (secondaryText);
    // Notes are filled in every state but shown only in available. The caret moves to the start so
    // the notes open at the top.
    notes.setText (release.notes.isNotEmpty() ? release.notes : juce::String ("(No release notes.)"), false);
    notes.setCaretPosition (0);

    titleLabel.setVisible (title.isNotEmpty());
    bodyLabel.setVisible (message.isNotEmpty());
    primary.setVisible (primaryText.isNotEmpty());
    secondary.setVisible (secondaryText.isNotEmpty());
    notes.setVisible (showNotes);
    bar.setVisible (showProgress);
    progressLabel.setVisible (showProgress);

    // The layout depends on the visibilities just set, so refreshProgress and resized run after
    // them.
    refreshProgress();
    resized();
    repaint();

    // Focus goes to the primary button when there is one. Otherwise the overlay itself takes focus
    // so Escape still reaches keyPressed. Both happen only while the overlay is on screen.
    if (isShowing())
    {
        if (primary.isVisible())
            primary.grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
}

void UpdateChecker::Overlay::refreshProgress()
{
    // Verifying has no byte count to measure, so the bar goes busy (-1) and the label shows fixed
    // text.
    if (checker.getState() == verifying)
    {
        bar.value = -1.0;
        progressLabel.setText ("Checking size and checksum" + ellipsis, juce::dontSendNotification);
    }
    else
    {
        // Otherwise the bar shows the checker's fraction and the label shows the byte counts, e.g.
        // "12.3 of 45.0 MB".
        bar.value = checker.getProgress();
        progressLabel.setText (megabytes (checker.getDownloaded()) + " of " + megabytes (checker.getInstaller().size) + " MB",
                               juce::dontSendNotification);
    }

    bar.repaint();
}

//==============================================================================
int UpdateChecker::Overlay::wrappedHeight (const juce::Label& label, int width)
{
    // A hidden or empty label measures 0, which resized reads as no gap as well.
    if (! label.isVisible() || label.getText().isEmpty())
        return 0;

    juce::AttributedString text;
    text.append (label.getText(), label.getFont());
    text.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    // Lays the text out with the label's own font at the real text width, then rounds up so the
    // last line is not clipped.
    layout.createLayout (text, (float) width);
    return (int) std::ceil (layout.getHeight());
}

void UpdateChecker::Overlay::resized()
{
    // t is the text width. For a 600-pixel overlay, w = 492, the card is 460 wide and t = 416.
    const auto w = juce::jmin (getWidth(), maxWidth);
    const auto cardWidth = w - 2 * outerMargin;
    const auto t = w - 2 * outerMargin - 2 * innerMargin;

    const auto titleHeight = wrappedHeight (titleLabel, t);
    const auto messageHeight = wrappedHeight (bodyLabel, t);
    const auto anyButton = primary.isVisible() || secondary.isVisible();
    const auto progressShown = bar.isVisible();

    // c is the card's natural height: 8 above the message, 54 for a 34-pixel button row and its
    // gap, 56 for the bar and its label (14 + 18 + 6 + 18), and 44 for the top and bottom inner
    // margins.
    auto c = titleHeight + (messageHeight > 0 ? 8 + messageHeight : 0) + (anyButton ? 54 : 0) + (progressShown ? 56 : 0) + 44;
    const auto u = getHeight() - 2 * outerMargin;
    auto notesHeight = 0;

    if (notes.isVisible())
    {
        // Notes fill the spare room up to 150 pixels including their 10-pixel gap, or take 48 when
        // less than 58 remains. With u = 468 and c = 151, 317 remains and the notes get 140. With
        // 67 spare they get 57, and with 50 they get 48, so the card outgrows the overlay.
        notesHeight = u - c >= 58 ? juce::jmin (u - c, 150) - 10 : 48;
        c += notesHeight + 10;
    }

    // The card never exceeds the space inside the outer margins. Parts that no longer fit are cut
    // off at limit by place.
    const auto cardHeight = juce::jmin (c, u);
    card = { getWidth() / 2 - cardWidth / 2, getHeight() / 2 - cardHeight / 2, cardWidth, cardHeight };

    const auto left = card.getX() + innerMargin;
    const auto limit = card.getBottom() - innerMargin;
    auto y = card.getY() + innerMargin;

    // place skips a hidden part along with its gap and clips its height to the room left above
    // limit, which may be 0. It still advances y by the full height.
    auto place = [&] (juce::Component& part, int gap, int height)
    {
        if (! part.isVisible())
            return;

        y += gap;
        part.setBounds (left, y, t, juce::jmax (0, juce::jmin (height, limit - y)));
        y += height;
    };

    place (titleLabel, 0, titleHeight);
    place (bodyLabel, titleLabel.isVisible() ? 8 : 0, messageHeight);
    place (notes, 10, notesHeight);
    place (bar, 14, 18);
    place (progressLabel, 6, 18);

    // Buttons align right along the card's bottom edge, with primary outermost and secondary to
    // its left.
    auto right = card.getRight() - innerMargin;
    const auto buttonTop = card.getBottom() - innerMargin - buttonHeight;

    auto widthOf = [] (juce::TextButton& button)
    {
        if (! button.isVisible())
            return 0;

        const auto best = button.getBestWidthForHeight (buttonHeight);
        // Short labels get a 96-pixel minimum and longer ones get 24 pixels of padding, e.g. a
        // best width of 80 becomes 104.
        return best < 73 ? 96 : best + 24;
    };

    auto primaryWidth = widthOf (primary);
    auto secondaryWidth = widthOf (secondary);
    const auto gap = primaryWidth > 0 && secondaryWidth > 0 ? 10 : 0;

    // On a narrow card both buttons share the text width rather than run off the card's left edge.
    if (const auto needed = primaryWidth + gap + secondaryWidth; needed > t)
    {
        // The primary shrinks in proportion and the secondary gets the rest. With t = 200, widths
        // 150 and 104 and a gap of 10, needed is 264, the primary becomes 150 × 190 / 264 = 107
        // and the secondary 200 - 10 - 107 = 83. A hidden secondary stays at 0.
        primaryWidth = primaryWidth * (t - gap) / needed;
        secondaryWidth = juce::jmax (0, t - gap - primaryWidth) * (secondaryWidth > 0 ? 1 : 0);
    }

    primary.setBounds (right - primaryWidth, buttonTop, primaryWidth, buttonHeight);

    // The gap is left only when a primary button sits to the right.
    if (primary.isVisible())
        right -= primaryWidth + gap;

    secondary.setBounds (right - secondaryWidth, buttonTop, secondaryWidth, buttonHeight);
}

void UpdateChecker::Overlay::paint (juce::Graphics& g)
{
    // Dims the whole overlay with 55% black, then draws the card in the window colour. Its
    // one-pixel edge is inset half a pixel so it falls on whole pixels.
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto window = findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (window);
    g.fillRoundedRectangle (card.toFloat(), 10.0f);
    g.setColour (window.contrasting (0.18f));
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 10.0f, 1.0f);
}

bool UpdateChecker::Overlay::keyPressed (const juce::KeyPress& key)
{
    // Every key is consumed, so none reaches the editor beneath. Escape acts as the secondary
    // button when that button shows. Without one, Escape closes the card, except while verifying,
    // when it does nothing.
    if (key != juce::KeyPress::escapeKey)
        return true;

    // Checking and downloading always show "Cancel", so Escape stops them through it.
    if (secondary.isVisible())
        checker.secondaryClicked();
    else if (checker.getState() != verifying)
        checker.close();

    return true;
}

} // namespace brisko::update
