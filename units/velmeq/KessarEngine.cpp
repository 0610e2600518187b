/*
 * Designs six fixed filter sections for the sample rate, turns them into lattice-ladder
 * coefficients and runs them in parallel on every sample, summing their outputs with per-section
 * weights and then the trim. prepare() designs every section through designBand and designAir,
 * which copy stored coefficients at four standard rates and otherwise apply a prewarped bilinear
 * transform to the component values. setLattice then converts each section, computeAmounts gives
 * the weights, and target, current and glideEnd are filled so no glide runs. glideTargets rebuilds
 * the 37-value target vector, and startGlide sets per-sample increments from glideEnd towards it.
 * processChunk picks the scalar, 128-bit or 256-bit kernel; each reads current and state and
 * writes both back at the end of the chunk.
 */
#include "KessarEngine.h"
#include "KessarEngineWide.h"

#include <HwCpu.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
 #include <immintrin.h>
#endif

namespace hwvelmeq
{

namespace
{
    constexpr double pi = 3.141592653589793238462643383;

    // Standard rates that have stored designs, and how close a rate must be to use them.
    constexpr double storedRates[4] { 44100.0, 48000.0, 88200.0, 96000.0 };
    constexpr double storedRateTolerance = 0.5;

    // Band designs (b0, b1, a1, b2, a2) matched to the analogue response, which near the
    // Nyquist frequency follow the circuit more closely than the bilinear transform.
    constexpr double exactBandStd[4][5][5] {
        { { 1.006875379, -1.997280067, -1.997253313, 0.990406574, 0.9972551992 },
          { 1.027716769, -1.989400618, -1.988969164, 0.9617142688, 0.9889995833 },
          { 1.111926866, -1.9629295, -1.956111345, 0.8514841718, 0.9565928824 },
          { 1.459416333, -1.929728766, -1.82906323, 0.4776136592, 0.8363644561 },
          { 8.229548989, -8.06909665, -0.8395476612, 0, 0 } },
        { { 1.006316461, -1.997498926, -1.997476341, 0.9911840576, 0.9974779328 },
          { 1.025460087, -1.99022751, -1.989863148, 0.9647931113, 0.9898888373 },
          { 1.102762173, -1.965408506, -1.959641364, 0.8630535272, 0.9600485578 },
          { 1.421431789, -1.928343322, -1.842406881, 0.513117816, 0.8486131645 },
          { 8.278809409, -8.130395986, -0.8515865769, 0, 0 } },
        { { 1.003436705, -1.998632878, -1.998626185, 0.9951966451, 0.9986266567 },
          { 1.0138426, -1.994585139, -1.994476968, 0.9807501654, 0.9944845943 },
          { 1.055721738, -1.979660518, -1.977934742, 0.9240604978, 0.9780564599 },
          { 1.226975916, -1.939515511, -1.91267197, 0.7144458944, 0.9145782697 },
          { 8.541035324, -8.457370558, -0.9163352334, 0, 0 } },
        { { 1.003157399, -1.998743422, -1.998737772, 0.9955864216, 0.9987381705 },
          { 1.012716704, -1.995016474, -1.994925145, 0.9823062078, 0.9949315839 },
          { 1.051175834, -1.981176602, -1.97971846, 0.9301036016, 0.9798212945 },
          { 1.208282545, -1.942390414, -1.919625137, 0.7357227225, 0.9212399901 },
          { 8.567244552, -8.490111254, -0.922866702, 0, 0 } },
    };

    // AIR designs (b0, b1, a1) for the positions 2.5 .. 40 kHz at the stored rates.
    constexpr double airTbl[4][5][3] {
        { { 9.724160125, -9.476726561, -0.7525664357 },
          { 8.681831725, -8.245304489, -0.563472764 },
          { 7.092189248, -6.395000772, -0.3028115234 },
          { 4.93257956, -3.947981338, -0.01540177866 },
          { 2.99975776, -1.834922506, 0.1648352539 } },
        { { 9.818204117, -9.588445666, -0.7702415485 },
          { 8.837880884, -8.428826352, -0.5909454673 },
          { 7.314534331, -6.651543603, -0.3370092717 },
          { 5.178461262, -4.22218398, -0.043722718 },
          { 3.181127112, -2.030072433, 0.1510546789 } },
        { { 10.32851454, -10.1962876, -0.8677730576 },
          { 9.724160125, -9.476726561, -0.7525664357 },
          { 8.681831725, -8.245304489, -0.563472764 },
          { 6.925736095, -6.203466904, -0.2777308084 },
          { 4.743338543, -3.737763316, 0.005575227267 } },
        { { 10.38043023, -10.25827353, -0.8778433022 },
          { 9.818204117, -9.588445666, -0.7702415485 },
          { 8.837880884, -8.428826352, -0.5909454673 },
          { 7.152846315, -6.464909064, -0.3120627491 },
          { 4.986850182, -4.008399853, -0.02154967141 } },
    };

