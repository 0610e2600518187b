/*
 * Mirrors the engine's per-sample processing as plain scalar code, so tests can demand bit-for-bit
 * equality. Call `prepareFrom` first: it loads targets from an engine, sets every current value to
 * its target and clears the filter state. `targetsFrom` queues new targets, and `process` picks
 * them up only at the next glide boundary. The parameter vector holds five coefficients for each
 * of six sections (slots 0–29), six section weights (30–35) and the trim (36). The state holds two
 * lattice registers per section and channel.
 */
#pragma once

#include <KessarEngine.h>

#include <algorithm>

namespace hwvelmeq::test
{

/** The engine's per-sample arithmetic and glide schedule written out plainly, one channel
    and one section at a time: what the engine's output must equal bit for bit.
*/
struct ScalarReference
{
    static constexpr int size = KessarEngine::vectorSize;

    // `current` is the value at the start of the next segment, `increment` the per-sample step,
    // `glideEnd` where the running glide lands, and `target` the destination taken up at the next
    // boundary.
    float current[size] {}, increment[size] {}, glideEnd[size] {}, target[size] {};
    int glidePos = 0, glideLength = 1;
    float invGlideLength = 1.0f;
    float state[6][2][2] {};

    /** Starts like a freshly prepared engine. */
    void prepareFrom (const KessarEngine& e)
    {
        // Targets are loaded first so they can be copied into both `current` and `glideEnd`; with
        // every increment at zero, nothing moves until new targets arrive.
        targetsFrom (e);
        std::copy (target, target + size, current);
        std::copy (target, target + size, glideEnd);
        std::fill (increment, increment + size, 0.0f);
        // The 24 floats are the 6 × 2 × 2 filter registers.
        std::fill (&state[0][0][0], &state[0][0][0] + 24, 0.0f);
        glidePos = 0;
        glideLength = e.glideLength;
        invGlideLength = 1.0f / (float) glideLength;
    }

    /** Takes the engine's designs, weights and trim as the next targets. */
    void targetsFrom (const KessarEngine& e)
    {
        for (int s = 0; s < 6; ++s)
        {
            const auto* l = e.lattice[s];   // k2, k1, u0, u1, u2
            target[5 * s + 0] = l[2];
            target[5 * s + 1] = l[3];
            target[5 * s + 2] = l[1];
            target[5 * s + 3] = l[4];
            target[5 * s + 4] = l[0];
            target[30 + s] = (float) e.amount[s];
        }

        target[36] = (float) e.trimGain;
    }

    void process (float* left, float* right, int n)
    {
        for (int pos = 0; pos < n;)
        {
            // A new glide starts only at a boundary. Current snaps to the old end, and the step is
            // spread over `glideLength` samples: a change of 1.0 over 2560 samples gives 1/2560
            // per sample. Targets changed mid-glide wait for the next boundary.
            if (glidePos >= glideLength)
            {
                for (int i = 0; i < size; ++i)
                {
                    current[i] = glideEnd[i];
                    increment[i] = (target[i] - glideEnd[i]) * invGlideLength;
                    glideEnd[i] = target[i];
                }

                glidePos = 0;
            }

            // Splits the block at the glide boundary, so one segment never spans two glides.
            const auto take = std::min (glideLength - glidePos, n - pos);
            // When every increment is zero, the coefficients stay fixed and the per-sample update
            // is skipped.
            const auto moving = std::any_of (increment, increment + size, [] (float v) { return v != 0.0f; });
            glidePos += take;
            // When this segment finishes the glide, its last sample takes `glideEnd` exactly,
            // instead of the accumulated sum, so rounding cannot drift.
            const auto lastOfGlide = glidePos >= glideLength;
            float reached[size];

            for (int ch = 0; ch < 2; ++ch)
            {
                auto* x = (ch == 0 ? left : right) + pos;
                float c[size];
                // Each channel restarts from the same `current`, so both see an identical
                // coefficient ramp; `reached` keeps the final values, which are the same for both
                // channels.
                std::copy (current, current + size, c);

                for (int i = 0; i < take; ++i)
                {
                    // Coefficients step before the sample is filtered, so the first sample of a
                    // glide already uses `current + increment`.
                    if (moving)
                    {
                        for (int j = 0; j < size; ++j)
                            c[j] = (moving && lastOfGlide && i == take - 1) ? glideEnd[j] : c[j] + increment[j];
                    }

                    float y[6];

                    for (int s = 0; s < 6; ++s)
                    {
                        const float u0 = c[5 * s], u1 = c[5 * s + 1], k1 = c[5 * s + 2], u2 = c[5 * s + 3], k2 = c[5 * s + 4];
                        float& sa = state[s][ch][0];
                        float& sb = state[s][ch][1];
                        // Two-stage lattice: the forward values pass through reflections k2 and
                        // k1, the backward values g1 and g2 are formed, and the output mixes f0,
                        // g1 and g2. The registers then keep g1 and f0 for the next sample.
                        const float f1 = x[i] - k2 * sa;
                        const float f0 = f1 - k1 * sb;
                        const float g1 = k1 * f0 + sb;
                        const float g2 = k2 * f1 + sa;
                        y[s] = u0 * f0 + u1 * g1 + u2 * g2;
                        sa = g1;
                        sb = f0;
                    }

                    float sum = c[30] * y[0] + c[31] * y[1] + c[32] * y[2] + c[33] * y[3] + c[34] * y[4];

                    // The AIR section's term is skipped entirely while its weight is zero, and
                    // bit-exact output depends on matching this.
                    if (c[35] != 0.0f)
                        sum += c[35] * y[5];

                    x[i] = c[36] * sum;
                }

                std::copy (c, c + size, reached);
            }

            // Later segments continue from where this ramp stopped.
            std::copy (reached, reached + size, current);
            pos += take;
        }
    }
};

} // namespace hwvelmeq::test
