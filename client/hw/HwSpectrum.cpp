/*
 * Turns streams of mid samples into held, falling spectra and draws them as smoothed lines on a
 * log-frequency axis. feed analyses the newest window of the pre and post streams, then raises
 * each held bin to any higher new level and otherwise lets it fall by fallDb. Drawing goes through
 * forEachPoint. pointsFor caches the x positions and bin taps per plot and rate, and levelsFor
 * caches y values per spectrum in one of two slots. Both path and extents read these caches, so a
 * tick and the repaint after it share the work.
 */
#include "HwSpectrum.h"

#include <cmath>

namespace brisko::hw
{

Spectrum::Spectrum()
{
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) size,
                                                              juce::dsp::WindowingFunction<float>::hann, true);
    newPre.fill (floorDb);
    newPost.fill (floorDb);
    specPre.fill (floorDb);
    specPost.fill (floorDb);
    work.fill (0.0f);
}

void Spectrum::analyse (const float* samples, int count, Bins& out) noexcept
{
    // Cleared first because the transform works in place and a short input must leave zeros at the
    // head.
    std::fill (work.begin(), work.end(), 0.0f);
    const auto n = juce::jlimit (0, size, count);

    if (samples != nullptr && n > 0)
        std::copy_n (samples + (count - n), n, work.data() + (size - n));

    juce::FloatVectorOperations::multiply (work.data(), window.data(), size);
    fft.performFrequencyOnlyForwardTransform (work.data(), true);

    for (size_t k = 0; k < (size_t) bins; ++k)
    {
        const auto m = work[k] / 1024.0f;
        // A zero magnitude maps straight to the floor without taking a log.
        out[k] = m > 0.0f ? juce::jmax (floorDb, 20.0f * std::log10 (m)) : floorDb;
    }
}

bool Spectrum::feed (const UiFeed& f) noexcept
{
    // The rate is kept even when the feed is then rejected, so the drawing axes follow it.
    sampleRate = f.sampleRate > 0.0 ? f.sampleRate : 44100.0;

    // Nothing fresh, no input stream or a history shorter than one window leaves the held spectra
    // as they are and reports no change.
    if (f.fresh < 1 || f.pre == nullptr || f.historyLength < size)
        return false;

    ++fed;
    analyse (f.pre, f.historyLength, newPre);

    // Without an output stream the new post spectrum is the floor, so specPost falls toward it.
    if (f.post != nullptr)
        analyse (f.post, f.historyLength, newPost);
    else
        newPost.fill (floorDb);

    // The first accepted feed always counts as a change.
    auto changed = ! haveSpectrum;

    for (size_t k = 0; k < (size_t) bins; ++k)
    {
        // Peak hold with decay: a held bin at -40 with a new level of -60 becomes -41.5; a new
        // level of -30 replaces it outright.
        const auto pre = juce::jmax (specPre[k] - fallDb, newPre[k]);
        const auto post = juce::jmax (specPost[k] - fallDb, newPost[k]);
        changed = changed || pre != specPre[k] || post != specPost[k];
        specPre[k] = pre;
        specPost[k] = post;
    }

    haveSpectrum = true;
    return changed;
}

float Spectrum::yFor (juce::Rectangle<float> plot, float dB) noexcept
{
    // -6 dB maps to the top and -96 dB to the bottom, so -51 dB lands halfway; levels outside that
    // range clamp to the edges.
    return plot.getY() + juce::jlimit (0.0f, 1.0f, (-6.0f - dB) / 90.0f) * plot.getHeight();
}

const std::vector<Spectrum::Point>& Spectrum::pointsFor (juce::Rectangle<float> plot) const
{
    // The cached points stay valid while both the plot and the rate match.
    if (plot == pointsPlot && sampleRate == pointsRate)
        return points;

    pointsPlot = plot;
    pointsRate = sampleRate;
    points.clear();
    points.reserve ((size_t) juce::jmax (0.0f, plot.getWidth()) / 2 + 2);

    // Each point is the mean power over nine taps spread evenly across ±1 semitone, read
    // between bins; the taps depend only on the point's frequency, so they are worked out once.
    const auto binWidth = sampleRate / (double) size;
    const auto add = [&] (float x)
    {
        // With t the fraction of the width, x maps to 10^(1.30103 + 3t), which is 20 Hz at the
        // left edge and 20 kHz at the right.
        const auto hz = std::pow (10.0, 1.30103 + 3.0 * (double) (x - plot.getX()) / (double) plot.getWidth());
        Point point { x, {} };

        for (int j = -4; j <= 4; ++j)
        {
            // Taps at 2^(j/48) for j = -4..4 span one twelfth of an octave each way. The bin is
            // clamped to [1, bins - 2] so k + 1 can be read.
            const auto p = juce::jlimit (1.0, (double) (bins - 2), hz * std::exp2 ((double) j / 48.0) / binWidth);
            const auto k = (size_t) p;
            point.taps[(size_t) (j + 4)] = { k, p - (double) k };
        }

        points.push_back (point);
    };

    add (plot.getX());

    // One point every 2 pixels after the left edge, up to the right edge.
    for (auto x = plot.getX() + 2.0f; x <= plot.getRight(); x += 2.0f)
        add (x);

    return points;
}

