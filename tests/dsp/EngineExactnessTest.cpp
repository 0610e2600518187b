/*
 * Checks the equaliser engine's arithmetic bit for bit in three ways. The port is run against
 * ScalarReference with random dial changes, across sample rates, block splits and every vector
 * kernel. The same input is run through two different block splits. Mono output is compared with
 * the left channel of stereo. Comparisons use memcmp or exact equality, so any rounding difference
 * between kernels fails.
 */
#include "DspTestHelpers.h"
#include "ScalarReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace hwvelmeq;
using namespace hwvelmeq::test;

namespace
{
    /** Runs the port (engine only) and the plain reference over the same audio, with dial
        changes every few blocks, and reports the first sample where they differ in any bit.
    */
    using Vectors = KessarEngine::Vectors;

    const char* nameOf (Vectors v)
    {
        return v == Vectors::widest ? "widest" : v == Vectors::narrow ? "narrow" : "scalar";
    }

    void compareWithReference (double rate, int maxBlock, std::vector<int> blockSizes, unsigned seed, Vectors vectors)
    {
        HwVelmEqPort port;
        port.engine.vectors = vectors;
        // Reference mode is what makes the port's output comparable with ScalarReference.
        port.setReference (true);
        Dials dials;
        dials.bands = { 1, -2, 3, -4, 5 };
        settle (port, dials, rate, maxBlock);

        ScalarReference reference;
        // The reference takes its starting point from the prepared engine, so both begin from the
        // same settled dials.
        reference.prepareFrom (port.engine);

        std::mt19937 random (seed);
        // Six whole glides plus a remainder, so the run crosses several glide starts and ends part
        // way through a glide.
        const auto total = 6 * port.engine.glideLength + 777;
        auto left = noise ((size_t) total, seed), right = noise ((size_t) total, seed + 1);
        auto refLeft = left, refRight = right;

        int changes = 0;

        for (int pos = 0, b = 0; pos < total; ++b)
        {
            const auto n = std::min (blockSizes[(size_t) b % blockSizes.size()], total - pos);

            // About one block in three gets new dials. Bands take -5..5 and air gain 0..10, both
            // in half steps; air band takes 0..5, and trim 0 to -24 dB in whole steps.
            if (random() % 3 == 0)
            {
                for (auto& band : dials.bands)
                    band = (float) ((int) (random() % 21) - 10) * 0.5f;

                dials.airGain = (float) (random() % 21) * 0.5f;
                dials.airBand = (int) (random() % 6);
                dials.trimDb = -(float) (random() % 25);
                ++changes;
            }

            const auto v = dials.normalised();
            port.apply (v.data());
            // Taken after apply, so the reference glides towards the same targets the port has
            // just computed.
            reference.targetsFrom (port.engine);
            port.process (left.data() + pos, right.data() + pos, n);
            reference.process (refLeft.data() + pos, refRight.data() + pos, n);
            pos += n;
        }

        // At least two changes, so the comparison covered glides and not only settled dials.
        ASSERT_GT (changes, 1);

        for (size_t i = 0; i < left.size(); ++i)
        {
            // memcmp rather than ==, so a difference in the sign of zero or in a NaN also counts.
            ASSERT_EQ (0, std::memcmp (&left[i], &refLeft[i], sizeof (float))) << "left sample " << i << ": " << left[i] << " vs " << refLeft[i];
            ASSERT_EQ (0, std::memcmp (&right[i], &refRight[i], sizeof (float))) << "right sample " << i;
        }

        // The glide state at the end must match as well as the audio.
        EXPECT_EQ (0, std::memcmp (port.engine.current, reference.current, sizeof (reference.current)));
    }
}

TEST (EngineExactness, MatchesThePlainArithmeticBitForBit)
{
    struct Case { double rate; int maxBlock; std::vector<int> blocks; };
    const Case cases[] {
        { 48000.0, 512, { 512 } },
        { 48000.0, 512, { 1, 3, 4, 5, 7, 64, 100, 511, 512, 2, 6 } },
        { 44100.0, 64, { 64, 13, 64, 1, 50 } },
        { 96000.0, 480, { 480, 479, 17 } },
        { 50000.0, 1, { 1 } },
        { 48000.0, 4096, { 4096, 1000, 3 } },
    };

    // Each run gets its own seed, so the 18 runs use different noise and dial sequences.
    unsigned seed = 1;

    // Every kernel: 256-bit where the processor has it, 128-bit, and the scalar fallback.
    for (auto vectors : { Vectors::widest, Vectors::narrow, Vectors::scalar })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, max block " << c.maxBlock << ", " << nameOf (vectors));
            compareWithReference (c.rate, c.maxBlock, c.blocks, seed++, vectors);
        }
    }
}

TEST (EngineExactness, SameOutputWhateverTheBlockSplit)
{
    std::array<std::vector<float>, 2> outputs[2];
    // 5 + 200 + 1 + 306 = 512, so the second split lines up with the first every 512 samples.
    const std::vector<int> splits[2] { { 512 }, { 5, 200, 1, 306 } };

    for (int k = 0; k < 2; ++k)
    {
        HwVelmEqPort port;
        settle (port, Dials(), 48000.0, 512);
        auto l = noise (20000, 3), r = noise (20000, 4);

        for (int pos = 0, b = 0; pos < 20000; ++b)
        {
            const auto n = std::min (splits[k][(size_t) b % splits[k].size()], 20000 - pos);
            auto d = pos < 6000 ? Dials::all (4) : Dials::all (-3);
            d.airBand = pos < 9000 ? 5 : 0;
            d.airGain = 8;
            const auto v = d.normalised();
            port.apply (v.data());
            port.process (l.data() + pos, r.data() + pos, n);
            pos += n;
        }

        outputs[k] = { l, r };
    }

    // Glides start every glide length whatever the blocks, and read the targets of the
    // latest apply(): both splits have a block start on every glide start.
    EXPECT_EQ (outputs[0][0], outputs[1][0]);
    EXPECT_EQ (outputs[0][1], outputs[1][1]);
}

TEST (EngineExactness, MonoProcessingMatchesTheLeftOfStereo)
{
    for (auto vectors : { Vectors::widest, Vectors::narrow, Vectors::scalar })
    {
        HwVelmEqPort stereo, mono;
        stereo.engine.vectors = mono.engine.vectors = vectors;
        auto d = Dials::all (2);
        d.airBand = 2;
        d.airGain = 4;
        settle (stereo, d, 48000.0);
        settle (mono, d, 48000.0);

        auto l = noise (3000, 8), r = noise (3000, 9), m = l;
        const auto v = Dials::all (-1).normalised();
        stereo.apply (v.data());
        mono.apply (v.data());
        stereo.process (l.data(), r.data(), 3000);
        // A null right channel selects mono processing, and its output must equal the stereo left
        // exactly.
        mono.process (m.data(), nullptr, 3000);

        EXPECT_EQ (l, m) << nameOf (vectors);
    }
}
