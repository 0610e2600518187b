#pragma once

#include "HwFaceLayout.h"

namespace brisko::hw
{

/** The editor as seen by faceplate controls, the learn marks and the display pane.
    Message thread only.
*/
class FaceHost
{
public:
    virtual ~FaceHost() = default;

    /** Opens the MIDI-learn menu of this control. */
    virtual void showLearnMenu (const ControlSpec& control) = 0;

    /** True while MIDI learn mode is on. */
    virtual bool isLearnMode() const = 0;

    /** The user clicked this control while learn mode is on. */
    virtual void learnClicked (const ControlSpec& control) = 0;

    /** The parameter ID MIDI learn is waiting for, or empty. */
    virtual juce::String armedParam() const = 0;

    /** The help text for this control. */
    virtual juce::String tooltipFor (const ControlSpec& control) const = 0;

    /** The control's name as shown to the user and to screen readers. */
    virtual juce::String labelFor (const ControlSpec& control) const
    {
        return control.label.isNotEmpty() ? control.label : control.id;
    }
};

} // namespace brisko::hw
