#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace brisko::hw
{

/** Half the size, each pixel the mean of four: keeps fine lines of a photograph from aliasing
    when it is drawn at a fraction of its size.
*/
juce::Image halved (const juce::Image& source);

/** A strip of count equal frames with every frame halved on its own, so each frame still starts
    on a whole pixel: odd frame sizes round up, the last row or column standing in for its
    missing neighbour.
*/
juce::Image halvedFrames (const juce::Image& strip, int count, bool horizontal);

/** Decodes images by name with loader, spread over the machine's cores, for the image cache
    behind the loader to keep. The first is decoded on the calling thread, so a cache made
    on first use is made there.
*/
void decodeInParallel (const std::function<void (const juce::String&)>& decode, const juce::StringArray& names);

/** A control's strip of frames, loaded at its first paint at full size or, while the control is
    drawn at half a frame's size or less, with every frame halved: a quarter of the memory, and
    sharper than sampling the full frames that far down.

    The halved strip of a product image is made once per process and shared through JUCE's
    image cache, from a fresh decode that is let go at once: the full strip only takes memory
    while a control is drawn large. Message thread, apart from the const members.
*/
class FrameStrip
{
public:
    using Loader = std::function<juce::Image (const juce::String&)>;

    FrameStrip() = default;

    /** full: the image by name, as the unit's cache gives it. fresh: the same decoded outside
        the cache, or empty; only strips from a fresh decoder are shared between controls.
        frameSize: one full frame's size in pixels, as the layout gives it.
    */
    FrameStrip (Loader full, Loader fresh, const juce::String& name, int count, bool horizontal,
                juce::Point<float> frameSize);

    /** The strip to draw a frame of this many device pixels from, loaded or changed as needed;
        null when neither strip can be had.
    */
    const juce::Image& forSize (juce::Point<float> devicePixels);

    /** True when forSize would load a strip for this size. */
    bool changesFor (juce::Point<float> devicePixels) const;

    /** Readies in the image cache what forSize will load for this size (the full strip, or the
        halved one when shared), without holding it: for several controls on several threads.
    */
    void warmFor (juce::Point<float> devicePixels) const;

    bool isHalved() const noexcept               { return halvedHeld; }
    const juce::String& getName() const noexcept { return name; }

    /** A loader that decodes an image afresh from its bytes (see FaceSpec::imageData); empty
        without a source of bytes.
    */
    static Loader freshDecoder (std::function<const char* (const juce::String&, int& size)> imageData);

    /** The halved strip of a named image: from the image cache when shared, else made. */
    static juce::Image halvedStrip (const Loader& full, const Loader& fresh, const juce::String& name, int count, bool horizontal);

private:
    bool wantsHalved (juce::Point<float> devicePixels) const;
    juce::Image load (bool halvedStrip) const;

    Loader full, fresh;
    juce::String name;
    int count = 0;
    bool horizontal = false;
    juce::Point<float> frame;
    juce::Image held;
    bool halvedHeld = false;
    bool unavailable = false;
};

} // namespace brisko::hw
