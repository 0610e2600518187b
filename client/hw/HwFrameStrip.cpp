/*
 * Builds and holds the frame strips that controls draw from. halved and halvedFrames shrink images
 * by averaging 2×2 pixel blocks, and decodeInParallel spreads image decoding over a few threads.
 * FrameStrip::forSize chooses between the full strip and the halved strip from the device size a
 * frame is drawn at, and loads only on a change. Halved strips from a fresh decoder are kept in
 * JUCE's image cache under a key built from count, orientation and name, so controls sharing an
 * image share one halved strip.
 */
#include "HwFrameStrip.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace brisko::hw
{

juce::Image halved (const juce::Image& source)
{
    // Premultiplied ARGB: averaging the four bytes of each channel is exact, and transparent
    // pixels lend no colour.
    const auto in = source.convertedToFormat (juce::Image::ARGB);
    // Integer halving drops a trailing odd row or column.
    const auto w = in.getWidth() / 2, h = in.getHeight() / 2;
    juce::Image result (juce::Image::ARGB, w, h, false);
    const juce::Image::BitmapData src (in, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
    {
        const auto* top = src.getLinePointer (2 * y);
        const auto* bottom = src.getLinePointer (2 * y + 1);
        auto* out = dst.getLinePointer (y);

        // Adding 2 before dividing rounds to nearest; 10, 11, 11 and 12 give (44 + 2) / 4 = 11.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = (juce::uint8) ((top[8 * x + c] + top[8 * x + 4 + c] + bottom[8 * x + c]
                                                 + bottom[8 * x + 4 + c] + 2) / 4);
    }

    return result;
}

