/*
 * Paints the panel's printed parts in the art's own pixel space scaled by artScale(). paintZones
 * letters the painted-out brand zones by their id. paintPlaceholder stands in for missing art with
 * a shaded, grained panel and four screw heads. Its branding is either a fixed wordmark and model
 * block or, when the layout has zones, paintBrand. Both paths then add control labels and switch
 * or knob legends through paintLegends, which places text around each control's circle or area.
 */
#include "HwFaceplate.h"

#include "HwFaceBadge.h"
#include "HwFaceGeometry.h"
#include "HwFinish.h"
#include "HwProcessor.h"

#include <cmath>

namespace brisko::hw
{

namespace
{

using face::pointAt;

void drawWordmarkIn (juce::Graphics& g, juce::Rectangle<float> zone, juce::Colour ink, float height)
{
    // Dark lettering (perceived brightness under 0.5) takes the ink variant of the wordmark; light
    // lettering takes the other.
    const auto image = ink.getPerceivedBrightness() < 0.5f ? brandWordmarkInk() : brandWordmark();
    drawImageFitted (g, image, zone, height, juce::Justification::centred, 1.0f);
}

} // namespace

//==============================================================================
void Faceplate::paintZones (juce::Graphics& g)
{
    const auto k = artScale();
    const auto& theme = lookAndFeel.theme;
    const auto& info = processor.unit().info;
    // A "wordmark" zone already prints the model under the wordmark, so separate model zones are
    // left empty when one exists.
    const auto hasWordmarkZone = std::any_of (layout.zones.begin(), layout.zones.end(),
                                              [] (const auto& z) { return z.id == "wordmark"; });

    for (const auto& zone : layout.zones)
    {
        const auto rect = zone.rect * k;
        // inkFor takes the zone in art pixels, while drawing uses the scaled rect.
        const auto ink = inkFor (zone.rect);
        // A zone whose description mentions a model number is lettered like a "model" zone.
        const auto mentionsModel = zone.was.containsIgnoreCase ("model number");

        if (zone.id == "logo")
        {
            drawWordmarkIn (g, rect, ink, 0.6f * rect.getHeight());
        }
        else if (zone.id == "wordmark" || zone.id == "nameplate")
        {
            // The top 45% holds the wordmark at 80% of that strip, and the lower half holds "MODEL
            // NAME". For a zone 100 px high, that is a 36 px wordmark and a 35 px font in the
            // bottom 50 px, one line, squeezed to no less than 60% width.
            const auto top = rect.withHeight (0.45f * rect.getHeight());
            drawWordmarkIn (g, top, ink, 0.8f * top.getHeight());
            g.setColour (ink);
            g.setFont (theme.font (0.35f * rect.getHeight(), true));
            g.drawFittedText ((info.model + " " + info.name).toUpperCase(),
                              rect.withTrimmedTop (0.5f * rect.getHeight()).getSmallestIntegerContainer(),
                              juce::Justification::centred, 1, 0.6f);
        }
        else if ((zone.id == "model" || mentionsModel) && ! hasWordmarkZone)
        {
            g.setColour (ink);
            g.setFont (theme.font (0.6f * rect.getHeight(), true).withExtraKerningFactor (0.04f));
            g.drawFittedText (info.model.toUpperCase(), rect.getSmallestIntegerContainer(),
                              juce::Justification::centred, 1, 0.6f);
        }
        else if (zone.id == "badge" || zone.id == "emblem")
        {
            // A square plate on the shorter side, centred in the zone, with the mark inset 14% of
            // the side on each edge.
            const auto side = juce::jmin (rect.getWidth(), rect.getHeight());
            const auto plate = juce::Rectangle<float> (side, side).withCentre (rect.getCentre());
            g.setColour (juce::Colour (0xff101113));
            g.fillRoundedRectangle (plate, 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.drawRoundedRectangle (plate, 4.0f, 1.0f);
            drawImageFitted (g, brandMark(), plate.reduced (0.14f * side), 0.72f * side,
                             juce::Justification::centred, 1.0f);
        }
    }
}

void Faceplate::paintPlaceholder (juce::Graphics& g)
{
    const auto& theme = lookAndFeel.theme;
    const auto k = artScale();
    const auto bounds = getLocalBounds().toFloat();

    // A vertical gradient from 12% brighter to 12% darker than the theme panel colour.
    g.setGradientFill (juce::ColourGradient::vertical (theme.panel.brighter (0.12f), theme.panel.darker (0.12f), bounds));
    g.fillRect (bounds);

    paintGrain (g, getWidth(), getHeight(), 0.025f);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRect (bounds, 1.0f);

    // Four screw heads near the corners, at 2.5% and 97.5% across and 8% and 92% down. Each is 36
    // art pixels wide with a slot 25.2 long.
    for (const auto fx : { 0.025f, 0.975f })
    {
        for (const auto fy : { 0.08f, 0.92f })
        {
            const auto centre = juce::Point<float> (fx * bounds.getWidth(), fy * bounds.getHeight());
            g.setColour (theme.panel.darker (0.35f));
            g.fillEllipse (juce::Rectangle<float> (36.0f * k, 36.0f * k).withCentre (centre));
            g.setColour (theme.panel.brighter (0.3f));
            g.drawLine ({ centre.translated (-12.6f * k, 0.0f), centre.translated (12.6f * k, 0.0f) }, 1.5f);
        }
    }

    // Without zones, a default wordmark and the model go in fixed boxes in art pixels. The font
    // never drops below 10 px however small the panel is drawn.
    if (layout.zones.empty())
    {
        const auto wordmark = brandWordmarkInk();

        if (wordmark.isValid())
        {
            const auto box = juce::Rectangle<float> (170.0f * k, 70.0f * k, 600.0f * k, 30.0f * k);
            drawImageFitted (g, wordmark, box, box.getHeight(), juce::Justification::centredLeft, 1.0f);
        }

        g.setColour (theme.panelInk);
        g.setFont (theme.font (juce::jmax (58.0f * k, 10.0f), true).withExtraKerningFactor (0.04f));
        g.drawText (processor.unit().info.model.toUpperCase(),
                    juce::Rectangle<float> (170.0f * k, 106.0f * k, 600.0f * k, 64.0f * k),
                    juce::Justification::centredLeft, true);
    }
    else
    {
        paintBrand (g);
    }

    // Legends are drawn whether or not zones exist.
    paintLegends (g, k);

    g.setColour (theme.panelInk.withAlpha (0.45f));
    g.setFont (theme.font (juce::jmax (18.0f * k, 8.0f)));
    g.drawText ("placeholder panel", bounds.reduced (40.0f * k, 14.0f * k), juce::Justification::bottomRight, false);
}

void Faceplate::paintLegends (juce::Graphics& g, float k)
{
    const auto& theme = lookAndFeel.theme;
    const auto labelFont = theme.font (juce::jmax (26.0f * k, 8.0f), true);
    const auto smallFont = theme.font (juce::jmax (20.0f * k, 7.0f));
    g.setColour (theme.panelInk);

    for (const auto& c : controls)
    {
        const auto& spec = c->spec;

        // Meters and displays get no label or legends.
        if (spec.type == ControlType::Vu || spec.type == ControlType::Display)
            continue;

        const auto area = areaOf (spec);
        // A control with a radius is centred on its circle in art pixels scaled by k. Otherwise
        // its area's centre and half its shorter side stand in.
        const auto centre = spec.r > 0.0f ? juce::Point<float> (spec.cx, spec.cy) * k : area.getCentre();
        const auto radius = spec.r > 0.0f ? spec.r * k : 0.5f * juce::jmin (area.getWidth(), area.getHeight());

        if (spec.label.isNotEmpty())
        {
            g.setFont (labelFont);
            const auto h = labelFont.getHeight();
            const auto below = spec.type == ControlType::Lamp;
            // Labels sit above the area by the font height plus 2 px, except lamps, whose labels
            // go 2 px below.
            const auto y = below ? area.getBottom() + 2.0f : area.getY() - h - 2.0f;
            g.drawText (spec.label, juce::Rectangle<float> (area.getCentreX() - 100.0f, y, 200.0f, h),
                        juce::Justification::centred, false);
        }

        g.setFont (smallFont);
        const auto legendAt = [&] (const juce::String& text, float degrees)
        {
            // Each legend sits one radius plus 0.8 of the small font's height out from the centre,
            // in the direction pointAt gives for these degrees.
            const auto at = pointAt (centre, degrees, radius + 0.8f * smallFont.getHeight());
            g.drawText (text, juce::Rectangle<float> (60.0f, smallFont.getHeight()).withCentre (at),
                        juce::Justification::centred, false);
        };

        const auto isSwitch = spec.type == ControlType::Selector || spec.type == ControlType::Lever
                              || spec.type == ControlType::Toggle;

        if (isSwitch && ! spec.labels.isEmpty())
        {
            const auto n = spec.labels.size();

            for (int i = 0; i < n; ++i)
            {
                // Positions are spread evenly from -35 to 35 degrees. For three labels that gives
                // -35, 0 and 35; a single label sits at 0.
                auto degrees = n > 1 ? -35.0f + 70.0f * (float) i / (float) (n - 1) : 0.0f;

                // Angles given per position win when their count matches the labels. Otherwise a
                // toggle puts its first label at 180 and every later one at 0.
                if ((int) spec.angles.size() == n)
                    degrees = spec.angles[(size_t) i];
                else if (spec.type == ControlType::Toggle)
                    degrees = i == 0 ? 180.0f : 0.0f;

                legendAt (spec.labels[i], degrees);
            }
        }
        else if (spec.type == ControlType::Knob && spec.labels.size() == 2)
        {
            // A two-label knob names its ends 12 degrees beyond its minimum and maximum angles.
            legendAt (spec.labels[0], spec.minAngle - 12.0f);
            legendAt (spec.labels[1], spec.maxAngle + 12.0f);
        }
    }
}

} // namespace brisko::hw