    // Returns the index 0..3 of the first stored rate within the tolerance. For example 48000.3
    // gives 1 and 47999 gives -1.
    int storedRateIndex (double rate) noexcept
    {
        for (int i = 0; i < 4; ++i)
            if (std::abs (rate - storedRates[i]) <= storedRateTolerance)
                return i;

        // -1 makes the design functions compute from the components instead.
        return -1;
    }

    /** Bilinear-transform constant pre-warped at f Hz, kept just below Nyquist. */
    double prewarp (double f, double rate) noexcept
    {
        // A non-positive frequency gives 2 * rate, the limit of the formula below as f approaches
        // 0, which is the plain bilinear constant.
        if (f <= 0.0)
            return 2.0 * rate;

        // Clamping keeps the tan argument at or below 0.49875 pi, so tan stays finite and
        // positive. At 48 kHz, fw is at most 23940 Hz.
        const auto fw = std::min (f, 0.49875 * rate);
        // With this constant the bilinear map of s = j 2 pi fw lands exactly on the digital
        // frequency fw.
        return 2.0 * pi * fw / std::tan (pi * fw / rate);
    }

   #if defined(__SSE2__)
    // This is a runtime check. The wide kernel is compiled for AVX, so processChunk calls it only
    // when this returns true.
    bool hasWideVectors() noexcept { return brisko::hw::hasAvx(); }
   #endif

