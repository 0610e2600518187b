#pragma once

#include "HwFaceHost.h"
#include "HwFaceLayout.h"
#include "HwLookAndFeel.h"
#include "HwTaps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace brisko::hw
{

class Processor;

/** The analysis pane beside or below the unit. For now an empty pane: it builds no displays
    and no advanced controls, so it reports nothing to show and the editor keeps it hidden.
    Message thread only.
*/
class DisplayUnit : public juce::Component
{
public:
    DisplayUnit (Processor& processor, FaceHost& host, const LookAndFeel& lookAndFeel,
                 const FaceLayout& layout, const std::vector<DisplayKind>& kinds);
    ~DisplayUnit() override;

    /** The pane's height when it sits below the unit; 0 when it has nothing to show. */
    float preferredHeight() const;

    /** True when the pane has any display or advanced control. */
    bool hasContent() const;

    /** True when a display wants the sample streams. */
    bool wantsSamples() const;

    /** One editor tick while the pane is open. */
    void feed (const UiFeed& feed);

    /** The body colour, taken from the faceplate's finish. */
    void setFinish (juce::Colour colour);

    /** Whether the pane sits beside a tall unit; re-lays out only on a change. */
    void setBesideTall (bool beside);

    void paint (juce::Graphics&) override;

    Processor& processor;
    FaceHost& host;
    const LookAndFeel& lookAndFeel;
    juce::Colour finish;
    bool besideTall = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayUnit)
};

} // namespace brisko::hw
