#pragma once

#include "UpdateChecker.h"

namespace brisko::update
{

/** The card over the editor that shows each step of an update and forwards its buttons and the
    Escape key to the checker. It owns no logic. While visible it takes the mouse and keyboard.
*/
class UpdateChecker::Overlay : public juce::Component
{
public:
    explicit Overlay (UpdateChecker& owner);
    ~Overlay() override;

    /** Fills texts and visibilities in from the checker's state, lays out and takes focus. */
    void configure();

    /** Updates the bar and the "x of y MB" text from the checker's progress. */
    void refreshProgress();

    /** The card's rectangle within the overlay. */
    juce::Rectangle<int> getCardBounds() const noexcept     { return card; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void lookAndFeelChanged() override;

    /** The progress bar: a fraction, or busy (animated) when its value is below 0. */
    class Bar : public juce::Component, private juce::Timer
    {
    public:
        Bar();

        /** 0 .. 1, or -1 while busy without a measure. */
        double value = 0.0;

        /** The bar's text: the rounded percentage, or nothing while busy. */
        juce::String text() const;

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        void timerCallback() override;

        double shown = 0.0;     ///< what the hidden bar's progress variable holds
        juce::ProgressBar progressBar { shown };
    };

    UpdateChecker& checker;
    juce::Label titleLabel, bodyLabel, progressLabel;
    juce::TextEditor notes;
    Bar bar;
    juce::TextButton primary, secondary;

private:
    juce::Font fontOf (float height, bool bold) const;
    static int wrappedHeight (const juce::Label&, int width);

    juce::Rectangle<int> card;
};

} // namespace brisko::update
