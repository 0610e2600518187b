/*
 * Draws MIDI-learn highlights over a set of face controls, in the coordinates of their shared
 * parent. paintLearnMarks asks the FaceHost for the armed parameter ID and the learn-mode flag. It
 * returns at once when neither is set, and it skips null controls and controls with no parameter.
 */
#include "HwLearnMarks.h"

#include "HwFaceControl.h"

#include <cmath>

namespace brisko::hw
{

void paintLearnMarks (juce::Graphics& g, const std::vector<FaceControl*>& controls,
                      const FaceHost& host, const Theme& theme)
{
    const auto armed = host.armedParam();
    const auto learning = host.isLearnMode();

    if (armed.isEmpty() && ! learning)
        return;

    // The pulse swings between 0.5 and 1.0 on the hi-res millisecond clock, one cycle about every
    // 1047 ms (2π / 0.006), so the armed ring only pulses across repeated paints.
    const auto pulse = 0.75f + 0.25f * (float) std::sin (0.006 * juce::Time::getMillisecondCounterHiRes());

    for (const auto* control : controls)
    {
        if (control == nullptr || control->parameter == nullptr)
            continue;

        // The bounds are taken in the parent and grown by 5 px on each side, so the ring circles
        // the control rather than touching it.
        const auto mark = control->getBoundsInParent().toFloat().expanded (5.0f);

        // The armed control gets a solid ring even when learn mode is off, and the branch order
        // keeps it from also getting a dashed ring.
        if (armed.isNotEmpty() && armed == control->parameter->getParameterID())
        {
            g.setColour (theme.learn.withAlpha (0.25f * pulse));
            g.drawEllipse (mark, 7.0f);
            g.setColour (theme.learn.withAlpha (0.95f * pulse));
            g.drawEllipse (mark, 2.0f);
        }
        else if (learning)
        {
            juce::Path ring, dashed;
            ring.addEllipse (mark);
            const float dashes[] = { 5.0f, 4.0f };
            juce::PathStrokeType (1.5f).createDashedStroke (dashed, ring, dashes, 2);
            g.setColour (theme.learn.withAlpha (0.7f));
            g.fillPath (dashed);
        }
    }
}

} // namespace brisko::hw
