#include "HwTaps.h"

#include <cmath>
#include <limits>

namespace brisko::hw
{

void Taps::measure (const float* left, const float* right, int n, float& peak, float& meanSquare) noexcept
{
    float p = 0.0f;
    double sum = 0.0;

    for (const auto* channel : { left, right })
    {
        if (channel == nullptr)
            continue;

        for (int i = 0; i < n; ++i)
        {
            const auto x = channel[i];
            p = std::max (p, std::abs (x));
            sum += (double) x * (double) x;
        }
    }

    const int channels = right != nullptr ? 2 : 1;
    peak = p;
    meanSquare = n > 0 ? (float) (sum / ((double) n * channels)) : 0.0f;

    // A NaN sample slips past the peak's comparison: a block with any sample that is not a
    // finite number reads as over, on both figures.
    if (! std::isfinite (sum))
    {
        peak = std::numeric_limits<float>::infinity();
        meanSquare = std::numeric_limits<float>::infinity();
    }
}

void Taps::tapOutput (const float* left, const float* right, int n, MeterFrame& frame) noexcept
{
    measure (left, right, n, frame.outPeak, frame.outMeanSquare);
    frame.numSamples = n;

    if (streaming.load (std::memory_order_relaxed))
    {
        outMid.push (left, right, n, SampleStream<streamCapacity>::Signal::mid);
        outSide.push (left, right, n, SampleStream<streamCapacity>::Signal::side);
    }

    lastGrDb.store (frame.grDb, std::memory_order_relaxed);

    if (frameFifo.getFreeSpace() >= 1)
    {
        const auto scope = frameFifo.write (1);
        frames[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = frame;
    }
}

int Taps::readFrames (MeterFrame* destination, int maxFrames) noexcept
{
    const auto scope = frameFifo.read (std::min (maxFrames, frameFifo.getNumReady()));
    std::copy_n (frames.begin() + scope.startIndex1, scope.blockSize1, destination);
    std::copy_n (frames.begin() + scope.startIndex2, scope.blockSize2, destination + scope.blockSize1);
    return scope.blockSize1 + scope.blockSize2;
}

void Taps::reset() noexcept
{
    frameFifo.reset();
    inMid.reset();
    outMid.reset();
    outSide.reset();
}

} // namespace brisko::hw