juce::Image halvedFrames (const juce::Image& strip, int count, bool horizontal)
{
    if (strip.isNull() || count < 1)
        return {};

    const auto in = strip.convertedToFormat (juce::Image::ARGB);
    const auto fw = horizontal ? in.getWidth() / count : in.getWidth();
    const auto fh = horizontal ? in.getHeight() : in.getHeight() / count;

    // A count larger than the strip's frame dimension leaves frames of zero size, giving an empty
    // image.
    if (fw < 1 || fh < 1)
        return {};

    // Odd frame sizes round up so no frame loses its edge: a 7-pixel frame becomes 4.
    const auto hw = (fw + 1) / 2, hh = (fh + 1) / 2;
    juce::Image result (juce::Image::ARGB, horizontal ? hw * count : hw, horizontal ? hh : hh * count, false);
    const juce::Image::BitmapData src (in, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (result, juce::Image::BitmapData::writeOnly);

    for (int f = 0; f < count; ++f)
    {
        const auto sx = horizontal ? f * fw : 0, sy = horizontal ? 0 : f * fh;
        const auto dx = horizontal ? f * hw : 0, dy = horizontal ? 0 : f * hh;

        for (int y = 0; y < hh; ++y)
        {
            // Offsets are in bytes, 4 per ARGB pixel, from the frame's own first column.
            const auto* top = src.getLinePointer (sy + 2 * y) + 4 * sx;
            const auto* bottom = src.getLinePointer (sy + juce::jmin (2 * y + 1, fh - 1)) + 4 * sx;
            auto* out = dst.getLinePointer (dy + y) + 4 * dx;

            for (int x = 0; x < hw; ++x)
            {
                // The last odd column pairs with itself: for fw = 7 and x = 3, both a and b
                // address pixel 6.
                const auto a = 8 * x, b = 4 * juce::jmin (2 * x + 1, fw - 1);

                for (int c = 0; c < 4; ++c)
                    out[4 * x + c] = (juce::uint8) ((top[a + c] + top[b + c] + bottom[a + c] + bottom[b + c] + 2) / 4);
            }
        }
    }

    return result;
}

void decodeInParallel (const std::function<void (const juce::String&)>& decode, const juce::StringArray& names)
{
    if (names.isEmpty())
        return;

    std::atomic<int> next { 0 };
    // The first name is decoded before any thread starts, on the caller's thread.
    decode (names[next++]);

    const auto work = [&]
    {
        // The atomic increment hands each index to exactly one thread. A thread stops once its
        // index passes the last name.
        for (auto i = next++; i < names.size(); i = next++)
            decode (names[i]);
    };

    // One fewer thread than the cores, capped at 3: 8 cores give 3 extra threads, while 1 core (or
    // an unknown count of 0) gives none.
    const auto workers = (int) juce::jmin (3u, juce::jmax (1u, std::thread::hardware_concurrency()) - 1u);
    std::vector<std::thread> threads;

    for (int i = 0; i < juce::jmin (workers, names.size() - 1); ++i)
        threads.emplace_back (work);

    // The calling thread takes names too, and joins every thread before returning, because the
    // workers refer to next, names and decode on its stack.
    work();

    for (auto& t : threads)
        t.join();
}

//==============================================================================
FrameStrip::FrameStrip (Loader fullLoader, Loader freshLoader, const juce::String& imageName, int frames, bool across,
                        juce::Point<float> frameSize)
    : full (std::move (fullLoader)), fresh (std::move (freshLoader)), name (imageName), count (frames),
      horizontal (across), frame (frameSize)
{
}

FrameStrip::Loader FrameStrip::freshDecoder (std::function<const char* (const juce::String&, int& size)> imageData)
{
    if (! imageData)
        return {};

    return [imageData = std::move (imageData)] (const juce::String& name)
    {
        int size = 0;
        const auto* bytes = imageData (name, size);
        // Missing bytes or a zero size yield a null image rather than a decode attempt.
        return bytes != nullptr && size > 0 ? juce::ImageFileFormat::loadFrom (bytes, (size_t) size) : juce::Image();
    };
}

juce::Image FrameStrip::halvedStrip (const Loader& full, const Loader& fresh, const juce::String& name, int count, bool horizontal)
{
    // Only a product's own decoder names its images for good; a strip from any other loader
    // is made for its control alone.
    const auto shared = static_cast<bool> (fresh);
    // Count and orientation are part of the key, so one image split differently gets its own
    // entry.
    const auto key = (juce::String ("brisko.halvedFrames/") + juce::String (count) + (horizontal ? "h/" : "v/") + name).hashCode64();

    if (shared)
        if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
            return cached;

    // A shared strip is decoded outside the unit's cache and dropped once halved, so only the
    // halved copy stays in memory.
    const auto source = shared ? fresh (name) : (full ? full (name) : juce::Image());
    auto result = halvedFrames (source, count, horizontal);

    if (shared && result.isValid())
        juce::ImageCache::addImageToCache (result, key);

    return result;
}

bool FrameStrip::wantsHalved (juce::Point<float> devicePixels) const
{
    // Half a pixel of slack: a frame drawn at the halved size exactly needs nothing more.
    const auto halfWidth = std::ceil (frame.x / 2.0f), halfHeight = std::ceil (frame.y / 2.0f);
    // For a 101×60 frame, the halves are 51×30, and halving applies while the frame is drawn at
    // most 51.5×30.5 device pixels. Frames under 2 pixels on a side are never halved.
    return frame.x >= 2.0f && frame.y >= 2.0f && devicePixels.x <= halfWidth + 0.5f && devicePixels.y <= halfHeight + 0.5f;
}

bool FrameStrip::changesFor (juce::Point<float> devicePixels) const
{
    // Once both strips have failed, nothing is loaded again.
    return ! unavailable && (held.isNull() || wantsHalved (devicePixels) != halvedHeld);
}

juce::Image FrameStrip::load (bool halve) const
{
    if (halve)
        return halvedStrip (full, fresh, name, count, horizontal);

    return full ? full (name) : juce::Image();
}

void FrameStrip::warmFor (juce::Point<float> devicePixels) const
{
    // A halved strip from an unshared loader never goes into the cache, so making it here would be
    // thrown away.
    if (changesFor (devicePixels) && (fresh || ! wantsHalved (devicePixels)))
        load (wantsHalved (devicePixels));
}

const juce::Image& FrameStrip::forSize (juce::Point<float> devicePixels)
{
    if (! changesFor (devicePixels))
        return held;

    const auto wanted = wantsHalved (devicePixels);

    // The other size serves when this one cannot be had.
    for (const auto halve : { wanted, ! wanted })
    {
        // Reached only on the second pass, since changesFor already ruled out holding the wanted
        // kind. It keeps the other size already held rather than loading it again.
        if (held.isValid() && halve == halvedHeld)
            return held;

        if (auto image = load (halve); image.isValid())
        {
            held = std::move (image);
            halvedHeld = halve;
            return held;
        }
    }

    // Nothing is held at this point; marking the strip unavailable keeps later calls from retrying
    // the loads.
    unavailable = true;
    return held;
}

} // namespace brisko::hw
