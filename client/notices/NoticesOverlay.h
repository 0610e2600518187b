#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace briskonotices
{

/** The third-party notices over a whole editor: a dimmed veil, a centred card with a title,
    the scrolling notices text and a "Close" button. The text and the button exist only while
    the overlay is open (and briefly after), so the notices do not stay in memory.
    Depends on nothing but the embedded notices text. Message thread only.
*/
class Overlay : public juce::Component
{
public:
    Overlay();
    ~Overlay() override;

    /** Builds the text and the button if needed, shows the overlay and takes the focus. */
    void open();

    /** Hides the overlay; the text and the button are released shortly after, unless reopened. */
    void dismiss();

    /** The card's rectangle for these local bounds. */
    static juce::Rectangle<int> cardFor (juce::Rectangle<int> bounds);

    /** The notices text, read from the embedded resource (empty when it is missing). */
    static juce::String noticesText();

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    //==============================================================================
    std::unique_ptr<juce::TextEditor> viewer;
    std::unique_ptr<juce::TextButton> closeButton;
    juce::Colour cardColour { 0xff1c1e22 };
    juce::Colour inkColour { 0xffe8e8e8 };
    juce::Colour accentColour { 0xff3a78f2 };
    juce::Colour shadeColour { 0xff121417 };

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Overlay)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};

/** Adds "Third-party notices…" to a menu; choosing it opens the overlay while it exists. */
void addMenuItem (juce::PopupMenu& menu, Overlay& overlay);

} // namespace briskonotices
