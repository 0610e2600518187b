/*
 * Lays out and paints the editor's top row and turns mouse and keyboard input on it into key
 * names. The constructor fills the fixed key table from keyTexts and makes one hidden KeyButton
 * per key; resized() then places the wordmark, the title and every key, and shows only the buttons
 * whose key has bounds. The row itself handles hover, tooltips and clicks by hit-testing those
 * bounds with keyAt(). The KeyButtons ignore the mouse and only add keyboard focus and
 * accessibility. paint() reads the editor's callbacks each time it draws, so what a key shows is
 * always computed fresh.
 */
#include "HwMenuBar.h"

namespace brisko::hw
{

namespace
{

struct KeyText
{
    const char* name;
    const char* tooltip;
};

// Row order, and the order keys[] and buttons[] are filled in. The constructor copies entry i into
// keys[i], so this table must hold exactly as many entries as keys has slots.
constexpr KeyText keyTexts[] {
    { "MENU", "Menu: reset, preset files, MIDI learn, updates, manual" },
    { "SAVE", "Save preset" },
    { "PRESET", "Presets" },
    { "PREV", "Previous preset" },
    { "NEXT", "Next preset" },
    { "A", "Edit setting A" },
    { "B", "Edit setting B" },
    { "COPY", "A>B: copy setting A over setting B" },
    { "UNDO", "Undo (Ctrl+Z)" },
    { "REDO", "Redo (Ctrl+Shift+Z)" },
    { "VIEW", "Show / hide the display and advanced controls" },
    { "MIDI", "MIDI: learn, clear all (or right-click any control)" },
    { "SETTINGS", "Settings: window size, MIDI, notices, about" },
    { "HELP", "Manual" }
};

// Right-hand keys from the right edge leftwards: width, then the gap to the key on its left.
struct RightKey
{
    const char* name;
    float width, gap;
};

// The keys are laid out from the right edge. A has gap 0 because nothing on the right side follows
// it, and its left edge becomes the limit for the left-hand group.
constexpr RightKey rightKeys[] {
    { "HELP", 30.0f, 4.0f }, { "SETTINGS", 30.0f, 20.0f }, { "MIDI", 64.0f, 10.0f },
    { "VIEW", 36.0f, 20.0f }, { "REDO", 34.0f, 4.0f }, { "UNDO", 34.0f, 20.0f },
    { "COPY", 46.0f, 4.0f }, { "B", 34.0f, 4.0f }, { "A", 34.0f, 0.0f }
};

constexpr float wordmarkHeight = 10.5f;
const juce::Colour presetWell { 0xff0a0b0d };
const juce::Colour lampOff { 0xff3a3e44 };

// Font::withExtraKerningFactor returns a new font, so the font passed in is left as it was.
juce::Font kerned (juce::Font font, float kerning)
{
    return font.withExtraKerningFactor (kerning);
}

/** A point at an angle clockwise from twelve o'clock. */
juce::Point<float> polar (float cx, float cy, float radius, float angle)
{
    // Screen y grows downwards, so angle 0 lands straight above the centre and pi/2 lands to its
    // right.
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

void strokeRound (juce::Graphics& g, const juce::Path& p, float width)
{
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace

//==============================================================================
MenuBar::MenuBar (const LookAndFeel& lf, juce::Image wordmarkImage, const juce::String& model)
    : lookAndFeel (lf), wordmark (std::move (wordmarkImage)), modelCode (model)
{
    // keys[i] and buttons[i] share an index. paint() and resized() depend on this to match a key
    // with its focus button.
    for (size_t i = 0; i < keys.size(); ++i)
    {
        keys[i] = { keyTexts[i].name, keyTexts[i].tooltip, {} };
        buttons.push_back (std::make_unique<KeyButton> (*this, keys[i]));
        // The button starts hidden; resized() shows it only if its key gets non-empty bounds.
        addChildComponent (*buttons.back());
    }

    // The row itself never takes focus, so Tab moves between the KeyButtons.
    setWantsKeyboardFocus (false);
}

//==============================================================================
MenuBar::KeyButton::KeyButton (MenuBar& owner, const Key& key) : bar (owner), name (key.name)
{
    setTitle (key.tooltip);
    // Clicks pass through to the row, which hit-tests them in mouseDown(). The button is there
    // only for focus and accessibility.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (true);
    // With this off, a click cannot move keyboard focus to a key and leave a focus ring behind.
    setMouseClickGrabsKeyboardFocus (false);
}

void MenuBar::KeyButton::trigger()
{
    if (bar.onKey)
        bar.onKey (name);
}

bool MenuBar::KeyButton::keyPressed (const juce::KeyPress& key)
{
    // Only a bare Return or Space presses the key. Any other key, or any key held with a modifier,
    // returns false so the key press can go on to other handlers.
    if (key.getModifiers().isAnyModifierKeyDown()
        || (key.getKeyCode() != juce::KeyPress::returnKey && key.getKeyCode() != juce::KeyPress::spaceKey))
        return false;

    trigger();
    return true;
}

void MenuBar::KeyButton::focusGained (FocusChangeType)
{
    // The focus ring is drawn by the row's paint(), not by the button, so the whole row must
    // repaint when focus arrives or leaves.
    bar.repaint();
}

void MenuBar::KeyButton::focusLost (FocusChangeType)
{
    bar.repaint();
}

std::unique_ptr<juce::AccessibilityHandler> MenuBar::KeyButton::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { trigger(); }));
}

MenuBar::~MenuBar() = default;

juce::StringArray MenuBar::keyNames()
{
    juce::StringArray names;

    for (const auto& k : keyTexts)
        names.add (k.name);

    return names;
}

MenuBar::Key* MenuBar::find (const juce::String& name)
{
    // A linear scan over the fourteen keys. Returns null for an unknown name. resized()
    // dereferences the result without a check, so it must only pass names that appear in keyTexts.
    for (auto& k : keys)
        if (k.name == name)
            return &k;

    return nullptr;
}

juce::Rectangle<float> MenuBar::keyArea (const juce::String& name) const
{
    for (const auto& k : keys)
        if (k.name == name)
            return k.bounds;

    return {};
}

juce::String MenuBar::keyAt (juce::Point<float> p) const
{
    for (const auto& k : keys)
    {
        const auto& b = k.bounds;

        // Hidden keys have empty bounds and are skipped. The right and bottom edges are exclusive,
        // so two keys that touch never both claim the same point.
        if (b.getWidth() > 0.0f && b.getHeight() > 0.0f
            && p.x >= b.getX() && p.y >= b.getY() && p.x < b.getRight() && p.y < b.getBottom())
            return k.name;
    }

    return {};
}

//==============================================================================
void MenuBar::resized()
{
    const auto& theme = lookAndFeel.theme;
    const auto m = theme.sideMargin;
    const auto rowHeight = (float) getHeight();
    // Keys keep at least 5 px of room above and below. For example, a 40 px row with a theme key
    // height of 28 gives kh = min(30, 28) = 28 and ky = 6.
    const auto kh = juce::jmin (rowHeight - 10.0f, theme.keyHeight);
    const auto ky = (rowHeight - kh) * 0.5f;

    // The wordmark is scaled to a fixed height while keeping its aspect ratio. A 200×50 image
    // gives 200 × 10.5 / 50 = 42 px of width. A missing or zero-height image takes no width.
    const auto wordmarkWidth = wordmark.isValid() && wordmark.getHeight() > 0
                                   ? (float) wordmark.getWidth() * wordmarkHeight / (float) wordmark.getHeight()
                                   : 0.0f;
    wordmarkArea = { m, (rowHeight - wordmarkHeight) * 0.5f, wordmarkWidth, wordmarkHeight };

    auto titleWidth = kerned (theme.font (18.5f, true), 0.075f).getStringWidthFloat (modelCode.toUpperCase());

    // The title area must fit whichever is wider: the model code or the product caption.
    if (productName.isNotEmpty())
        titleWidth = juce::jmax (titleWidth, kerned (theme.font (7.4f), 0.3f).getStringWidthFloat (productName.toUpperCase()));

    titleArea = { wordmarkArea.getRight() + 26.0f, ky - 3.0f, titleWidth + 4.0f, kh + 6.0f };

    auto right = (float) getWidth() - m;

    for (const auto& r : rightKeys)
    {
        auto* key = find (r.name);

        // With no display, VIEW gets empty bounds and right is not moved, so the keys to its left
        // shift right into its space.
        if (juce::String (r.name) == "VIEW" && ! hasDisplay)
        {
            key->bounds = {};
            continue;
        }

        key->bounds = { right - r.width, ky, r.width, kh };
        right -= r.width + r.gap;
    }

    // This runs after the right-hand loop, because the left group is sized from where A ended up.
    const auto aLeft = find ("A")->bounds.getX();
    const auto titleRight = titleArea.getRight();
    // The preset window's width is clamped to 150..236. groupWidth adds 156, which is the sum of
    // the fixed widths and gaps in left[] and gaps[] (34+4+34+10+10+30+4+30). For example,
    // titleRight 200 and aLeft 700: pw = jlimit(150, 236, 294) = 236 and groupWidth = 392.
    const auto pw = juce::jlimit (150.0f, 236.0f, aLeft - titleRight - 206.0f);
    const auto groupWidth = pw + 156.0f;
    // The group is centred between the title and A, but never starts closer than 24 px to the
    // title. With the numbers above, x = max(224, 200 + 54) = 254.
    auto x = juce::jmax (titleRight + 24.0f, titleRight + (aLeft - titleRight - groupWidth) * 0.5f);

    const std::pair<const char*, float> left[] { { "MENU", 34.0f }, { "SAVE", 34.0f }, { "PRESET", pw },
                                                 { "PREV", 30.0f }, { "NEXT", 30.0f } };
    const float gaps[] { 4.0f, 10.0f, 10.0f, 4.0f, 0.0f };

    for (size_t i = 0; i < std::size (left); ++i)
    {
        find (left[i].first)->bounds = { x, ky, left[i].second, kh };
        x += left[i].second + gaps[i];
    }

    for (size_t i = 0; i < keys.size(); ++i)
    {
        buttons[i]->setBounds (keys[i].bounds.getSmallestIntegerContainer());
        // Buttons for hidden keys are made invisible so Tab cannot reach them.
        buttons[i]->setVisible (! keys[i].bounds.isEmpty());
    }
}

//==============================================================================
void MenuBar::mouseMove (const juce::MouseEvent& e)
{
    const auto name = keyAt (e.position);

    // Repaint and change the cursor only when the hovered key actually changes, not on every mouse
    // move.
    if (name == hoverKey)
        return;

    hoverKey = name;
    setMouseCursor (name.isEmpty() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void MenuBar::mouseExit (const juce::MouseEvent&)
{
    hoverKey.clear();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void MenuBar::mouseDown (const juce::MouseEvent& e)
{
    // Keys act on press, with any button.
    const auto name = keyAt (e.position);

    // Acting on mouse-down, not mouse-up, means a press outside every key reports nothing, and so
    // does a row with no onKey installed.
    if (name.isNotEmpty() && onKey)
        onKey (name);
}

juce::String MenuBar::getTooltip()
{
    // The tooltip follows hoverKey, which only mouse moves set, so keyboard focus alone does not
    // pick a tooltip.
    for (const auto& k : keys)
        if (k.name == hoverKey)
            return k.tooltip;

    return {};
}

//==============================================================================
void MenuBar::paint (juce::Graphics& g)
{
    const auto& theme = lookAndFeel.theme;
    const auto bounds = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient::vertical (theme.menuBar, 0.0f, theme.menuBar.darker (0.45f), bounds.getHeight()));
    g.fillAll();
    g.setColour (theme.menuBarEdge);
    g.fillRect (0.0f, bounds.getHeight() - 1.0f, bounds.getWidth(), 1.0f);

    if (wordmark.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (wordmark, wordmarkArea, juce::RectanglePlacement::centred);
    }

    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.fillRect (wordmarkArea.getRight() + 12.5f, (bounds.getHeight() - 26.0f) * 0.5f, 1.0f, 26.0f);

    paintTitle (g);

    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto& k = keys[i];

        // Hidden keys are not painted, and they get no focus ring.
        if (k.bounds.getWidth() <= 0.0f || k.bounds.getHeight() <= 0.0f)
            continue;

        if (k.name == "PRESET")
            paintPresetWindow (g, k);
        else
            paintKey (g, k);

        // Passing false means only the button itself counts as focused, not one of its children.
        if (buttons[i]->hasKeyboardFocus (false))
        {
            g.setColour (lookAndFeel.theme.accent);
            g.drawRoundedRectangle (k.bounds.expanded (1.5f), lookAndFeel.theme.corner + 1.5f, 1.5f);
        }
    }
}

void MenuBar::paintTitle (juce::Graphics& g)
{
    const auto& theme = lookAndFeel.theme;
    g.setFont (kerned (theme.font (18.5f, true), 0.075f));
    g.setColour (theme.ink);

    // With no caption the model code is centred vertically. With a caption, the code fills the top
    // 62% and the caption starts at 66%.
    if (productName.isEmpty())
    {
        g.drawText (modelCode.toUpperCase(), titleArea, juce::Justification::centredLeft, false);
        return;
    }

    auto area = titleArea;
    g.drawText (modelCode.toUpperCase(), area.withHeight (area.getHeight() * 0.62f), juce::Justification::bottomLeft, false);

    g.setColour (theme.inkDim);
    g.setFont (kerned (theme.font (7.4f), 0.3f));
    g.drawText (productName.toUpperCase(), area.withTrimmedTop (area.getHeight() * 0.66f), juce::Justification::topLeft, false);
}

void MenuBar::paintPresetWindow (juce::Graphics& g, const Key& k)
{
    const auto& theme = lookAndFeel.theme;
    const auto r = theme.corner;
    const auto kb = k.bounds;
    // A non-empty banner takes over the preset window. It sets the outline colour and the text,
    // and it skips the chevron and the preset name.
    const auto banner = bannerText ? bannerText() : juce::String();

    g.setColour (presetWell);
    g.fillRoundedRectangle (kb, r);
    // The outline colour is chosen in order: learn colour when a banner shows, faint white on
    // hover, otherwise black.
    g.setColour (banner.isNotEmpty() ? theme.learn
                                     : (hoverKey == k.name ? juce::Colours::white.withAlpha (0.18f) : juce::Colours::black));
    g.drawRoundedRectangle (kb.reduced (0.5f), r, 1.0f);

    const auto inner = kb.reduced (12.0f, 0.0f);

    if (banner.isNotEmpty())
    {
        g.setColour (theme.learn);
        g.setFont (kerned (theme.font (9.5f, true), 0.06f));
        g.drawFittedText (banner, inner.toNearestInt(), juce::Justification::centred, 1, 0.7f);
        return;
    }

    // The chevron sits in the rightmost 10 px of the inset area, or in all of it if that area is
    // narrower. The name gets whatever width is left.
    const auto chevronWidth = juce::jmin (inner.getWidth(), 10.0f);
    const auto cx = inner.getRight() - chevronWidth + chevronWidth * 0.5f;
    const auto cy = kb.getCentreY();
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f, cy - 1.5f);
    chevron.lineTo (cx, cy + 2.0f);
    chevron.lineTo (cx + 3.5f, cy - 1.5f);
    g.setColour (theme.keyInk.withAlpha (0.7f));
    strokeRound (g, chevron, 1.3f);

    const auto textArea = inner.withTrimmedRight (chevronWidth);
    const auto name = (presetName ? presetName() : juce::String()).toUpperCase();
    const auto font = kerned (theme.font (10.0f, true), 0.08f);
    g.setFont (font);

    // Only the first " / " splits the name. A name without one is drawn as a single run that
    // shrinks to fit.
    const auto split = name.indexOf (" / ");

    if (split < 0)
    {
        g.setColour (theme.ink);
        g.drawFittedText (name, textArea.toNearestInt(), juce::Justification::centredLeft, 1, 0.8f);
        return;
    }

    // Category, separator and title as three runs, the separator dimmed.
    const juce::String runs[] { name.substring (0, split), " / ", name.substring (split + 3) };
    auto area = textArea;

    for (int i = 0; i < 3; ++i)
    {
        g.setColour (i == 1 ? theme.inkDim : theme.ink);
        const auto w = font.getStringWidthFloat (runs[i]);
        g.drawText (runs[i], area, juce::Justification::centredLeft, true);
        area.removeFromLeft (w);
    }
}

void MenuBar::paintKey (juce::Graphics& g, const Key& k)
{
    const auto& theme = lookAndFeel.theme;
    const auto r = theme.corner;
    const auto kb = k.bounds;
    const auto hovered = hoverKey == k.name;

    auto enabled = true;

    // A missing canUndo or canRedo callback counts as enabled.
    if (k.name == "UNDO")
        enabled = canUndo == nullptr || canUndo();
    else if (k.name == "REDO")
        enabled = canRedo == nullptr || canRedo();

    // Without a compareSlot callback, slot 0 is assumed, so A shows as lit.
    const auto slot = compareSlot ? compareSlot() : 0;
    const auto lit = (k.name == "A" && slot == 0) || (k.name == "B" && slot == 1)
                     || (k.name == "VIEW" && displayShown && displayShown());

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (kb.translated (0.0f, 2.0f), r);

    // A disabled key does not light up on hover.
    const auto c = hovered && enabled ? theme.keyHover : theme.key;
    g.setGradientFill (juce::ColourGradient::vertical (c, kb.getY(), c.darker (0.3f), kb.getBottom()));
    g.fillRoundedRectangle (kb, r);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (kb.reduced (0.5f), r, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (kb.getX() + 4.0f, kb.getY() + 1.0f, kb.getWidth() - 8.0f, 1.0f);

    auto ink = enabled ? theme.keyInk : theme.keyInk.withAlpha (0.3f);
    auto iconArea = kb;

    // A, B and VIEW have an indicator lamp along their top edge. Their icon is moved down 3 px to
    // make room, and while lit the icon uses the brighter ink.
    if (k.name == "A" || k.name == "B" || k.name == "VIEW")
    {
        g.setColour (lit ? theme.accent : lampOff);
        g.fillRoundedRectangle (juce::Rectangle<float> (12.0f, 2.5f).withCentre ({ kb.getCentreX(), kb.getY() + 3.75f + 1.25f }), 1.2f);

        if (lit)
            ink = theme.ink;

        iconArea = kb.withTrimmedTop (3.0f);
    }

    paintIcon (g, k.name, iconArea, ink);

    if (k.name == "MIDI")
    {
        const auto on = learnActive && learnActive();
        // The lamp's alpha swings between 0.3 and 1.0 with wall-clock time, so it only pulses
        // while something keeps repainting the row. The clamp to 0..1 keeps it inside the allowed
        // range.
        const auto pulse = (float) (0.65 + 0.35 * std::sin (0.008 * juce::Time::getMillisecondCounterHiRes()));
        g.setColour (on ? theme.accent.withAlpha (juce::jlimit (0.0f, 1.0f, pulse)) : lampOff);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ kb.getX() + 13.0f, kb.getCentreY() }));
    }
}