    // Offsets of the five lattice values of a section inside the coefficient vector.
    enum { u0At = 0, u1At = 1, k1At = 2, u2At = 3, k2At = 4 };
}

// bandAmount multiplies the weight of band section s by entry s.
const double KessarEngine::bandScale[numBands] {
    0.09497762307309796, 0.07614213197969544, 0.08726178535606821, 0.07473309608540925, 0.08726178535606821
};

// Each row falls from position 0 to exactly 0 at position 20. The denominator in bandAmount
// therefore shrinks and the weight grows with the position.
const double KessarEngine::kT2[numBands][numSteps] {
    { 484800, 484600, 481500, 441200, 379500, 319800, 257600, 192400, 124600, 99100, 77500,
      64000, 51000, 37700, 25200, 10400, 8000, 5100, 2300, 100, 0 },
    { 472300, 472200, 468900, 428800, 361000, 287000, 245700, 178600, 118800, 81900, 63000,
      50400, 40500, 32000, 20600, 9600, 7400, 4700, 2300, 100, 0 },
    { 492300, 492100, 489100, 454200, 392900, 331600, 264500, 196100, 131200, 95600, 75800,
      62000, 49700, 37600, 25100, 9800, 7500, 4700, 2300, 100, 0 },
    { 447800, 447600, 443600, 404800, 344200, 291200, 237000, 179800, 115500, 83400, 69300,
      55300, 44200, 34600, 22600, 9800, 7400, 4700, 2200, 100, 0 },
    { 487500, 487400, 484200, 443200, 380600, 318800, 254600, 192700, 131000, 95800, 79800,
      65800, 52600, 38700, 27500, 10700, 8100, 5200, 2600, 100, 0 },
};

// This row also falls to 0 at position 20, so airAmount is largest there.
const double KessarEngine::kT3[numSteps] {
    470500, 470400, 468200, 435900, 377600, 320200, 263800, 195300, 125500, 91400, 74000,
    62300, 49700, 39600, 27600, 9700, 7500, 4800, 2400, 100, 0
};

//==============================================================================
double KessarEngine::bandAmount (int section, int step) noexcept
{
    // Clamping keeps an out-of-range position inside kT2; step 25 reads position 20.
    step = std::clamp (step, 0, numSteps - 1);
    // At position 20 the switch resistance is 0, so the denominator is just seriesResistance.
    return 2.0 * bandScale[section] * c0 / (kT2[section][step] + seriesResistance);
}

double KessarEngine::airAmount (int step) noexcept
{
    step = std::clamp (step, 0, numSteps - 1);
    // At position 0 this is 2 * 2518.35 / 476120, about 0.0106. At position 20 it is 5036.69 /
    // 5620, about 0.896.
    return 2.0 * airNumerator / (kT3[step] + seriesResistance);
}

int KessarEngine::glideLengthFor (double rate, int maxBlock) noexcept
{
    // About 50 ms, fitted to whole blocks so glides start on block boundaries where possible.
    const auto length = (int) ((float) rate * 0.05f + 0.5f);
    // block is at least 1, so the divisions below never divide by zero.
    const auto block = maxBlock >= 2 ? maxBlock : 1;

    // A zero or negative rate rounds to a non-positive length; one block is used instead.
    if (length <= 0)
        return block;

    // Rounds up to a whole number of blocks. At 48 kHz the length is 2400, and with maxBlock 512
    // this gives 5 * 512 = 2560.
    if (length >= maxBlock)
        return (length + block - 1) / block * block;

    // A block of 1 or 2 is below the length here (length < maxBlock has not held), so the raw
    // length is used.
    if (maxBlock < 3)
        return length;

    // The length is shorter than a block. Divisors d are tried in ascending order, so the
    // quotients block / d fall. The last quotient still at or above the length is returned. With
    // block 8192 and length 2400, d = 2 keeps 4096, and d = 4 gives 2048 < 2400, so 4096 is
    // returned.
    auto kept = block;

    for (int d = 2; d < maxBlock; ++d)
    {
        if (block % d != 0)
            continue;

        const auto quotient = block / d;

        if (quotient < length)
            return kept;

        kept = quotient;
    }

    // Reached when no quotient drops below the length, for example when block has no divisor
    // between 2 and maxBlock - 1. The raw length is then used.
    return length;
}

//==============================================================================
void KessarEngine::prepare (double rate, int numChannels, int maxBlock)
{
    sampleRate = rate;
    // At least two channels are assumed, matching the two state slots per section.
    channels = std::max (2, numChannels);
    // Clears both lattice states of every section and both channels, which is 6 * 2 * 2 floats.
    std::fill (&state[0][0][0], &state[0][0][0] + numSections * 2 * 2, 0.0f);

    // All designs and weights must exist before glideTargets, which reads lattice and amount.
    for (int s = 0; s < numBands; ++s)
        designBand (s);

    designAir (airBand);
    computeAmounts();

    glideLength = glideLengthFor (rate, maxBlock);
    // startGlide multiplies by this to spread each change over glideLength samples.
    invGlideLength = 1.0f / (float) glideLength;
    glidePos = 0;

    // current, glideEnd and target become equal with zero increments. glideMoving is then false
    // and processChunk takes the steady kernels until startGlide.
    glideTargets();
    std::copy (target, target + vectorSize, current);
    std::copy (target, target + vectorSize, glideEnd);
    std::fill (increment, increment + vectorSize, 0.0f);
}

void KessarEngine::designBand (int section)
{
    // Components of the band networks: series and shunt resistors, then the capacitors.
    static constexpr double A[numBands] { 8250.0, 2050.0, 511.0, 127.0, 64.9 };
    static constexpr double Bc[numBands] { 82500.0, 20500.0, 5110.0, 1270.0, 511.0 };
    static constexpr double c1 = 2.0e-6, c2 = 0.2e-6, c3 = 2.2e-6;

    // Writes b0, b1, a1, b2, a2, normalised so that a0 is 1.
    auto* d = design[section];
    const auto stored = storedRateIndex (sampleRate);

    if (stored >= 0)
    {
        std::copy (exactBandStd[stored][section], exactBandStd[stored][section] + 5, d);
    }
    else if (section < 4)
    {
        // Bell from the components. t1 and t2 are the two time constants, w0 is the centre in
        // rad/s and k is the gain ratio at the centre. For section 0: t1 = t2 = 0.0165 s, w0 is
        // about 60.6 rad/s, q = 0.5 and k = 0.198 / 0.033 = 6.
        const auto ra = A[section], rb = Bc[section];
        const auto t1 = ra * c1, t2 = rb * c2;
        const auto w0 = 1.0 / std::sqrt (t1 * t2);
        const auto q = 1.0 / ((t1 + t2) * w0);
        const auto k = (rb * c3 + ra * c1) / (t1 + t2);
        // H(s) = (q s^2 + z s + q w0^2) / (q s^2 + p s + q w0^2) has gain 1 at DC and at high
        // frequencies, and z / p at w0. When k >= 1, z is raised, giving a boost of m (6 for
        // section 0); otherwise p is raised, giving a cut of 1 / m.
        const auto m = k >= 1.0 ? k : 1.0 / k;
        const auto z = k >= 1.0 ? m * w0 : w0;
        const auto p = k >= 1.0 ? w0 : m * w0;
        // Prewarping at the centre frequency, w0 / 2 pi Hz (about 9.6 Hz for section 0), keeps the
        // centre in place after the bilinear transform.
        const auto c = prewarp (w0 / (2.0 * pi), sampleRate);
        const auto qw = q * w0 * w0, qc = q * c * c;
        const auto den = qw + p * c + qc;

        d[0] = (qw + z * c + qc) / den;
        d[1] = (2.0 * qw - 2.0 * qc) / den;
        // a1 equals b1 because both are 2 (q w0^2 - q c^2) / den.
        d[2] = d[1];
        d[3] = (qw - z * c + qc) / den;
        d[4] = (qw - p * c + qc) / den;
    }
    else
    {
        // First-order shelf H(s) = (z s + wz) / (p s + wz), with gain 1 at DC and k at high
        // frequencies. With positive resistors k is above 1. For section 4, k = 575.9 / 64.9,
        // about 8.87, and wz = 1 / (64.9 * 2e-6), about 7704 rad/s.
        const auto ra = A[section], rb = Bc[section];
        const auto wz = 1.0 / (ra * c1);
        const auto k = (ra + rb) / ra;
        const auto m = k >= 1.0 ? k : 1.0 / k;
        const auto z = k >= 1.0 ? m : 1.0;
        const auto p = k >= 1.0 ? 1.0 : m;
        const auto c = prewarp (wz / (2.0 * pi), sampleRate);
        const auto den = wz + p * c;

        d[0] = (wz + z * c) / den;
        d[1] = (wz - z * c) / den;
        d[2] = (wz - p * c) / den;
        // b2 and a2 are zero, so setLattice gives k2 = u2 = 0 and the section acts as a one-pole
        // lattice.
        d[3] = 0.0;
        d[4] = 0.0;
    }

    setLattice (section);
}

void KessarEngine::designAir (int position)
{
    // Pole frequencies in Hz of the AIR shelf: 1 / (2 pi tau) for tau = 80, 40, 20, 9.4, 4.4 us.
    static constexpr double airF[5] { 1989.436788648692, 3978.873577297384, 7957.747154594768,
                                      16931.37692466972, 36171.57797543076 };

    // Positions are clamped to 1..5 and mapped to 0..4. Position 0 and position 1 both select the
    // first entry.
    const auto i = std::min (std::max (position, 1), 5) - 1;
    const auto stored = storedRateIndex (sampleRate);
    auto* d = design[5];

    if (stored >= 0)
    {
        d[0] = airTbl[stored][i][0];
        d[1] = airTbl[stored][i][1];
        d[2] = airTbl[stored][i][2];
    }
    else
    {
        // First-order shelf (11 s + w) / (s + w): rises 20.8 dB above the pole.
        const auto w = 2.0 * pi * airF[i];
        const auto c = prewarp (airF[i], sampleRate);

        d[0] = (w + 11.0 * c) / (w + c);
        d[1] = (w - 11.0 * c) / (w + c);
        d[2] = (w - c) / (w + c);
    }

    // The AIR section is first-order in both branches, so the second-order terms are zero.
    d[3] = 0.0;
    d[4] = 0.0;
    setLattice (5);
}

void KessarEngine::setLattice (int section) noexcept
{
    const auto* d = design[section];
    const auto b0 = d[0], b1 = d[1], a1 = d[2], b2 = d[3], a2 = d[4];

    // Converts the direct form into a lattice-ladder. k2 and k1 are the reflection coefficients
    // and u0..u2 the ladder taps. With b2 = a2 = 0 this reduces to k1 = a1, u1 = b1 and u0 = b0 -
    // a1 b1. For poles inside the unit circle both k values lie in (-1, 1). A linear glide between
    // two such lattices keeps them there, which is why the glide runs on these values.
    const auto k2 = a2;
    const auto k1 = a1 / (1.0 + a2);
    const auto u2 = b2;
    const auto u1 = b1 - (1.0 + a2) * k1 * b2;
    const auto u0 = b0 - k1 * u1 - b2 * a2;

    auto* l = lattice[section];
    // Stored in float, the precision every kernel filters and glides in.
    l[0] = (float) k2;
    l[1] = (float) k1;
    l[2] = (float) u0;
    l[3] = (float) u1;
    l[4] = (float) u2;
}

void KessarEngine::computeAmounts() noexcept
{
    for (int s = 0; s < numBands; ++s)
        amount[s] = bandAmount (s, bandStep[s]);

    // A zero AIR weight makes every kernel leave the AIR output out of the sum.
    amount[5] = airBand != 0 ? airAmount (airGainStep) : 0.0;
}

void KessarEngine::glideTargets() noexcept
{
    for (int s = 0; s < numSections; ++s)
    {
        const auto* l = lattice[s];
        // Reorders each section from lattice order (k2, k1, u0, u1, u2) into vector order (u0, u1,
        // k1, u2, k2) at offset 5 * s. The six sections fill 0..29, the weights 30..35 and the
        // trim 36.
        auto* t = target + 5 * s;
        t[u0At] = l[2];
        t[u1At] = l[3];
        t[k1At] = l[1];
        t[u2At] = l[4];
        t[k2At] = l[0];
        target[amountIndex + s] = (float) amount[s];
    }

    target[trimIndex] = (float) trimGain;
}

void KessarEngine::startGlide() noexcept
{
    for (int i = 0; i < vectorSize; ++i)
    {
        // Restarts from where the last glide was meant to end, not from the current values, so
        // float drift from the last glide is dropped.
        current[i] = glideEnd[i];
        // For example, a weight going from 0.5 to 1.0 with glideLength 2400 steps by about
        // 0.000208 per sample.
        increment[i] = (target[i] - glideEnd[i]) * invGlideLength;
        glideEnd[i] = target[i];
    }

    glidePos = 0;
}

void KessarEngine::clearNonFiniteState() noexcept
{
    for (auto& s : state)
        for (auto& channel : s)
            for (auto& v : channel)
                if (! std::isfinite (v))
                    v = 0.0f;
}

bool KessarEngine::glideMoving() const noexcept
{
    // Any non-zero increment selects the moving kernels, which step every value of the vector on
    // each sample.
    for (auto inc : increment)
        if (inc != 0.0f)
            return true;

    return false;
}

//==============================================================================
void KessarEngine::processChunk (float* const* channelData, int numChannels, int start, int count,
                                 FollowingStage* following) noexcept
{
    // Nothing to do for an empty chunk or a missing first channel.
    if (count <= 0 || channelData == nullptr || channelData[0] == nullptr)
        return;

    auto* left = channelData[0] + start;
    // right is null for mono or a missing second buffer. The kernels then process and store the
    // left channel only.
    auto* right = numChannels != 1 && channelData[1] != nullptr ? channelData[1] + start : nullptr;
    const auto moving = glideMoving();
    // The caller has already advanced glidePos, so this chunk ends the glide. Its last sample
    // takes glideEnd exactly. With glideLength 2560 and chunks of 512, the fifth chunk does this.
    const auto endsGlide = moving && glidePos >= glideLength;

   #if defined(__SSE2__)
    // The kernels give the same output bit for bit, so the choice only changes speed.
    if (vectors == Vectors::scalar)
    {
        processScalar (left, right, count, moving, endsGlide, following);
    }
    else if (vectors == Vectors::widest && hasWideVectors())
    {
        if (moving)
            wide::processWide<true> (*this, left, right, count, endsGlide, following);
        else
            wide::processWide<false> (*this, left, right, count, false, following);
    }
    else if (moving)
    {
        processVector<true> (left, right, count, endsGlide, following);
    }
    else
    {
        processVector<false> (left, right, count, false, following);
    }
   #else
    // Without SSE2 the scalar kernel is the only one built.
    processScalar (left, right, count, moving, endsGlide, following);
   #endif
}

void KessarEngine::processScalar (float* left, float* right, int count, bool moving, bool endsGlide,
                                  FollowingStage* following) noexcept
{
    float* const data[2] { left, right };
    // Both channels start from current and take the same steps, so either channel's final values
    // can become the new current.
    float reached[vectorSize];

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* x = data[ch];

        if (x == nullptr)
            continue;

        float c[vectorSize];
        // Each channel restarts from current, so both channels see the same coefficient sequence.
        std::copy (current, current + vectorSize, c);

        for (int i = 0; i < count; ++i)
        {
            if (moving)
            {
                // The step comes before filtering, so the first sample already uses current plus
                // one increment. The glide's last sample is set to glideEnd instead of adding the
                // increment.
                if (endsGlide && i == count - 1)
                    std::copy (glideEnd, glideEnd + vectorSize, c);
                else
                    for (int j = 0; j < vectorSize; ++j)
                        c[j] += increment[j];
            }

            const auto in = x[i];
            float y[numSections];

            for (int s = 0; s < numSections; ++s)
            {
                const auto* k = c + 5 * s;
                auto& sa = state[s][ch][0];
                auto& sb = state[s][ch][1];
                // One lattice-ladder step. f1 and f0 pass the input down through k2 and k1, g1 and
                // g2 form the backward values, and the new states are g1 and f0. The vector
                // kernels repeat these operations in the same order.
                const auto f1 = in - k[k2At] * sa;
                const auto f0 = f1 - k[k1At] * sb;
                const auto g1 = k[k1At] * f0 + sb;
                const auto g2 = k[k2At] * f1 + sa;
                y[s] = k[u0At] * f0 + k[u1At] * g1 + k[u2At] * g2;
                sa = g1;
                sb = f0;
            }

            const auto* a = c + amountIndex;
            // Summed left to right from section 0 to 4, the order the vector kernels reproduce
            // after their transposes.
            auto sum = a[0] * y[0] + a[1] * y[1] + a[2] * y[2] + a[3] * y[3] + a[4] * y[4];

            // AIR is added last and only when its weight is non-zero. The vector kernels use the
            // same test, so the outputs match bit for bit.
            if (a[5] != 0.0f)
                sum = sum + a[5] * y[5];

            x[i] = c[trimIndex] * sum;
        }

        std::copy (c, c + vectorSize, reached);
    }

