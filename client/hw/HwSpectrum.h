#pragma once

#include "HwTaps.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <utility>
#include <vector>

namespace brisko::hw
{

/** Spectra of the input and output mid signals, held with a fall of 1.5 dB per fed tick.

    `feed` transforms the newest 4096 samples of each stream (Hann window normalised to a
    mean of 1) into 2048 bins in dB, floored at -140. All buffers are members: feeding
    allocates nothing. Message thread only.
*/
class Spectrum
{
public:
    static constexpr int order = 12;
    static constexpr int size = 1 << order;
    static constexpr int bins = size / 2;
    static constexpr float floorDb = -140.0f;
    static constexpr float fallDb = 1.5f;

    using Bins = std::array<float, (size_t) bins>;

    Spectrum();

    /** Transforms the last min(count, 4096) samples (a shorter input is preceded by zeros). */
    void analyse (const float* samples, int count, Bins& out) noexcept;

    /** One editor tick. Returns whether the held spectra changed: a feed without fresh
        samples changes nothing (the spectra freeze), and silence that keeps arriving changes
        nothing once every bin has fallen to the floor.
    */
    bool feed (const UiFeed& feed) noexcept;

    /** The smoothed level path (±1 semitone, 2-pixel steps) of a spectrum over a plot whose
        top is -6 dB and bottom -96 dB, on a 20 Hz .. 20 kHz logarithmic axis.
    */
    juce::Path path (juce::Rectangle<float> plot, const Bins& spectrum) const;

    /** The lowest and highest y of path (plot, spectrum) over each of `slices` equal parts of
        the plot's width, each part counting the points next to it so that the segments crossing
        its edges are inside. Allocates nothing while the plot and the rate stay the same.
    */
    void extents (juce::Rectangle<float> plot, const Bins& spectrum, float* tops, float* bottoms, int slices) const noexcept;

    /** The plot y for a level in dB (-6 at the top, -96 at the bottom). */
    static float yFor (juce::Rectangle<float> plot, float dB) noexcept;

    double sampleRate = 44100.0;
    bool haveSpectrum = false;
    int fed = 0;
    Bins newPre, newPost, specPre, specPost;

private:
    juce::dsp::FFT fft { order };
    std::array<float, (size_t) size> window;
    std::array<float, (size_t) (2 * size)> work;
    mutable Bins power;   ///< the path's spectrum as power, so each bin is converted once

    /** One point of the path: its x and the bins (and weights) its nine taps read. Made again
        only when the plot or the rate changes, so a tick finds them ready.
    */
    struct Point
    {
        float x;
        std::array<std::pair<size_t, double>, 9> taps;
    };

    mutable std::vector<Point> points;
    mutable juce::Rectangle<float> pointsPlot;
    mutable double pointsRate = 0.0;

    const std::vector<Point>& pointsFor (juce::Rectangle<float> plot) const;

    /** The path's y values for one spectrum, kept for the two spectra last drawn: a tick works
        out the repaint's extents and the repaint draws the same lines.
    */
    struct Levels
    {
        const Bins* source = nullptr;
        Bins bins {};
        juce::Rectangle<float> plot;
        double rate = 0.0;
        std::vector<float> y;
    };

    mutable std::array<Levels, 2> levels;
    mutable size_t nextLevels = 0;

    const std::vector<float>& levelsFor (juce::Rectangle<float> plot, const Bins& spectrum) const;

    /** Calls point (x, y) for each point of the path, left to right. */
    template <typename PointFn>
    void forEachPoint (juce::Rectangle<float> plot, const Bins& spectrum, PointFn&& point) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Spectrum)
};

} // namespace brisko::hw
