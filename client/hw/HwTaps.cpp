/*
 * Implements the audio-thread measurements and the lock-free hand-off to the editor. measure
 * reduces one or two channels to a peak and a mean square through peakAndSumOfSquares. That helper
 * runs an AVX part when available, then an SSE2 part, or plain loops without SSE2, and finishes
 * any tail one sample at a time. tapOutput fills a frame's output figures, pushes mid and side
 * samples only while streaming is set, stores the gain reduction and queues the frame. readFrames
 * drains the queue on the consumer side.
 */
#include "HwTaps.h"

#include "HwCpu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
 #include <immintrin.h>
#endif

namespace brisko::hw
{

namespace
{
/** Largest absolute value and sum of squares (in double precision) of one channel, in one pass.
    The sum runs in eight independent partials: one serial chain of additions would wait on each
    add in turn. The partials always combine in the same order, so the result is deterministic.
*/
#if defined(__SSE2__)
/** The same with 256-bit vectors, on processors with AVX; returns how many samples it took. */
__attribute__ ((target ("avx"))) int peakAndSumWide (const float* x, int n, float& p, double& s) noexcept
{
    // Clearing the sign bit gives each lane's absolute value.
    const auto absMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    auto p0 = _mm256_setzero_ps(), p1 = _mm256_setzero_ps();
    auto s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd(), s2 = _mm256_setzero_pd(), s3 = _mm256_setzero_pd();
    int i = 0;

    for (; i + 16 <= n; i += 16)
    {
        const auto a = _mm256_loadu_ps (x + i), b = _mm256_loadu_ps (x + i + 8);
        p0 = _mm256_max_ps (p0, _mm256_and_ps (a, absMask));
        p1 = _mm256_max_ps (p1, _mm256_and_ps (b, absMask));

        // Each half of both vectors is widened to double before squaring, so the sums match the
        // precision of the scalar path.
        const auto a0 = _mm256_cvtps_pd (_mm256_castps256_ps128 (a)), a1 = _mm256_cvtps_pd (_mm256_extractf128_ps (a, 1));
        const auto b0 = _mm256_cvtps_pd (_mm256_castps256_ps128 (b)), b1 = _mm256_cvtps_pd (_mm256_extractf128_ps (b, 1));
        s0 = _mm256_add_pd (s0, _mm256_mul_pd (a0, a0));
        s1 = _mm256_add_pd (s1, _mm256_mul_pd (a1, a1));
        s2 = _mm256_add_pd (s2, _mm256_mul_pd (b0, b0));
        s3 = _mm256_add_pd (s3, _mm256_mul_pd (b1, b1));
    }

    alignas (32) float peaks[8];
    alignas (32) double sums[4];
    _mm256_store_ps (peaks, _mm256_max_ps (p0, p1));
    _mm256_store_pd (sums, _mm256_add_pd (_mm256_add_pd (s0, s1), _mm256_add_pd (s2, s3)));
    // Clears the upper register halves before returning to code that may run SSE instructions.
    _mm256_zeroupper();
    p = *std::max_element (peaks, peaks + 8);
    s = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    // Returns a multiple of 16: n = 37 returns 32, and the caller carries on from there.
    return i;
}
#endif

void peakAndSumOfSquares (const float* x, int n, float& peak, double& sum) noexcept
{
    int i = 0;
    float p = 0.0f;
    double s = 0.0;

   #if defined(__SSE2__)
    // For n = 37 with AVX, the wide part takes 32, the SSE loop takes none since 40 > 37, and the
    // final loop takes the last 5.
    if (hasAvx())
        i = peakAndSumWide (x, n, p, s);

    const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto p0 = _mm_setzero_ps(), p1 = _mm_setzero_ps();
    auto s0 = _mm_setzero_pd(), s1 = _mm_setzero_pd(), s2 = _mm_setzero_pd(), s3 = _mm_setzero_pd();

    for (; i + 8 <= n; i += 8)
    {
        const auto a = _mm_loadu_ps (x + i), b = _mm_loadu_ps (x + i + 4);
        p0 = _mm_max_ps (p0, _mm_and_ps (a, absMask));
        p1 = _mm_max_ps (p1, _mm_and_ps (b, absMask));

        const auto a0 = _mm_cvtps_pd (a), a1 = _mm_cvtps_pd (_mm_movehl_ps (a, a));
        const auto b0 = _mm_cvtps_pd (b), b1 = _mm_cvtps_pd (_mm_movehl_ps (b, b));
        s0 = _mm_add_pd (s0, _mm_mul_pd (a0, a0));
        s1 = _mm_add_pd (s1, _mm_mul_pd (a1, a1));
        s2 = _mm_add_pd (s2, _mm_mul_pd (b0, b0));
        s3 = _mm_add_pd (s3, _mm_mul_pd (b1, b1));
    }

    alignas (16) float peaks[4];
    alignas (16) double sums[2];
    _mm_store_ps (peaks, _mm_max_ps (p0, p1));
    _mm_store_pd (sums, _mm_add_pd (_mm_add_pd (s0, s1), _mm_add_pd (s2, s3)));
    // p may already hold the wide part's peak, so all maxima combine.
    p = std::max ({ p, peaks[0], peaks[1], peaks[2], peaks[3] });
    s += sums[0] + sums[1];
   #else
    double acc[8] {};

    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
        {
            p = std::max (p, std::abs (x[i + k]));
            acc[k] += (double) x[i + k] * (double) x[i + k];
        }

    s = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
   #endif

    // Fewer than 8 samples remain here, handled one at a time.
    for (; i < n; ++i)
    {
        p = std::max (p, std::abs (x[i]));
        s += (double) x[i] * (double) x[i];
    }

    // Accumulates into the caller's figures, so both channels share one peak and one sum.
    peak = std::max (peak, p);
    sum += s;
}
} // namespace

void Taps::measure (const float* left, const float* right, int n, float& peak, float& meanSquare) noexcept
{
    float p = 0.0f;
    double sum = 0.0;

    for (const auto* channel : { left, right })
        if (channel != nullptr && n > 0)
            peakAndSumOfSquares (channel, n, p, sum);

    const int channels = right != nullptr ? 2 : 1;
    peak = p;
    // The sum covers every channel, so 512 stereo samples divide it by 1024.
    meanSquare = n > 0 ? (float) (sum / ((double) n * channels)) : 0.0f;

    // A NaN sample slips past the peak's comparisons: a block with any sample that is not a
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

    // Samples are pushed only while the editor asks for them; frames are queued regardless.
    if (streaming.load (std::memory_order_relaxed))
    {
        outMid.push (left, right, n, SampleStream<streamCapacity>::Signal::mid);
        outSide.push (left, right, n, SampleStream<streamCapacity>::Signal::side);
    }

    lastGrDb.store (frame.grDb, std::memory_order_relaxed);

    // A full queue drops the frame, so the audio thread never waits.
    if (frameFifo.getFreeSpace() >= 1)
    {
        const auto scope = frameFifo.write (1);
        // A single slot lies in the first block unless that block is empty.
        frames[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = frame;
    }
}

int Taps::readFrames (MeterFrame* destination, int maxFrames) noexcept
{
    // Reads no more than are ready; a wrapped read comes back as two blocks copied end to end.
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
