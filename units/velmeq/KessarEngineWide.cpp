// The equaliser engine's widest kernel: the per-sample work of KessarEngine with 256-bit
// vectors, for processors with AVX. It must give what the other kernels give, bit for bit.

#include "KessarEngineWide.h"

#include <algorithm>

#if defined(__SSE2__)
 #include <immintrin.h>

namespace hwvelmeq
{

//==============================================================================
// The same arithmetic with 256-bit vectors: the four bells of both channels fill one
// vector [L0 L1 L2 L3 R0 R1 R2 R3], the shelf and AIR of both channels a 128-bit one
// [L4 L5 R4 R5]; the weighted sums are formed eight samples at a time.
namespace
{
    // Compiles only the marked functions for AVX. processChunk calls them only after the runtime
    // AVX check.
    #define HWVELMEQ_WIDE __attribute__ ((target ("avx")))

    struct WideCoefficients
    {
        // The bells are laid out [s0 s1 s2 s3 s0 s1 s2 s3] and the shelves [s4 s5 s4 s5]. The
        // first half serves the left channel and the second the right.
        __m256 bells[5];   // u0, u1, k1, u2, k2
        __m128 shelves[5];
        __m256 bellWeights;
        __m128 shelfWeights;
        float airWeight, trim;
    };

    HWVELMEQ_WIDE inline WideCoefficients wideFrom (const float* vec) noexcept
    {
        WideCoefficients w;
        // at (j, s) reads lattice value j of section s, using the vector order u0, u1, k1, u2, k2.
        const auto at = [vec] (int j, int s) { return vec[5 * s + j]; };

        for (int j = 0; j < 5; ++j)
        {
            w.bells[j] = _mm256_setr_ps (at (j, 0), at (j, 1), at (j, 2), at (j, 3), at (j, 0), at (j, 1), at (j, 2), at (j, 3));
            w.shelves[j] = _mm_setr_ps (at (j, 4), at (j, 5), at (j, 4), at (j, 5));
        }

        const auto* a = vec + KessarEngine::amountIndex;
        w.bellWeights = _mm256_setr_ps (a[0], a[1], a[2], a[3], a[0], a[1], a[2], a[3]);
        w.shelfWeights = _mm_setr_ps (a[4], a[5], a[4], a[5]);
        // Scalar copies that are recorded per sample during a glide and used for the AIR test and
        // the trim.
        w.airWeight = a[5];
        w.trim = vec[KessarEngine::trimIndex];
        return w;
    }

    HWVELMEQ_WIDE inline void wideAdd (WideCoefficients& w, const WideCoefficients& inc) noexcept
    {
        for (int j = 0; j < 5; ++j)
        {
            // The same element-wise float additions as the scalar glide step, so every lane
            // matches bit for bit.
            w.bells[j] = _mm256_add_ps (w.bells[j], inc.bells[j]);
            w.shelves[j] = _mm_add_ps (w.shelves[j], inc.shelves[j]);
        }

        w.bellWeights = _mm256_add_ps (w.bellWeights, inc.bellWeights);
        w.shelfWeights = _mm_add_ps (w.shelfWeights, inc.shelfWeights);
        w.airWeight += inc.airWeight;
        w.trim += inc.trim;
    }