    // Both channels are finished before current is updated, so the right channel also starts from
    // the chunk's starting values.
    std::copy (reached, reached + vectorSize, current);

    // The scalar kernel hands the whole chunk over at once, after both channels are done.
    if (following != nullptr)
        following->run (left, right, count);
}

#if defined(__SSE2__)

namespace
{
    /** Six per-section values spread over twelve lanes: [L0 L1 L2 L3] [L4 L5 R0 R1] [R2 R3 R4 R5]. */
    struct Lanes
    {
        __m128 v[3];
    };

    inline Lanes spread (const float* vec, int offset, int stride) noexcept
    {
        // Value s of the vector sits at offset + stride * s. A stride of 5 picks one lattice value
        // from each section, and a stride of 1 at amountIndex picks the six weights.
        const auto at = [&] (int s) { return vec[offset + stride * s]; };
        return { { _mm_setr_ps (at (0), at (1), at (2), at (3)),
                   _mm_setr_ps (at (4), at (5), at (0), at (1)),
                   _mm_setr_ps (at (2), at (3), at (4), at (5)) } };
    }

    /** The engine's coefficient vector in lane form: five lattice values and the weights. */
    struct LaneCoefficients
    {
        Lanes c[5];   // u0, u1, k1, u2, k2
        Lanes a;
        // Scalar copies of the AIR weight and the trim, kept per sample so the sum can test AIR
        // and apply the trim.
        float airWeight, trim;