const std::vector<float>& Spectrum::levelsFor (juce::Rectangle<float> plot, const Bins& s) const
{
    // A hit needs the same spectrum object, plot and rate, and contents equal to the cached copy,
    // so a changed spectrum is recomputed.
    for (const auto& l : levels)
        if (l.source == &s && l.plot == plot && l.rate == sampleRate && l.bins == s)
            return l.y;

    // Made again in the slot this spectrum had, else in the older one.
    auto* slot = &levels[nextLevels];

    for (auto& l : levels)
        if (l.source == &s)
            slot = &l;

    // Only a newly claimed slot advances the rotation; refilling a spectrum's own slot leaves the
    // other slot's entry intact.
    if (slot == &levels[nextLevels])
        nextLevels = (nextLevels + 1) % levels.size();

    slot->source = &s;
    slot->bins = s;
    slot->plot = plot;
    slot->rate = sampleRate;
    slot->y.clear();

    // Only the bins up to 20 kHz (and the semitone above) are read.
    const auto used = juce::jlimit (2, bins, (int) (20000.0 * 1.06 / (sampleRate / (double) size)) + 2);

    for (size_t k = 0; k < (size_t) used; ++k)
        power[k] = std::pow (10.0f, s[k] / 10.0f);

    for (const auto& p : pointsFor (plot))
    {
        double sum = 0.0;

        for (const auto& [k, q] : p.taps)
            sum += (1.0 - q) * (double) power[k] + q * (double) power[k + 1];

        // Mean power of the nine taps, back in dB; the floor of 1e-14 is -140 dB.
        slot->y.push_back (yFor (plot, (float) (10.0 * std::log10 (juce::jmax (sum / 9.0, 1.0e-14)))));
    }

    return slot->y;
}

template <typename PointFn>
void Spectrum::forEachPoint (juce::Rectangle<float> plot, const Bins& s, PointFn&& point) const
{
    const auto& ys = levelsFor (plot, s);
    const auto& xs = pointsFor (plot);

    for (size_t i = 0; i < xs.size(); ++i)
        point (xs[i].x, ys[i]);
}

juce::Path Spectrum::path (juce::Rectangle<float> plot, const Bins& s) const
{
    juce::Path p;

    // A plot with no width yields an empty path and touches no cache.
    if (plot.getWidth() <= 0.0f)
        return p;

    p.preallocateSpace (3 * ((int) plot.getWidth() / 2 + 2));
    auto first = true;

    forEachPoint (plot, s, [&] (float x, float y)
    {
        if (first)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);

        first = false;
    });

    return p;
}

void Spectrum::extents (juce::Rectangle<float> plot, const Bins& s, float* tops, float* bottoms, int slices) const noexcept
{
    for (int i = 0; i < slices; ++i)
    {
        // Each slice starts inverted, with its top at the bottom edge, so any point narrows it; a
        // slice that no point reaches stays inverted.
        tops[i] = plot.getBottom();
        bottoms[i] = plot.getY();
    }

    if (plot.getWidth() <= 0.0f || slices <= 0)
        return;

    const auto sliceOf = [&] (float x) { return juce::jlimit (0, slices - 1, (int) ((x - plot.getX()) * (float) slices / plot.getWidth())); };
    const auto add = [&] (int i, float y)
    {
        tops[i] = juce::jmin (tops[i], y);
        bottoms[i] = juce::jmax (bottoms[i], y);
    };

    auto lastX = 0.0f, lastY = 0.0f;
    auto first = true;

    forEachPoint (plot, s, [&] (float x, float y)
    {
        add (sliceOf (x), y);

        // A segment lies in the slices of both its ends.
        if (! first)
        {
            // Each end's y is added to the other end's slice as well.
            add (sliceOf (x), lastY);
            add (sliceOf (lastX), y);
        }

        lastX = x;
        lastY = y;
        first = false;
    });
}

} // namespace brisko::hw