void MenuBar::paintIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto& theme = lookAndFeel.theme;
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    g.setColour (colour);

    const auto text = [&] (const juce::String& s, juce::Rectangle<float> box, float size)
    {
        g.setFont (kerned (theme.font (size, true), 0.1f));
        g.drawText (s, box, juce::Justification::centred, false);
    };

    if (name == "SAVE")
    {
        juce::Path p;
        p.startNewSubPath (cx, cy - 6.9f);
        p.lineTo (cx, cy + 2.3f);
        p.startNewSubPath (cx - 4.14f, cy - 1.84f);
        p.lineTo (cx, cy + 2.3f);
        p.lineTo (cx + 4.14f, cy - 1.84f);
        p.startNewSubPath (cx - 6.9f, cy + 3.22f);
        p.lineTo (cx - 6.9f, cy + 6.44f);
        p.lineTo (cx + 6.9f, cy + 6.44f);
        p.lineTo (cx + 6.9f, cy + 3.22f);
        strokeRound (g, p, 1.5f);
    }
    else if (name == "MENU")
    {
        // Three bars 13.8 px wide, spaced 5.06 px apart and centred on the key.
        for (const auto dy : { -5.06f, 0.0f, 5.06f })
            g.fillRoundedRectangle (cx - 6.9f, cy + dy - 0.8f, 13.8f, 1.6f, 0.8f);
    }
    else if (name == "PREV" || name == "NEXT")
    {
        // The sign of d flips the same three-point path, so PREV points left and NEXT points
        // right.
        const auto d = name == "PREV" ? 2.53f : -2.53f;
        juce::Path p;
        p.startNewSubPath (cx + d, cy - 5.06f);
        p.lineTo (cx - d, cy);
        p.lineTo (cx + d, cy + 5.06f);
        strokeRound (g, p, 1.7f);
    }
    else if (name == "UNDO" || name == "REDO")
    {
        const auto undo = name == "UNDO";
        const auto pi = juce::MathConstants<float>::pi;
        juce::Path arc;
        arc.addCentredArc (cx, cy + 1.38f, 5.98f, 5.06f, 0.0f,
                           undo ? -pi * 0.5f : pi * 0.5f, undo ? pi * 0.75f : -pi * 0.75f, true);
        strokeRound (g, arc, 1.5f);

        const auto ax = undo ? cx - 5.98f : cx + 5.98f;
        juce::Path head;
        head.addTriangle (ax - 3.22f, cy - 0.46f, ax + 3.22f, cy - 0.46f, ax, cy + 4.14f);
        g.fillPath (head);
    }
    else if (name == "VIEW")
    {
        const juce::Rectangle<float> screen (cx - 8.28f, cy - 6.52f, 16.56f, 11.04f);
        g.drawRoundedRectangle (screen, 1.5f, 1.3f);

        const auto mid = screen.getY() + 5.52f;
        juce::Path trace;
        trace.startNewSubPath (screen.getX() + 2.5f, mid + 1.5f);
        trace.lineTo (screen.getX() + 6.624f, mid - 1.5f);
        trace.lineTo (screen.getX() + 9.936f, mid + 0.5f);
        trace.lineTo (screen.getRight() - 2.5f, mid - 2.0f);
        strokeRound (g, trace, 1.1f);

        g.fillRect (cx - 3.22f, screen.getY() + 12.64f, 6.44f, 1.2f);
    }
    else if (name == "SETTINGS")
    {
        juce::Path gear;

        // There are sixteen stops, alternating between the outer radius (even stops, the teeth)
        // and the inner radius. Each stop adds two points 0.18 rad either side of its angle, so
        // the outline has 32 corners and closes back on the first one.
        for (int stop = 0; stop < 16; ++stop)
        {
            const auto angle = (float) stop * juce::MathConstants<float>::twoPi / 16.0f;
            const auto radius = stop % 2 == 0 ? 7.13f : 5.29f;

            for (const auto offset : { -0.18f, 0.18f })
            {
                const auto p = polar (cx, cy, radius, angle + offset);

                if (stop == 0 && offset < 0.0f)
                    gear.startNewSubPath (p);
                else
                    gear.lineTo (p);
            }
        }

        gear.closeSubPath();
        gear.addEllipse (juce::Rectangle<float> (5.06f, 5.06f).withCentre ({ cx, cy }));
        // With even-odd filling, the centre ellipse becomes a hole instead of being filled along
        // with the gear.
        gear.setUsingNonZeroWinding (false);
        g.fillPath (gear);
    }
    else if (name == "COPY")
    {
        text (juce::String::fromUTF8 ("A\xe2\x80\xba" "B"), area, 9.5f);
    }
    else if (name == "HELP")
    {
        text ("?", area, 12.0f);
    }
    else if (name == "MIDI")
    {
        // The text is moved right by 14 px to clear the activity lamp that paintKey() draws at x +
        // 13.
        text (name, area.withTrimmedLeft (14.0f), 9.5f);
    }
    else
    {
        text (name, area, 9.5f);
    }
}

} // namespace brisko::hw
