/*
 * Paints the photographed panel and hosts one FaceControl child per non-display control of a
 * FaceLayout. Construction loads the art through the face's image callback, picks automatic badge
 * inks from it, then builds the controls, handing a meter the brand wordmark when a "meter_face"
 * zone overlaps it. resized maps art pixels to component pixels through artScale and drops the
 * cached art; paint then rebuilds a density-matched copy of the art with brand lettering baked in
 * and warms changed filmstrips in parallel. Learn marks are drawn over the children.
 */
#include "HwFaceplate.h"

#include "HwFaceBadge.h"
#include "HwFinish.h"
#include "HwLearnMarks.h"
#include "HwProcessor.h"

#include <algorithm>
#include <cmath>

namespace brisko::hw
{

//==============================================================================
Faceplate::Faceplate (Processor& p, FaceHost& h, const LookAndFeel& lf, const FaceSpec& face, const FaceLayout& l)
    : processor (p), host (h), lookAndFeel (lf), layout (l)
{
    setOpaque (true);

    // Art stays null without an image callback or art name; paint then draws the placeholder and
    // finish and inkFor return theme colours.
    if (face.image && layout.art.isNotEmpty())
        art = face.image (layout.art);

    // Must follow loading the art, since the inks are read from its pixels.
    chooseAutomaticInks();

    const auto fresh = FrameStrip::freshDecoder (face.imageData);

    for (const auto& spec : layout.controls)
    {
        // Display windows get no child component.
        if (spec.type == ControlType::Display)
            continue;

        auto c = std::make_unique<FaceControl> (processor, host, lookAndFeel, spec, art.isValid(), face.image, fresh);

        if (spec.type == ControlType::Vu)
        {
            const auto area = spec.area();

            for (const auto& zone : layout.zones)
            {
                // Only zones with id "meter_face" that overlap this meter's area are considered.
                if (zone.id != "meter_face" || zone.rect.isEmpty() || area.isEmpty() || ! zone.rect.intersects (area))
                    continue;

                const auto hasBadge = std::any_of (layout.badges.begin(), layout.badges.end(),
                                                   [&] (const auto& b) { return b.id == zone.id; });

                // The meter draws the wordmark when there are no badges at all or a badge shares
                // the zone's id; paintBrand skips "meter_face" badges so it is not drawn twice.
                if (layout.badges.empty() || hasBadge)
                {
                    c->wordmarkImage = brandWordmarkInk();
                    c->wordmarkRect = zone.rect;
                }
            }
        }

        addAndMakeVisible (*c);
        // controlPointers is a non-owning list for paintLearnMarks; controls owns the children.
        controlPointers.push_back (c.get());
        controls.push_back (std::move (c));
    }
}

Faceplate::~Faceplate() = default;

void Faceplate::chooseAutomaticInks()
{
    for (auto& badge : layout.badges)
    {
        if (! badge.inkAuto)
            continue;

        // The inner rectangle is the middle 40% of the badge, and samples come from a 4-pixel ring
        // around it, clipped to the image. Example: rect (100, 50, 200, 40) gives inner (160, 62,
        // 80, 16); pixels with x 156 to 244 and y 58 to 82 outside inner are sampled.
        const auto& r = badge.rect;
        const auto inner = juce::Rectangle<int> (juce::roundToInt (r.getX() + 0.3f * r.getWidth()),
                                                 juce::roundToInt (r.getY() + 0.3f * r.getHeight()),
                                                 juce::roundToInt (0.4f * r.getWidth()),
                                                 juce::roundToInt (0.4f * r.getHeight()));
        std::vector<float> ring;

        if (art.isValid())
        {
            const juce::Image::BitmapData pixels (art, juce::Image::BitmapData::readOnly);

            for (int y = inner.getY() - 4; y <= inner.getBottom() + 4; ++y)
                for (int x = inner.getX() - 4; x <= inner.getRight() + 4; ++x)
                    if (! inner.contains (x, y) && x >= 0 && y >= 0 && x < art.getWidth() && y < art.getHeight())
                        ring.push_back (luminance (pixels.getPixelColour (x, y)));
        }

        auto dark = true;

        // The median luminance decides: above 0.5 the art is light and gets dark ink; with no
        // samples the ink is dark.
        if (! ring.empty())
        {
            const auto middle = ring.begin() + (std::ptrdiff_t) (ring.size() / 2);
            std::nth_element (ring.begin(), middle, ring.end());
            dark = *middle > 0.5f;
        }

        badge.ink = juce::Colour (dark ? 0xff1e1e20 : 0xffededea);
    }
}

//==============================================================================
juce::Colour Faceplate::finish() const
{
    // Takes the median-brightness colour of a band near the top of the art. Example: 1280 by 800
    // art samples rows 40, 50, up to 90 (step (100 - 40) / 6 = 10) and columns 160 to 1100 in
    // steps of 20.
    if (art.isNull())
        return lookAndFeel.theme.panel;

    const auto w = art.getWidth(), h = art.getHeight();
    const auto rowStep = juce::jmax (1, (h / 8 - h / 20) / 6);
    const auto columnStep = juce::jmax (1, w / 64);
    const juce::Image::BitmapData pixels (art, juce::Image::BitmapData::readOnly);
    std::vector<juce::Colour> samples;

    for (int y = h / 20; y < h / 8; y += rowStep)
    {
        for (int x = w / 8; x < 7 * w / 8; x += columnStep)
        {
            const auto c = pixels.getPixelColour (x, y);

            // Mostly transparent pixels are skipped; kept ones are made fully opaque.
            if (c.getAlpha() >= 0xc9)
                samples.push_back (c.withAlpha ((juce::uint8) 0xff));
        }
    }

    if (samples.empty())
        return lookAndFeel.theme.panel;

    std::sort (samples.begin(), samples.end(), [] (juce::Colour a, juce::Colour b)
    {
        return a.getPerceivedBrightness() < b.getPerceivedBrightness();
    });
    return samples[samples.size() / 2];
}

juce::Colour Faceplate::inkFor (juce::Rectangle<float> artRect) const
{
    if (art.isNull())
        return lookAndFeel.theme.panelInk;

    const juce::Colour dark (0xff222326), light (0xffe6e7e8);
    // The average perceived brightness of an up to 16 by 8 grid over the clipped rect decides the
    // ink; a rect wholly off the art or without opaque pixels gets dark ink.
    const auto clipped = artRect.getIntersection (art.getBounds().toFloat());

    if (clipped.isEmpty())
        return dark;

    // Rounding can reach one pixel past the art, which is why the loops also check the image size.
    const auto r = clipped.toNearestInt();
    const auto columnStep = juce::jmax (1, r.getWidth() / 16);
    const auto rowStep = juce::jmax (1, r.getHeight() / 8);
    const juce::Image::BitmapData pixels (art, juce::Image::BitmapData::readOnly);
    auto sum = 0.0f;
    auto count = 0;

    for (int y = r.getY(); y < r.getBottom() && y < art.getHeight(); y += rowStep)
    {
        for (int x = r.getX(); x < r.getRight() && x < art.getWidth(); x += columnStep)
        {
            const auto c = pixels.getPixelColour (x, y);

            if (c.getAlpha() >= 128)
            {
                sum += c.getPerceivedBrightness();
                ++count;
            }
        }
    }

    return count == 0 || sum / (float) count > 0.45f ? dark : light;
}

FaceControl* Faceplate::control (const juce::String& id) const
{
    // Linear search returning the first match; display entries never match since they have no
    // control.
    for (const auto& c : controls)
        if (c->spec.id == id)
            return c.get();

    return nullptr;
}

float Faceplate::artScale() const noexcept
{
    // Component width over art width: 2400 art pixels shown 1200 wide give 0.5; an unknown art
    // width gives 1.
    return layout.width > 0.0f ? (float) getWidth() / layout.width : 1.0f;
}

juce::Rectangle<float> Faceplate::areaOf (const ControlSpec& spec) const
{
    return spec.area() * artScale();
}

void Faceplate::feed (const UiFeed& f)
{
    for (auto& c : controls)
        c->feed (f);
}

// Expanded by 10 to cover the ring's outer edge at 5 + 7 / 2 = 8.5 pixels; every control bound to
// the parameter is repainted.
void Faceplate::repaintLearnMark (const juce::String& paramId)
{
    // The ring is drawn 5 pixels out from the control with a 7-pixel stroke.
    for (const auto& c : controls)
        if (c->parameter != nullptr && c->parameter->getParameterID() == paramId)
            repaint (c->getBoundsInParent().expanded (10));
}

//==============================================================================
void Faceplate::resized()
{
    const auto k = artScale();

    for (auto& c : controls)
    {
        // areaInParent keeps the fractional area while the bounds are rounded outwards to whole
        // pixels.
        const auto area = areaOf (c->spec);
        c->pixelScale = k;
        c->areaInParent = area;
        c->setBounds (area.getSmallestIntegerContainer());
    }

    // Resetting both forces the next paint to rebuild the art and re-check frames, even at an
    // unchanged density.
    artCache = {};
    framesDensity = 0.0f;
}

const juce::Image& Faceplate::scaledArt (float density)
{
    const auto w = juce::roundToInt ((float) getWidth() * density);
    const auto h = juce::roundToInt ((float) getHeight() * density);

    // The cache is keyed on pixel size and density together.
    if (artCache.isValid() && artCache.getWidth() == w && artCache.getHeight() == h && artCacheDensity == density)
        return artCache;

    artCache = {};

    if (w <= 0 || h <= 0)
        return artCache;

    auto source = art;

    // The source goes through halved while it is at least twice the target in both directions,
    // then is resampled once into the cache.
    while (source.getWidth() >= 2 * w && source.getHeight() >= 2 * h)
        source = halved (source);

    // Cleared: the resampled edge column blends with what is under it, which must not be
    // whatever the memory last held.
    artCache = juce::Image (juce::Image::RGB, w, h, true);
    artCacheDensity = density;
    juce::Graphics g (artCache);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (source, artCache.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    // Scaled after drawing the art so paintBrand works in component coordinates, multiplying badge
    // rects by artScale.
    g.addTransform (juce::AffineTransform::scale (density));
    paintBrand (g);
    return artCache;
}

void Faceplate::paint (juce::Graphics& g)
{
    if (art.isNull())
    {
        paintPlaceholder (g);
        return;
    }

    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& cached = scaledArt (density);
    // Run before the children paint, so changed strips are decoded together rather than one by
    // one.
    prepareFrames (density);

    // Draws the density-sized cache back down to the component's size.
    if (cached.isValid())
        g.drawImageTransformed (cached, juce::AffineTransform::scale ((float) getWidth() / (float) cached.getWidth(),
                                                                      (float) getHeight() / (float) cached.getHeight()));
}

void Faceplate::prepareFrames (float density)
{
    // The density is remembered so this runs once per change; resized resets it to 0.
    if (density == framesDensity)
        return;

    framesDensity = density;

    // Controls changing between full and halved strips would each decode theirs in turn while
    // painting: ready them all at once, for the image cache to hand out.
    std::vector<std::pair<FaceControl*, juce::Point<float>>> changing;
    juce::StringArray names;

    for (const auto& c : controls)
    {
        // Falls back to local bounds when resized has not yet set the area.
        const auto area = c->areaInParent.isEmpty() ? c->getLocalBounds().toFloat() : c->areaInParent;
        const juce::Point<float> size (area.getWidth() * density, area.getHeight() * density);

        // Strips are deduplicated by name; the first control using a strip supplies its size.
        if (c->frames.changesFor (size) && ! names.contains (c->frames.getName()))
        {
            changing.emplace_back (c.get(), size);
            names.add (c->frames.getName());
        }
    }

    // A single changed strip is left to decode while painting.
    if (names.size() < 2)
        return;

    decodeInParallel ([&] (const juce::String& name)
    {
        // changing and names are filled together, so a name's index finds its control and size.
        const auto& [control, size] = changing[(size_t) names.indexOf (name)];
        control->frames.warmFor (size);
    }, names);
}

void Faceplate::paintOverChildren (juce::Graphics& g)
{
    paintLearnMarks (g, controlPointers, host, lookAndFeel.theme);
}

void Faceplate::paintBrand (juce::Graphics& g)
{
    const auto k = artScale();

    // Without badges the zones are painted instead.
    if (layout.badges.empty())
    {
        paintZones (g);
        return;
    }

    const auto& info = processor.unit().info;

    // "meter_face" badges are left to the meter controls given the wordmark in the constructor.
    for (const auto& badge : layout.badges)
        if (badge.id != "meter_face")
            paintBadge (g, badge, badge.rect * k, lookAndFeel.theme, info.model, info.name);
}

} // namespace brisko::hw
