#include "HwDisplayUnit.h"

namespace brisko::hw
{

DisplayUnit::DisplayUnit (Processor& p, FaceHost& h, const LookAndFeel& lf,
                          const FaceLayout&, const std::vector<DisplayKind>&)
    : processor (p), host (h), lookAndFeel (lf), finish (lf.theme.panel)
{
    setInterceptsMouseClicks (false, false);
}

DisplayUnit::~DisplayUnit() = default;

float DisplayUnit::preferredHeight() const
{
    return 0.0f;
}

bool DisplayUnit::hasContent() const
{
    return false;
}

bool DisplayUnit::wantsSamples() const
{
    return false;
}

void DisplayUnit::feed (const UiFeed&)
{
}

void DisplayUnit::setFinish (juce::Colour colour)
{
    finish = colour;
    repaint();
}

void DisplayUnit::setBesideTall (bool beside)
{
    if (beside == besideTall)
        return;

    besideTall = beside;
    resized();
    repaint();
}

void DisplayUnit::paint (juce::Graphics&)
{
}

} // namespace brisko::hw