    /** Rows of eight lanes in, columns out: r[j] afterwards holds lane j of the eight rows. */
    HWVELMEQ_WIDE inline void transpose8 (__m256 (&r)[8]) noexcept
    {
        // Unpacks interleave pairs of rows within each 128-bit half, and the shuffles gather
        // four-element columns per half.
        const auto t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const auto t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        const auto t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
        const auto t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
        const auto s0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        const auto s1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        const auto s3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0));
        const auto s5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const auto s6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0));
        const auto s7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        // 0x20 joins the low halves (row lanes 0..3) and 0x31 joins the high halves (row lanes
        // 4..7). Columns 0..3 therefore come first.
        r[0] = _mm256_permute2f128_ps (s0, s4, 0x20);
        r[1] = _mm256_permute2f128_ps (s1, s5, 0x20);
        r[2] = _mm256_permute2f128_ps (s2, s6, 0x20);
        r[3] = _mm256_permute2f128_ps (s3, s7, 0x20);
        r[4] = _mm256_permute2f128_ps (s0, s4, 0x31);
        r[5] = _mm256_permute2f128_ps (s1, s5, 0x31);
        r[6] = _mm256_permute2f128_ps (s2, s6, 0x31);
        r[7] = _mm256_permute2f128_ps (s3, s7, 0x31);
    }

    HWVELMEQ_WIDE inline __m256 join (__m128 low, __m128 high) noexcept
    {
        // low fills lanes 0..3 and high fills lanes 4..7.
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
    }

    /** One lattice-ladder step on every lane; returns the section outputs. */
    template <typename V, typename Ops>
    HWVELMEQ_WIDE inline V latticeStep (V x, V& sa, V& sb, const V (&c)[5]) noexcept
    {
        // c holds u0, u1, k1, u2, k2 at 0..4. The order of operations matches the scalar step, so
        // each lane rounds the same way.
        const auto f1 = Ops::sub (x, Ops::mul (c[4], sa));
        const auto f0 = Ops::sub (f1, Ops::mul (c[2], sb));
        const auto g1 = Ops::add (Ops::mul (c[2], f0), sb);
        const auto g2 = Ops::add (Ops::mul (c[4], f1), sa);
        const auto y = Ops::add (Ops::add (Ops::mul (c[0], f0), Ops::mul (c[1], g1)), Ops::mul (c[3], g2));
        sa = g1;
        sb = f0;
        return y;
    }

    struct Ops256
    {
        // Ops256 and Ops128 let latticeStep serve both the 256-bit bell vectors and the 128-bit
        // shelf vectors.
        HWVELMEQ_WIDE static __m256 add (__m256 a, __m256 b) noexcept { return _mm256_add_ps (a, b); }
        HWVELMEQ_WIDE static __m256 sub (__m256 a, __m256 b) noexcept { return _mm256_sub_ps (a, b); }
        HWVELMEQ_WIDE static __m256 mul (__m256 a, __m256 b) noexcept { return _mm256_mul_ps (a, b); }
    };

    struct Ops128
    {
        HWVELMEQ_WIDE static __m128 add (__m128 a, __m128 b) noexcept { return _mm_add_ps (a, b); }
        HWVELMEQ_WIDE static __m128 sub (__m128 a, __m128 b) noexcept { return _mm_sub_ps (a, b); }
        HWVELMEQ_WIDE static __m128 mul (__m128 a, __m128 b) noexcept { return _mm_mul_ps (a, b); }
    };
}

namespace
{
    /** One sample of all six sections of both channels; returns the weighted section outputs.
        xBells holds [L L L L R R R R], xShelves [L L R R] of the sample's input.
    */
    HWVELMEQ_WIDE inline void wideSample (__m256 xBells, __m128 xShelves, const WideCoefficients& c,
                                          __m256& bellA, __m256& bellB, __m128& shelfA, __m128& shelfB,
                                          __m256& bellsOut, __m128& shelvesOut) noexcept
    {
        const auto yBells = latticeStep<__m256, Ops256> (xBells, bellA, bellB, c.bells);
        const auto yShelves = latticeStep<__m128, Ops128> (xShelves, shelfA, shelfB, c.shelves);
        // Weighting before the transposes matches the other kernels.
        bellsOut = _mm256_mul_ps (c.bellWeights, yBells);
        shelvesOut = _mm_mul_ps (c.shelfWeights, yShelves);
    }

    /** Advances the glide by one sample (ending on exactly its end), then runs the sample. */
    template <bool moving>
    HWVELMEQ_WIDE inline void wideStep (__m256 xBells, __m128 xShelves, bool lastOfGlide,
                                        WideCoefficients& coeffs, const WideCoefficients& inc, const WideCoefficients& end,
                                        __m256& bellA, __m256& bellB, __m128& shelfA, __m128& shelfB,
                                        __m256& bellsOut, __m128& shelvesOut, float& airWeight, float& trim) noexcept
    {
        if constexpr (moving)
        {
            // The last sample of a glide takes the end values exactly instead of adding the
            // increment.
            if (lastOfGlide)
                coeffs = end;
            else
                wideAdd (coeffs, inc);
        }
        else
        {
            (void) inc;
            (void) end;
            (void) lastOfGlide;
        }

        wideSample (xBells, xShelves, coeffs, bellA, bellB, shelfA, shelfB, bellsOut, shelvesOut);

        if constexpr (moving)
        {
            // Only a moving glide needs per-sample values. The steady kernel uses the values
            // computed once before the loop.
            airWeight = coeffs.airWeight;
            trim = coeffs.trim;
        }
        else
        {
            (void) airWeight;
            (void) trim;
        }
    }
}

