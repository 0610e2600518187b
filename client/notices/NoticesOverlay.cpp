/*
 * Shows the embedded third-party notices as a card over a dimmed veil. open builds a read-only
 * viewer and a Close button on first use, lays them out, shows the overlay and takes the focus.
 * dismiss hides it and frees both children on a later message unless it was reopened. paint,
 * resized and mouseDown all place the card with cardFor, so the drawn card, its children and the
 * click test agree.
 */
#include "NoticesOverlay.h"

#include <BriskoNoticesData.h>

namespace briskonotices
{

Overlay::Overlay()
{
    // Focus lets Escape reach keyPressed, and clicks on the veil reach mouseDown; the overlay
    // stays hidden until open.
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
    setVisible (false);
}

Overlay::~Overlay()
{
    closeButton.reset();
    viewer.reset();
}

juce::Rectangle<int> Overlay::cardFor (juce::Rectangle<int> b)
{
    // The bounds are clamped to 240–760 by 200–600, less a 40-pixel margin, then centred: 1000×500
    // bounds give a 720×460 card at (140, 20). Bounds narrower than 200 get a card wider than they
    // are.
    const auto cw = juce::jlimit (240, 760, b.getWidth());
    const auto ch = juce::jlimit (200, 600, b.getHeight());
    const auto w = cw - 40;
    const auto h = ch - 40;
    return { b.getX() + (b.getWidth() - w) / 2, b.getY() + (b.getHeight() - h) / 2, w, h };
}

juce::String Overlay::noticesText()
{
    // The first resource with a matching original file name and some bytes wins; a match with no
    // bytes is skipped and the search goes on.
    for (int i = 0; i < BriskoNoticesData::namedResourceListSize; ++i)
    {
        const auto* name = BriskoNoticesData::namedResourceList[i];

        if (juce::String (BriskoNoticesData::getNamedResourceOriginalFilename (name)) != "THIRD-PARTY-NOTICES.txt")
            continue;

        int size = 0;

        if (const auto* bytes = BriskoNoticesData::getNamedResource (name, size); bytes != nullptr && size > 0)
            return juce::String::fromUTF8 (bytes, size);
    }

    return {};
}

void Overlay::open()
{
    // Reopened before the deferred release ran, the children still exist and are reused, so the
    // text is not read again.
    if (viewer == nullptr)
    {
        viewer = std::make_unique<juce::TextEditor>();
        viewer->setMultiLine (true, false);
        viewer->setReadOnly (true);
        viewer->setCaretVisible (false);
        viewer->setScrollbarsShown (true);
        viewer->setColour (juce::TextEditor::backgroundColourId, shadeColour);
        viewer->setColour (juce::TextEditor::textColourId, inkColour);
        viewer->setColour (juce::TextEditor::outlineColourId, inkColour.withAlpha (0.2f));
        viewer->setColour (juce::TextEditor::focusedOutlineColourId, inkColour.withAlpha (0.2f));
        viewer->setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
        viewer->setText (noticesText(), false);
        viewer->setCaretPosition (0);
        addAndMakeVisible (*viewer);

        closeButton = std::make_unique<juce::TextButton> ("Close");
        closeButton->setColour (juce::TextButton::buttonColourId, accentColour);
        closeButton->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        closeButton->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        closeButton->onClick = [this] { dismiss(); };
        closeButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*closeButton);
    }

    // Called by hand because the children may be new while the size is unchanged, so JUCE would
    // not call it.
    resized();
    setVisible (true);
    toFront (false);

    // The focus is grabbed only once the overlay is on screen.
    if (isShowing())
        grabKeyboardFocus();
}

void Overlay::dismiss()
{
    setVisible (false);

    // Deferred so the Close button is not deleted inside its own onClick. The weak reference drops
    // the call if the overlay is gone, and the visibility test keeps the children when open ran in
    // between.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<Overlay> (this)]
    {
        if (auto* overlay = weak.get(); overlay != nullptr && ! overlay->isVisible())
        {
            overlay->closeButton.reset();
            overlay->viewer.reset();
        }
    });
}

void Overlay::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks on the veil dismiss; a click on the bare card does nothing.
    if (! cardFor (getLocalBounds()).contains (e.getPosition()))
        dismiss();
}

bool Overlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }

    // Other keys go on to the parent.
    return false;
}

void Overlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto card = cardFor (getLocalBounds());
    g.setColour (cardColour);
    g.fillRoundedRectangle (card.toFloat(), 8.0f);

    g.setColour (inkColour);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    // The title strip is the card's top 40 pixels (all of it when shorter), inset 16 on each side.
    const auto titleArea = card.withHeight (juce::jmin (40, card.getHeight())).reduced (16, 0);
    g.drawText ("Third-party notices", titleArea, juce::Justification::centredLeft, true);
}

void Overlay::resized()
{
    // There is nothing to place before the first open or after the children were released.
    if (viewer == nullptr || closeButton == nullptr)
        return;

    const auto card = cardFor (getLocalBounds());
    // A 720×460 card gets a 96×28 button 16 px from its right and 18 px from its bottom, and a
    // 688×360 viewer starting 44 px down, below the title, and ending 56 px above the bottom.
    closeButton->setBounds (card.getRight() - 112, card.getBottom() - 46, 96, 28);
    viewer->setBounds (card.getX() + 16, card.getY() + 44, card.getWidth() - 32, card.getHeight() - 100);
}

//==============================================================================
void addMenuItem (juce::PopupMenu& menu, Overlay& overlay)
{
    // The menu may outlive the overlay; the item then does nothing.
    menu.addItem (juce::String::fromUTF8 ("Third-party notices\xe2\x80\xa6"), [weak = juce::WeakReference<Overlay> (&overlay)]
    {
        if (auto* o = weak.get())
            o->open();
    });
}

} // namespace briskonotices