        static LaneCoefficients from (const float* vec) noexcept
        {
            LaneCoefficients l;

            for (int j = 0; j < 5; ++j)
                l.c[j] = spread (vec, j, 5);

            l.a = spread (vec, KessarEngine::amountIndex, 1);
            l.airWeight = vec[KessarEngine::amountIndex + 5];
            l.trim = vec[KessarEngine::trimIndex];
            return l;
        }

        // Adds the same increments element by element as the scalar loop does, so each lane rounds
        // the same way.
        void add (const LaneCoefficients& inc) noexcept
        {
            for (int j = 0; j < 5; ++j)
                for (int v = 0; v < 3; ++v)
                    c[j].v[v] = _mm_add_ps (c[j].v[v], inc.c[j].v[v]);

            for (int v = 0; v < 3; ++v)
                a.v[v] = _mm_add_ps (a.v[v], inc.a.v[v]);

            airWeight += inc.airWeight;
            trim += inc.trim;
        }
    };

    inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
    {
        // A bitwise blend. The masks from the compares are all ones or all zeros per lane.
        return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
    }
}

template <bool moving>
void KessarEngine::processVector (float* left, float* right, int count, bool endsGlide,
                                  FollowingStage* following) noexcept
{
    // The six sections of both channels run side by side in three vectors; every lane does
    // exactly the scalar arithmetic. The weighted sums are then formed four samples at a
    // time after a transpose, adding the sections in their fixed order.
    auto coeffs = LaneCoefficients::from (current);
    // inc and end are loaded only for a moving glide; otherwise they stay zero and unused.
    LaneCoefficients inc {}, end {};

    if constexpr (moving)
    {
        inc = LaneCoefficients::from (increment);
        end = LaneCoefficients::from (glideEnd);
    }

    // Copied out of state in the same lane layout that spread uses.
    float sa[2][numSections], sb[2][numSections];

    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < numSections; ++s)
        {
            sa[ch][s] = state[s][ch][0];
            sb[ch][s] = state[s][ch][1];
        }

    const auto lanesOfState = [] (const float (&st)[2][numSections])
    {
        return Lanes { { _mm_setr_ps (st[0][0], st[0][1], st[0][2], st[0][3]),
                         _mm_setr_ps (st[0][4], st[0][5], st[1][0], st[1][1]),
                         _mm_setr_ps (st[1][2], st[1][3], st[1][4], st[1][5]) } };
    };

    auto stA = lanesOfState (sa);
    auto stB = lanesOfState (sb);
    const auto zero = _mm_setzero_ps();

    for (int i = 0; i < count; i += 4)
    {
        // The last group may hold fewer than four samples. Its missing slots give zero products
        // and are not stored.
        const auto len = std::min (4, count - i);
        __m128 products[3][4];
        alignas (16) float airWeights[4] {}, trims[4] {};

        for (int t = 0; t < 4; ++t)
        {
            if (t >= len)
            {
                for (int v = 0; v < 3; ++v)
                    products[v][t] = zero;

                continue;
            }

            if constexpr (moving)
            {
                // Sets the glide's last sample to glideEnd exactly, as the scalar kernel does.
                if (endsGlide && i + t == count - 1)
                    coeffs = end;
                else
                    coeffs.add (inc);
            }

            const auto xl = _mm_set1_ps (left[i + t]);
            // In mono the right lanes filter zeros and their results are never stored.
            const auto xr = _mm_set1_ps (right != nullptr ? right[i + t] : 0.0f);
            // The middle vector holds sections 4 and 5 of the left channel and sections 0 and 1 of
            // the right, so it needs [L L R R].
            const __m128 x[3] { xl, _mm_shuffle_ps (xl, xr, _MM_SHUFFLE (0, 0, 0, 0)), xr };

            for (int v = 0; v < 3; ++v)
            {
                const auto u0 = coeffs.c[0].v[v], u1 = coeffs.c[1].v[v], k1 = coeffs.c[2].v[v];
                const auto u2 = coeffs.c[3].v[v], k2 = coeffs.c[4].v[v];
                const auto a = stA.v[v], b = stB.v[v];

                const auto f1 = _mm_sub_ps (x[v], _mm_mul_ps (k2, a));
                const auto f0 = _mm_sub_ps (f1, _mm_mul_ps (k1, b));
                const auto g1 = _mm_add_ps (_mm_mul_ps (k1, f0), b);
                const auto g2 = _mm_add_ps (_mm_mul_ps (k2, f1), a);
                const auto y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (u0, f0), _mm_mul_ps (u1, g1)),
                                           _mm_mul_ps (u2, g2));
                stA.v[v] = g1;
                stB.v[v] = f0;
                // Each section's output is weighted before the transpose.
                products[v][t] = _mm_mul_ps (coeffs.a.v[v], y);
            }

            airWeights[t] = coeffs.airWeight;
            trims[t] = coeffs.trim;
        }

        // After the transposes each vector holds one section's weighted output over four samples.
        for (int v = 0; v < 3; ++v)
            _MM_TRANSPOSE4_PS (products[v][0], products[v][1], products[v][2], products[v][3]);

        // The AIR test is taken per sample from that sample's weight, as in the scalar kernel.
        const auto airOn = _mm_cmpneq_ps (_mm_load_ps (airWeights), zero);
        const auto trim = _mm_load_ps (trims);

        // After the transposes, products[0][0..3] are left sections 0..3, products[1][0..1] left
        // sections 4 and 5, products[1][2..3] right sections 0 and 1, and products[2][0..3] right
        // sections 2..5. Adding them in this order matches the scalar sum.
        auto sumL = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (products[0][0], products[0][1]),
                                                        products[0][2]), products[0][3]), products[1][0]);
        sumL = select (airOn, _mm_add_ps (sumL, products[1][1]), sumL);

        auto sumR = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (products[1][2], products[1][3]),
                                                        products[2][0]), products[2][1]), products[2][2]);
        sumR = select (airOn, _mm_add_ps (sumR, products[2][3]), sumR);

        const auto outL = _mm_mul_ps (trim, sumL);
        const auto outR = _mm_mul_ps (trim, sumR);

        if (len == 4)
        {
            _mm_storeu_ps (left + i, outL);

            if (right != nullptr)
                _mm_storeu_ps (right + i, outR);
        }
        else
        {
            // A short group goes through a local buffer so nothing past count is written.
            alignas (16) float l[4], r[4];
            _mm_store_ps (l, outL);
            _mm_store_ps (r, outR);
            std::copy (l, l + len, left + i);

            if (right != nullptr)
                std::copy (r, r + len, right + i);
        }

        // The following stage gets each group of four as soon as it is stored.
        if (following != nullptr)
            following->run (left + i, right != nullptr ? right + i : nullptr, len);
    }

    alignas (16) float lanes[2][3][4];

    for (int v = 0; v < 3; ++v)
    {
        _mm_store_ps (lanes[0][v], stA.v[v]);
        _mm_store_ps (lanes[1][v], stB.v[v]);
    }

    // Lane j of the twelve holds section j % 6 of channel j / 6.
    const auto channelsDone = right != nullptr ? 2 : 1;

    // Lane j sits at index j / 4, element j % 4. In mono only the six left lanes are written back,
    // so the right states keep their values.
    for (int j = 0; j < 6 * channelsDone; ++j)
    {
        state[j % 6][j / 6][0] = lanes[0][j / 4][j % 4];
        state[j % 6][j / 6][1] = lanes[1][j / 4][j % 4];
    }

    // The left copy of each section (lanes 0..5) is written back to current. The right copy took
    // the same steps.
    if constexpr (moving)
    {
        alignas (16) float c[3][4];

        for (int j = 0; j < 5; ++j)
        {
            for (int v = 0; v < 3; ++v)
                _mm_store_ps (c[v], coeffs.c[j].v[v]);

            for (int s = 0; s < numSections; ++s)
                current[5 * s + j] = c[s / 4][s % 4];
        }

        for (int v = 0; v < 3; ++v)
            _mm_store_ps (c[v], coeffs.a.v[v]);

        for (int s = 0; s < numSections; ++s)
            current[amountIndex + s] = c[s / 4][s % 4];

        current[trimIndex] = coeffs.trim;
    }
}

#endif

} // namespace hwvelmeq