namespace
{
    /** The following stage's coefficients for both channels, as two-lane double vectors. */
    struct WideFollower
    {
        // Lane 0 holds the left channel and lane 1 the right.
        __m128d b0, b1, a1, gain;
    };

    /** One sample of the following recursion in place, with the output stages' own operations.
        The state s is the caller's local, so it can stay in a register.
    */
    HWVELMEQ_WIDE inline void followSample (const WideFollower& f, __m128d& s, float* left, float* right) noexcept
    {
        // Reads one left and one right sample into a double pair [L R]. Both pointers must be
        // valid, which processWide ensures by using the recursion only in stereo.
        const auto x = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right)));
        const auto y = _mm_add_pd (_mm_mul_pd (f.b0, x), s);
        // s = b1 x - a1 y keeps the recursion's state update, which is carried from sample to
        // sample.
        s = _mm_sub_pd (_mm_mul_pd (f.b1, x), _mm_mul_pd (f.a1, y));
        const auto out = _mm_cvtpd_ps (_mm_mul_pd (f.gain, y));
        _mm_store_ss (left, out);
        // The second lane holds the right output.
        _mm_store_ss (right, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }
}

namespace wide
{

template <bool moving>
HWVELMEQ_WIDE void processWide (KessarEngine& e, float* left, float* right, int count, bool endsGlide,
                                KessarEngine::FollowingStage* following) noexcept
{
    using E = KessarEngine;
    auto coeffs = wideFrom (e.current);
    WideCoefficients inc {}, end {};

    if constexpr (moving)
    {
        inc = wideFrom (e.increment);
        end = wideFrom (e.glideEnd);
    }

    const auto stateOf = [&e] (int which, int s, int ch) { return e.state[s][ch][which]; };
    // Bell states are laid out [L0 L1 L2 L3 R0 R1 R2 R3] and shelf states [L4 L5 R4 R5], matching
    // wideFrom.
    __m256 bellA = _mm256_setr_ps (stateOf (0, 0, 0), stateOf (0, 1, 0), stateOf (0, 2, 0), stateOf (0, 3, 0),
                                   stateOf (0, 0, 1), stateOf (0, 1, 1), stateOf (0, 2, 1), stateOf (0, 3, 1));
    __m256 bellB = _mm256_setr_ps (stateOf (1, 0, 0), stateOf (1, 1, 0), stateOf (1, 2, 0), stateOf (1, 3, 0),
                                   stateOf (1, 0, 1), stateOf (1, 1, 1), stateOf (1, 2, 1), stateOf (1, 3, 1));
    __m128 shelfA = _mm_setr_ps (stateOf (0, 4, 0), stateOf (0, 5, 0), stateOf (0, 4, 1), stateOf (0, 5, 1));
    __m128 shelfB = _mm_setr_ps (stateOf (1, 4, 0), stateOf (1, 5, 0), stateOf (1, 4, 1), stateOf (1, 5, 1));

    // A following recursion runs on the previous piece, one of its samples after each of ours.
    const auto* recursion = following != nullptr && right != nullptr ? following->recursion : nullptr;
    WideFollower follower {};
    auto followState = _mm_setzero_pd();
    // The previous piece, waiting for the recursion; nothing is pending before the first piece.
    int pendingAt = 0, pending = 0;

    if (recursion != nullptr)
    {
        const auto& r = *recursion;
        follower = { _mm_setr_pd (r.b0[0], r.b0[1]), _mm_setr_pd (r.b1[0], r.b1[1]), _mm_setr_pd (r.a1[0], r.a1[1]),
                     _mm_setr_pd (r.gain[0], r.gain[1]) };
        // Both channels' states are loaded as a pair of doubles and stored back at the end.
        followState = _mm_loadu_pd (r.state);
    }

    const auto zero = _mm256_setzero_ps();
    // Without a glide the weights never change, so the AIR test and the trim are computed once.
    // The unordered not-equal compare is true for NaN, like the scalar != test.
    const auto steadyAirOn = _mm256_cmp_ps (_mm256_set1_ps (coeffs.airWeight), zero, _CMP_NEQ_UQ);
    const auto steadyTrim = _mm256_set1_ps (coeffs.trim);

    for (int i = 0; i < count; i += 8)
    {
        // The last piece may be shorter than eight samples.
        const auto len = std::min (8, count - i);
        __m256 bells[8];
        __m128 shelves[8];
        alignas (32) float airWeights[8], trims[8];

        if (len == 8)
        {
            // Eight samples of each channel at once; each sample's lanes are picked by permutes.
            const auto zero4 = _mm_setzero_ps();
            const auto l0 = _mm_loadu_ps (left + i), l1 = _mm_loadu_ps (left + i + 4);
            const auto r0 = right != nullptr ? _mm_loadu_ps (right + i) : zero4;
            const auto r1 = right != nullptr ? _mm_loadu_ps (right + i + 4) : zero4;
            // [L i..i+3 R i..i+3] and the same for the next four samples, from which each sample's
            // broadcasts are permuted.
            const auto lr0 = join (l0, r0), lr1 = join (l1, r1);
            // The glide ends on sample 7 of the final full piece.
            const auto last = endsGlide && i + 8 == count;

           // lane * 0x55 repeats the lane index in all four 2-bit fields. The permute gives [L L L
           // L R R R R] of that sample, and the shuffle gives [L L R R]. After each of our
           // samples, one sample of the pending piece goes through the recursion.
           #define HWVELMEQ_STEP(t, lr, l, r, lane) \
            wideStep<moving> (_mm256_permute_ps (lr, lane * 0x55), _mm_shuffle_ps (l, r, lane * 0x55), \
                              t == 7 && last, coeffs, inc, end, bellA, bellB, shelfA, shelfB, \
                              bells[t], shelves[t], airWeights[t], trims[t]); \
            if (t < pending) \
                followSample (follower, followState, left + pendingAt + t, right + pendingAt + t);
            HWVELMEQ_STEP (0, lr0, l0, r0, 0)
            HWVELMEQ_STEP (1, lr0, l0, r0, 1)
            HWVELMEQ_STEP (2, lr0, l0, r0, 2)
            HWVELMEQ_STEP (3, lr0, l0, r0, 3)
            HWVELMEQ_STEP (4, lr1, l1, r1, 0)
            HWVELMEQ_STEP (5, lr1, l1, r1, 1)
            HWVELMEQ_STEP (6, lr1, l1, r1, 2)
            HWVELMEQ_STEP (7, lr1, l1, r1, 3)
           #undef HWVELMEQ_STEP
        }
        else
        {
            // All eight slots run even when the tail is shorter, so a pending piece of eight
            // samples is still finished. Unused slots give zero outputs that are never stored.
            for (int t = 0; t < 8; ++t)
            {
                if (t < len)
                {
                    const auto xl = _mm_set1_ps (left[i + t]);
                    const auto xr = _mm_set1_ps (right != nullptr ? right[i + t] : 0.0f);
                    wideStep<moving> (join (xl, xr), _mm_shuffle_ps (xl, xr, 0), endsGlide && i + t == count - 1,
                                      coeffs, inc, end, bellA, bellB, shelfA, shelfB, bells[t], shelves[t],
                                      airWeights[t], trims[t]);
                }
                else
                {
                    bells[t] = zero;
                    shelves[t] = _mm_setzero_ps();
                    airWeights[t] = trims[t] = 0.0f;
                }

                if (t < pending)
                    followSample (follower, followState, left + pendingAt + t, right + pendingAt + t);
            }
        }

        // Columns: bells[0..3] the left bells over eight samples, bells[4..7] the right ones.
        transpose8 (bells);
        // shelves[t] is [L4 L5 R4 R5] at sample t. After the two transposes, index 0, 1, 2, 3 hold
        // L4, L5, R4, R5 over samples 0..3, and index 4..7 hold the same over samples 4..7.
        _MM_TRANSPOSE4_PS (shelves[0], shelves[1], shelves[2], shelves[3]);
        _MM_TRANSPOSE4_PS (shelves[4], shelves[5], shelves[6], shelves[7]);
        const auto shelfL = join (shelves[0], shelves[4]), airL = join (shelves[1], shelves[5]);
        const auto shelfR = join (shelves[2], shelves[6]), airR = join (shelves[3], shelves[7]);

        // During a glide the AIR test and the trim follow each sample. The zeroed tail slots are
        // never stored.
        const auto airOn = moving ? _mm256_cmp_ps (_mm256_load_ps (airWeights), zero, _CMP_NEQ_UQ) : steadyAirOn;
        const auto trim = moving ? _mm256_load_ps (trims) : steadyTrim;

        // Bells, then the shelf, then AIR, the same order as the other kernels, so the outputs
        // match bit for bit.
        auto sumL = _mm256_add_ps (_mm256_add_ps (_mm256_add_ps (_mm256_add_ps (bells[0], bells[1]), bells[2]), bells[3]), shelfL);
        // blendv chooses by the sign bit, which is set in every lane of a true compare.
        sumL = _mm256_blendv_ps (sumL, _mm256_add_ps (sumL, airL), airOn);
        auto sumR = _mm256_add_ps (_mm256_add_ps (_mm256_add_ps (_mm256_add_ps (bells[4], bells[5]), bells[6]), bells[7]), shelfR);
        sumR = _mm256_blendv_ps (sumR, _mm256_add_ps (sumR, airR), airOn);

        const auto outL = _mm256_mul_ps (trim, sumL);
        const auto outR = _mm256_mul_ps (trim, sumR);

        if (len == 8)
        {
            _mm256_storeu_ps (left + i, outL);

            if (right != nullptr)
                _mm256_storeu_ps (right + i, outR);
        }
        else
        {
            alignas (32) float l[8], r[8];
            _mm256_store_ps (l, outL);
            _mm256_store_ps (r, outR);
            std::copy (l, l + len, left + i);

            if (right != nullptr)
                std::copy (r, r + len, right + i);
        }

        // With the recursion, this piece is kept to be processed during the next piece's samples.
        // Otherwise the stage runs on it now.
        if (recursion != nullptr)
        {
            pendingAt = i;
            pending = len;
        }
        else if (following != nullptr)
        {
            following->run (left + i, right != nullptr ? right + i : nullptr, len);
        }
    }

    if (recursion != nullptr)
    {
        // No piece follows the last one, so its recursion is finished here before the state is
        // stored.
        for (int t = 0; t < pending; ++t)
            followSample (follower, followState, left + pendingAt + t, right + pendingAt + t);

        _mm_storeu_pd (recursion->state, followState);
    }

    alignas (32) float bellLanes[2][8], shelfLanes[2][4];
    _mm256_store_ps (bellLanes[0], bellA);
    _mm256_store_ps (bellLanes[1], bellB);
    _mm_store_ps (shelfLanes[0], shelfA);
    _mm_store_ps (shelfLanes[1], shelfB);
    const auto channelsDone = right != nullptr ? 2 : 1;

    // In mono only the left lanes are written back, leaving the right states as they were.
    for (int ch = 0; ch < channelsDone; ++ch)
        for (int which = 0; which < 2; ++which)
        {
            for (int s = 0; s < 4; ++s)
                e.state[s][ch][which] = bellLanes[which][4 * ch + s];

            e.state[4][ch][which] = shelfLanes[which][2 * ch];
            e.state[5][ch][which] = shelfLanes[which][2 * ch + 1];
        }

    if constexpr (moving)
    {
        alignas (32) float b[8], sh[4];

        for (int j = 0; j < 5; ++j)
        {
            _mm256_store_ps (b, coeffs.bells[j]);
            _mm_store_ps (sh, coeffs.shelves[j]);

            // The left copies are written back: bell lanes 0..3 and shelf lanes 0 and 1.
            for (int s = 0; s < 4; ++s)
                e.current[5 * s + j] = b[s];

            e.current[5 * 4 + j] = sh[0];
            e.current[5 * 5 + j] = sh[1];
        }

        _mm256_store_ps (b, coeffs.bellWeights);
        _mm_store_ps (sh, coeffs.shelfWeights);

        for (int s = 0; s < 4; ++s)
            e.current[E::amountIndex + s] = b[s];

        e.current[E::amountIndex + 4] = sh[0];
        e.current[E::amountIndex + 5] = sh[1];
        e.current[E::trimIndex] = coeffs.trim;
    }
}

// Explicit instantiations let processChunk in the engine file link both variants.
template void processWide<true> (KessarEngine&, float*, float*, int, bool, KessarEngine::FollowingStage*) noexcept;
template void processWide<false> (KessarEngine&, float*, float*, int, bool, KessarEngine::FollowingStage*) noexcept;

} // namespace wide

#undef HWVELMEQ_WIDE

} // namespace hwvelmeq

#endif
