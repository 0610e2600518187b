/*
 * Builds the plug-in window and keeps it in step with the processor. The constructor works out a
 * base size from the shape of the unit's panel. layoutContent places the key row, tray, faceplate,
 * display pane and info bar at that size inside content, and resized scales content uniformly to
 * the window width. applyDisplayState works out the base height again whenever the pane opens or
 * closes, and keeps the current zoom. A 30 Hz timer runs only while the window shows: it copies
 * meter frames and sample streams from the taps into fixed histories, hands them to the faceplate
 * and pane as one UiFeed, and repaints the key row and info bar only when what they show may have
 * changed.
 */
#include "HwEditor.h"

#include "HwFaceBadge.h"
#include "HwFrameStrip.h"
#include "HwProcessor.h"

#include <cmath>
#include <cstring>

namespace brisko::hw
{

const char* const Editor::defaultHelp =
    "Point at any control to see what it does. Drag a knob up or down, Shift for fine, double-click to reset. "
    "Right-click any control to MIDI learn.";

namespace
{

// The theme is parsed from the unit's JSON and given its typefaces before the constructor builds
// lookAndFeel from it.
Theme makeTheme (const UnitSpec& unit)
{
    auto theme = Theme::fromJson (unit.face.themeJson);
    loadBrandTypefaces (theme);
    return theme;
}

// One-unit rack panels are never drawn less than this many pixels tall.
constexpr float rackMinHeight = 132.0f;

// Base height of a tall unit, display open or closed.
constexpr float tallBaseHeight = 760.0f;

// Made once: the tick reads them thirty times a second.
const juce::String displayOpenKey { "displayOpen" };
const juce::String midiKey { "MIDI" };

/** Decodes the faceplate's images into JUCE's image cache, spread over the machine's cores.
    Decoding is most of a first open; later editors find the images in the cache. Knob strips
    are left to the faceplate's first paint, which knows the size they are drawn at.
*/
void decodeFaceImages (const FaceSpec& face, const FaceLayout& layout)
{
    // A face with no image callback has nothing to decode.
    if (! face.image)
        return;

    juce::StringArray names;
    names.add (layout.art);

    // Controls without a filmstrip or cap add empty names, which are removed below; an image
    // shared by several controls is decoded once.
    for (const auto& c : layout.controls)
    {
        names.add (c.filmstrip);
        names.add (c.cap);
    }

    names.removeEmptyStrings();
    names.removeDuplicates (false);
    // What face.image returns is dropped here; calling it for each name is what fills the cache.
    decodeInParallel ([&] (const juce::String& name) { face.image (name); }, names);
}

} // namespace

//==============================================================================
Editor::Editor (Processor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      theme (makeTheme (p.unit())),
      lookAndFeel (theme),
      layout (FaceLayout::parse (p.unit())),
      menuBar (lookAndFeel, brandWordmark(), p.unit().info.model)
{
    const auto& unit = processor.unit();

    updateChecker = UpdateHook::make (unit.info, *this, lookAndFeel);

    // Both the editor's tree and the separate tooltip window draw with the unit's look-and-feel,
    // and the destructor detaches both again before lookAndFeel is destroyed.
    setLookAndFeel (&lookAndFeel);
    tooltipWindow.setLookAndFeel (&lookAndFeel);

    // Decoded before the faceplate is built, so that its construction and first paint find the
    // images already cached.
    decodeFaceImages (unit.face, layout);
    faceplate = std::make_unique<Faceplate> (processor, *this, lookAndFeel, unit.face, layout);
    display = std::make_unique<DisplayUnit> (processor, *this, lookAndFeel, layout, unit.face.displays);

    addAndMakeVisible (content);
    content.addAndMakeVisible (menuBar);
    content.addChildComponent (tray);

    // With rack ears cropped, the faceplate goes inside unitClip, which cuts off the ears;
    // unitClip takes no clicks itself but passes them to its children.
    if (earCrop() > 0)
    {
        unitClip.setInterceptsMouseClicks (false, true);
        content.addAndMakeVisible (unitClip);
        unitClip.addAndMakeVisible (*faceplate);
    }
    else
    {
        content.addAndMakeVisible (*faceplate);
    }

    // The pane starts hidden; applyDisplayState shows it when the display is open.
    content.addChildComponent (*display);
    content.addAndMakeVisible (infoBar);

    display->setFinish (faceplate->finish());
    menuBar.productName = unit.info.name;

    // notices is a child of the editor rather than of content, so it is not scaled and resized
    // sizes it to the whole window.
    addChildComponent (notices);
    notices.cardColour = theme.card;
    notices.inkColour = theme.cardInk;
    notices.accentColour = theme.accent;
    notices.shadeColour = theme.window;

    // The key row asks for its state through these callbacks rather than holding copies that would
    // need to be kept in step.
    menuBar.onKey = [this] (const juce::String& name) { keyClicked (name); };
    menuBar.presetName = [this] { return processor.presetDisplayName(); };
    menuBar.compareSlot = [this] { return processor.getEditedSlot(); };
    menuBar.canUndo = [this] { return processor.getHistory().canUndo(); };
    menuBar.canRedo = [this] { return processor.getHistory().canRedo(); };
    menuBar.bannerText = [this] { return learnBanner(); };
    menuBar.learnActive = [this] { return isLearnMode(); };
    menuBar.displayShown = [this] { return isDisplayOpen(); };
    menuBar.hasDisplay = display->hasContent();

    // A host may restore state (and so MIDI learn's list) off the message thread: post.
    processor.getMidiLearn().onStateChanged = [safe = juce::Component::SafePointer<Editor> (this)]
    {
        // On the message thread the change is handled at once; from any other thread it is posted.
        // Either way the SafePointer turns the call into nothing once the editor is deleted.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            if (safe != nullptr)
                safe->learnStateChanged();

            return;
        }

        juce::MessageManager::callAsync ([safe]
        {
            if (safe != nullptr)
                safe->learnStateChanged();
        });
    };

    // Every parameter reports to parameterWatch, whose flag tells the tick to recheck the key row.
    for (auto* param : processor.getParameters())
        param->addListener (&parameterWatch);

    // Reserved once, so the tick can resize these vectors up to their capacity without allocating.
    frames.reserve ((size_t) Taps::frameCapacity);
    streamPre.reserve ((size_t) Taps::streamCapacity);
    streamPost.reserve ((size_t) Taps::streamCapacity);
    streamSide.reserve ((size_t) Taps::streamCapacity);

    baseWidth = juce::roundToInt (theme.windowWidth);

    // A one-unit rack panel is widened until its visible art, scaled to the inner width, is at
    // least rackMinHeight pixels tall. Example: art 1000 by 100 pixels, no ears, 20-pixel margins
    // and a 900-pixel window width give 1000 × 132 / 100 = 1320, which beats 860, so baseWidth
    // becomes 40 + 1320 = 1360.
    if (shape() == rackOne && layout.height > 0.0f)
    {
        const auto m = theme.sideMargin;
        const auto visibleWidth = layout.width - 2.0f * (float) earCrop();
        baseWidth = juce::jmax (baseWidth, juce::roundToInt (2.0f * m + juce::jmax (visibleWidth * rackMinHeight / layout.height,
                                                                                     theme.windowWidth - 2.0f * m)));
    }

    // The window colour and the content cover every pixel: a host need not paint behind us.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setResizable (true, true);

    // Stores the opposite of the wanted state, so applyDisplayState cannot take its early return
    // and always sets the base height, the limits and the size.
    displayOpen = ! isDisplayOpen();
    applyDisplayState();
}

Editor::~Editor()
{
    // The timer stops first so no tick runs during teardown. Clearing onStateChanged keeps the
    // processor from calling back, and streaming is switched off because nothing will drain the
    // taps any more.
    stopTimer();
    processor.getMidiLearn().onStateChanged = nullptr;
    processor.getTaps().streaming.store (false);

    for (auto* param : processor.getParameters())
        param->removeListener (&parameterWatch);

    // The chooser and the update hook are released before the look-and-feel is detached; the
    // update hook was made with lookAndFeel.
    chooser.reset();
    updateChecker.reset();
    tooltipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

Editor::Content::~Content() = default;
Editor::InfoBar::~InfoBar() = default;
Editor::Tray::~Tray() = default;

//==============================================================================
Editor::Shape Editor::shape() const
{
    const auto w = layout.panelMm.x;
    const auto h = layout.panelMm.y;

    // A zero or negative panel size gives plain.
    if (w <= 0.0f || h <= 0.0f)
        return plain;

    // The tests run in order, so a narrow panel is tall whatever its width. Example: 200 by 300 mm
    // has a ratio of 0.67 and is tall; 482 by 44 mm has a ratio near 11, is at least 300 mm wide
    // and is under 60 mm high, so it is rackOne.
    if (w / h < 1.2f)
        return tall;

    if (w < 300.0f)
        return compact;

    if (h < 60.0f)
        return rackOne;

    return plain;
}

int Editor::earCrop() const
{
    const auto w = layout.panelMm.x;

    // Only rackOne panels wider than 470 mm have ears cropped.
    if (shape() != rackOne || w <= 470.0f || layout.width <= 0.0f)
        return 0;

    // 17 mm of art per side, turned into art pixels. Example: a 482-mm panel drawn 1928 pixels
    // wide gives round (17 × 1928 / 482) = 68.
    const auto crop = (int) std::round (17.0f * layout.width / w);

    // If any zone reaches into either strip that would be cut, nothing is cropped, so no control
    // is hidden.
    for (const auto& zone : layout.zones)
        if (zone.rect.getX() < (float) crop || zone.rect.getRight() > layout.width - (float) crop)
            return 0;

    return crop;
}

float Editor::scale() const
{
    // A base width of zero or less gives a scale of 1 instead of a division by zero.
    return baseWidth > 0 ? (float) getWidth() / (float) baseWidth : 1.0f;
}

//==============================================================================
juce::Rectangle<float> Editor::trayArea() const
{
    const auto m = theme.sideMargin;
    const auto top = theme.menuBarHeight + theme.gapBarUnit;

    // The tall tray fills whatever height tallBaseHeight leaves below the key row and above the
    // info bar. Its width is the width of a unit H − 80 high, plus 40, which leaves the 20- and
    // 40-pixel insets that unitArea uses. With the pane closed the tray is centred in baseWidth;
    // with it open the tray sits at the left margin.
    if (shape() == tall)
    {
        const auto H = tallBaseHeight - top - theme.gapUnitDisplay - theme.infoBarHeight - theme.infoBarGap;
        // A layout with no width falls back to an aspect of 3.5.
        const auto a = layout.width > 0.0f ? layout.height / layout.width : 3.5f;
        const auto W = (H - 80.0f) / a + 40.0f;
        const auto x = displayOpen ? m : ((float) baseWidth - W) * 0.5f;
        return { x, top, W, H };
    }

    if (shape() == compact)
    {
        // The compact tray spans the inner width and reaches 14 pixels above and below the unit.
        const auto unit = unitArea();
        return { m, unit.getY() - 14.0f, (float) baseWidth - 2.0f * m, unit.getHeight() + 28.0f };
    }

    // Plain and rackOne units have no tray, so the rectangle is empty.
    return {};
}

juce::Rectangle<float> Editor::unitArea() const
{
    const auto m = theme.sideMargin;
    const auto top = theme.menuBarHeight + theme.gapBarUnit;
    const auto innerWidth = (float) baseWidth - 2.0f * m;
    // Aspect is art height over art width, with 0.3 when the layout has no width.
    const auto aspect = layout.width > 0.0f ? layout.height / layout.width : 0.3f;

    switch (shape())
    {
        case tall:
        {
            // The tall unit sits 20 pixels in from the tray's left edge and 40 below its top, 80
            // pixels shorter than the tray; its width follows from the aspect.
            const auto t = trayArea();
            return { t.getX() + 20.0f, t.getY() + 40.0f, (t.getHeight() - 80.0f) / aspect, t.getHeight() - 80.0f };
        }

        case rackOne:
        {
            // The aspect is taken over the visible art, without the ears. The width is the larger
            // of the width that gives rackMinHeight and the inner width, and the unit is centred
            // in the inner width.
            const auto visibleWidth = layout.width - 2.0f * (float) earCrop();
            const auto a1 = visibleWidth > 0.0f ? layout.height / visibleWidth : 0.1f;
            const auto uw = juce::jmax (rackMinHeight / a1, theme.windowWidth - 2.0f * m);
            return { m + (innerWidth - uw) * 0.5f, top, uw, a1 * uw };
        }

        case compact:
        {
            // Fits the unit and a display below it into a 920-pixel-high window.
            const auto fixed = theme.gapUnitDisplay + top + display->preferredHeight() + theme.infoBarGap
                               + theme.infoBarHeight + theme.infoBarGap;
            // A millimetre is drawn no larger than 3.6 pixels; the 28 is the tray's 14 pixels
            // above and below. Example: 400 pixels of fixed rows and a panel 150 mm high give (920
            // − 400 − 28) / 150 ≈ 3.28 pixels per millimetre. The width is then held to the inner
            // width.
            const auto pxPerMm = juce::jmin (3.6f, (920.0f - fixed - 28.0f) / layout.panelMm.y);
            const auto uw = juce::jmin (pxPerMm * layout.panelMm.x, innerWidth);
            return { m + (innerWidth - uw) * 0.5f, top + 14.0f, uw, aspect * uw };
        }

        case plain:
        default:
            // A plain unit fills the inner width at its art's aspect.
            return { m, top, innerWidth, aspect * innerWidth };
    }
}

float Editor::faceHeight() const
{
    // The face is the whole tray when tall, the unit plus the compact tray's 28-pixel border when
    // compact, and the unit alone otherwise.
    switch (shape())
    {
        case tall:    return trayArea().getHeight();
        case compact: return unitArea().getHeight() + 28.0f;
        case rackOne:
        case plain:
        default:      return unitArea().getHeight();
    }
}

juce::Rectangle<float> Editor::displayArea() const
{
    const auto m = theme.sideMargin;
    const auto top = theme.menuBarHeight + theme.gapBarUnit;

    // Beside a tall tray the pane takes the rest of the width, starting 16 pixels right of the
    // tray, at the tray's height. Otherwise it goes below the face at its preferred height.
    if (shape() == tall)
    {
        const auto t = trayArea();
        const auto x = t.getRight() + 16.0f;
        return { x, top, (float) baseWidth - m - x, t.getHeight() };
    }

    return { m, top + faceHeight() + theme.gapUnitDisplay, (float) baseWidth - 2.0f * m, display->preferredHeight() };
}

int Editor::baseHeightFor (bool open) const
{
    // A tall unit's base height is the same with the pane open or closed, because the pane sits
    // beside the tray.
    if (shape() == tall)
        return (int) tallBaseHeight;

    const auto top = theme.menuBarHeight + theme.gapBarUnit;
    // The sum is key row, face, the pane only when open, then the info bar with a gap above and
    // below it.
    return juce::roundToInt (top + faceHeight() + (open ? theme.gapUnitDisplay + display->preferredHeight() : 0.0f)
                             + theme.infoBarGap + theme.infoBarHeight + theme.infoBarGap);
}

//==============================================================================
bool Editor::isDisplayOpen() const
{
    // The view property defaults to 1, so the pane counts as open unless stored state says
    // otherwise; a pane with nothing to show never counts as open.
    return processor.getViewProperty (displayOpenKey, 1) != 0 && display->hasContent();
}

void Editor::setDisplayOpen (bool open)
{
    // The choice is kept on the processor, so an editor opened later reads it back.
    processor.setViewProperty (displayOpenKey, open ? 1 : 0);
    applyDisplayState();
}

void Editor::applyDisplayState()
{
    const auto open = isDisplayOpen();

    // Nothing to do when the state has not changed and the window already has a size.
    if (open == displayOpen && getWidth() > 0)
        return;

    // s keeps the current zoom across the change of base size. Example: a 1200-pixel window over
    // an 800 baseWidth gives 1.5, so a new base height of 500 becomes a 750-pixel window.
    const auto s = getWidth() > 0 ? (float) getWidth() / (float) baseWidth : 1.0f;

    displayOpen = open;
    baseHeight = baseHeightFor (open);
    layoutContent();
    display->setVisible (open);

    // A closed pane stops the sample streams at once rather than at the next tick.
    if (! open)
        processor.getTaps().streaming.store (false);

    // Resizing is allowed from 75 % to 200 % of the base size. The aspect ratio is fixed so the
    // single scale transform stays uniform in both directions.
    setResizeLimits (juce::roundToInt (0.75f * (float) baseWidth), juce::roundToInt (0.75f * (float) baseHeight),
                     2 * baseWidth, 2 * baseHeight);

    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio ((double) baseWidth / (double) baseHeight);

    setSize (juce::roundToInt ((float) baseWidth * s), juce::roundToInt ((float) baseHeight * s));
    // The key row reports the pane's state through displayShown, so it is redrawn.
    menuBar.repaint();
}

void Editor::layoutContent()
{
    // Everything is placed at base size in content's own coordinates; resized scales the result.
    content.setBounds (0, 0, baseWidth, baseHeight);
    menuBar.setBounds (0, 0, baseWidth, juce::roundToInt (theme.menuBarHeight));

    const auto sh = shape();
    tray.setVisible (sh == tall || sh == compact);
    tray.earWidth = theme.earWidth;
    tray.tall = sh == tall;
    tray.setBounds (trayArea().toNearestInt());

    const auto unit = unitArea();

    // With ears cropped, the faceplate is wider than unitClip and shifted left by the scaled crop,
    // so only the art between the ears shows. k is window pixels per art pixel. Example: a
    // 1360-pixel unit over 1928 − 136 = 1792 visible art pixels gives k ≈ 0.76 and an x offset of
    // about −52.
    if (const auto crop = earCrop(); crop > 0)
    {
        unitClip.setBounds (unit.toNearestInt());
        const auto k = unit.getWidth() / (layout.width - 2.0f * (float) crop);
        faceplate->setBounds (juce::roundToInt (-(float) crop * k), 0, juce::roundToInt (k * layout.width),
                              juce::roundToInt (unit.getHeight()));
    }
    else
    {
        faceplate->setBounds (unit.toNearestInt());
    }

    display->setBesideTall (sh == tall);
    display->setBounds (displayArea().toNearestInt());

    const auto m = theme.sideMargin;
    infoBar.setBounds (juce::Rectangle<float> (m, (float) baseHeight - theme.infoBarGap - theme.infoBarHeight,
                                               (float) baseWidth - 2.0f * m, theme.infoBarHeight)
                           .toNearestInt());
}

void Editor::resized()
{
    // One transform scales the whole content tree. lookAndFeel.scale, held between 0.5 and 3, lets
    // popup item heights in showMenuAt follow the zoom.
    const auto s = scale();
    content.setTransform (juce::AffineTransform::scale (s));
    lookAndFeel.scale = juce::jlimit (0.5f, 3.0f, s);
    notices.setBounds (getLocalBounds());
}

//==============================================================================
void Editor::visibilityChanged()
{
    // Showing can change with either visibility or the parent chain, so both hooks recheck the
    // timer.
    updateTimer();
}

void Editor::parentHierarchyChanged()
{
    updateTimer();
}

void Editor::updateTimer()
{
    if (! isShowing())
    {
        // Nobody drains the streams while hidden: the audio thread stops pushing samples.
        stopTimer();
        processor.getTaps().streaming.store (false);
        return;
    }

    // lastTick is reset on start, so the first delta does not span the time the window was hidden.
    if (! isTimerRunning())
    {
        lastTick = juce::Time::getMillisecondCounterHiRes();
        startTimerHz (30);
    }
}

void Editor::drainStream (SampleStream<Taps::streamCapacity>& stream, std::vector<float>& into)
{
    // Reads no more than into's reserved capacity, so the resize never reallocates.
    const auto capacity = (int) into.capacity();
    const auto n = juce::jmin (stream.numReady(), capacity);
    into.resize ((size_t) n);
    stream.read (into.data(), n);   // the ring holds fewer samples than `into` can
}

void Editor::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // A first tick without an earlier one counts as one 30 Hz frame.
    const auto seconds = lastTick > 0.0 ? (now - lastTick) / 1000.0 : 1.0 / 30.0;
    lastTick = now;

    // Picks up a view property that changed other than through setDisplayOpen.
    if (isDisplayOpen() != displayOpen)
        applyDisplayState();

    auto& taps = processor.getTaps();
    // The audio thread pushes samples only while the pane is open and wants them.
    taps.streaming.store (displayOpen && display->wantsSamples());

    // First sized up to capacity for readFrames to fill, then cut to the count it returned;
    // neither step allocates.
    frames.resize (frames.capacity());
    frames.resize ((size_t) taps.readFrames (frames.data(), (int) frames.size()));

    drainStream (taps.inMid, streamPre);
    drainStream (taps.outMid, streamPost);
    drainStream (taps.outSide, streamSide);

    // Pre and post are paired sample by sample, so only as many as both hold are kept; side is cut
    // or zero-padded to the same length.
    const auto n = juce::jmin (streamPre.size(), streamPost.size());

    if (n > 0)
    {
        streamPre.resize (n);
        streamPost.resize (n);
        streamSide.resize (n, 0.0f);

        const auto L = juce::jmin (n, (size_t) historyLength);

        // Each history scrolls left by L and takes the newest L samples at its end. Example: 1000
        // fresh samples move the 7192 older ones to the front and copy the 1000 new ones behind
        // them; more than 8192 fresh samples keep only their last 8192.
        for (auto [history, stream] : { std::pair { historyPre.data(), &streamPre },
                                        std::pair { historyPost.data(), &streamPost },
                                        std::pair { historySide.data(), &streamSide } })
        {
            std::memmove (history, history + L, (historyLength - L) * sizeof (float));
            std::memcpy (history + historyLength - L, stream->data() + n - L, L * sizeof (float));
        }
    }

    UiFeed feed;
    feed.frames = frames.data();
    feed.frameCount = (int) frames.size();
    // 44100 Hz stands in until the processor has reported a sample rate.
    feed.sampleRate = processor.getLastSampleRate() > 0.0 ? processor.getLastSampleRate() : 44100.0;
    feed.seconds = (float) seconds;
    feed.pre = historyPre.data();
    feed.post = historyPost.data();
    feed.side = historySide.data();
    feed.historyLength = historyLength;
    // fresh tells the faceplate and pane how many samples at the end of each history arrived this
    // tick.
    feed.fresh = (int) n;

    faceplate->feed (feed);

    if (displayOpen)
        display->feed (feed);

    // The signature is rebuilt only when one of its inputs may have changed.
    const auto inputs = barInputs();

    // exchange clears the flag as it reads it, so a parameter that moves after this point is seen
    // on the next tick.
    if (parameterWatch.changed.exchange (false) || ! (inputs == lastBarInputs))
    {
        lastBarInputs = inputs;

        // The key row is repainted only when the signature text really differs.
        if (auto sig = barSignature(); sig != barSig)
        {
            barSig = sig;
            menuBar.repaint();
        }
    }

    const auto& learn = processor.getMidiLearn();

    // Only the armed control's ring and the MIDI key's lamp pulse; the pane repaints its own
    // marks from its feed, and a change of learn state repaints everything at once.
    if (learn.state == MidiLearn::listening)
        faceplate->repaintLearnMark (learn.armedId);

    if (learn.learnMode)
        menuBar.repaint (menuBar.keyArea (midiKey).getSmallestIntegerContainer());

    refreshInfoBar();
}

Editor::BarInputs Editor::barInputs()
{
    const auto& learn = processor.getMidiLearn();
    BarInputs in;
    in.program = processor.getCurrentProgram();
    in.slot = processor.getEditedSlot();
    in.userPreset = processor.getUserPresetName();
    in.learnState = (int) learn.state;
    in.armed = learn.armedId;
    in.learnMode = learn.learnMode;
    in.bannerTimed = learntBannerShowing();
    return in;
}

juce::String Editor::barSignature() const
{
    const auto& history = processor.getHistory();
    return processor.presetDisplayName() + "|" + juce::String (processor.getEditedSlot()) + "|"
           + (history.canUndo() ? "1" : "0") + (history.canRedo() ? "1" : "0") + "|" + learnBanner();
}

void Editor::refreshInfoBar()
{
    // Only tooltips from this editor or its children are shown; a mouse anywhere else leaves an
    // empty tip.
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    juce::String tip;

    if (under != nullptr && (under == this || isParentOf (under)))
        if (auto* client = dynamic_cast<juce::TooltipClient*> (under))
            tip = client->getTooltip();

    // Tooltips are shared strings: comparing them first keeps a still mouse free of allocations.
    if (tip == infoSource)
        return;

    infoSource = tip;
    // The bar holds a single line, so each line break in a tooltip becomes three spaces.
    infoBar.text = tip.replace ("\n", "   ");
    infoBar.repaint();
}

} // namespace brisko::hw
