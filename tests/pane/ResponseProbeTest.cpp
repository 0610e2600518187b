#include "PaneTestSupport.h"

#include <atomic>

using namespace panetest;

namespace
{

/** A model that passes audio through and takes a few milliseconds per block, counting blocks. */
struct SlowPort : Port
{
    std::atomic<int>& blocks;
    explicit SlowPort (std::atomic<int>& counter) : blocks (counter) {}

    void prepare (double, int) override {}
    void reconfigure (double, int) override {}
    void apply (const float*) override {}
    void process (float*, float*, int) override
    {
        juce::Thread::sleep (3);
        ++blocks;
    }
    void stop() override {}
    void setReference (bool) override {}
    bool isReference() const override { return false; }
};

UnitSpec slowUnit (std::atomic<int>& blocks)
{
    UnitSpec unit;
    ParamSpec p;
    p.id = "gain";
    p.max = 1.0f;
    unit.params = { p };
    unit.makePort = [&blocks] { return std::unique_ptr<Port> (std::make_unique<SlowPort> (blocks)); };
    return unit;
}

struct ProductProbe : ::testing::Test
{
    Processor processor { hwvelmeq::makeUnit() };
    ResponseProbe probe { processor.unit() };

    std::vector<float> withBand40 (float normalised)
    {
        auto v = unitValues (processor);
        v[1] = normalised;   // "band40"
        return v;
    }

    ResponseProbe::Result measure (std::vector<float> values, double rate, bool bypassed = false)
    {
        probe.request (std::move (values), rate, bypassed);
        ResponseProbe::Result r;
        EXPECT_TRUE (waitForResult (probe, r));
        return r;
    }
};

} // namespace

TEST_F (ProductProbe, MeasuredRiseOfTheFortyHertzDialAtPlusFiveMatchesTheHostedFigures)
{
    // The same figures the hosted plug-in gives (computed in double precision from the stored designs).
    const auto flat = measure (unitValues (processor), 48000.0);
    const auto boosted = measure (withBand40 (1.0f), 48000.0);
    ASSERT_EQ (flat.size(), 241u);
    ASSERT_EQ (boosted.size(), 241u);

    for (const auto& [hz, rise] : { std::pair { 40.0f, 16.332f }, { 160.0f, 10.874f }, { 5000.0f, 5.742f } })
        EXPECT_NEAR (curveAt (boosted, hz) - curveAt (flat, hz), rise, 0.05f) << hz << " Hz";

    EXPECT_FLOAT_EQ (boosted.front().first, 20.0f);
    EXPECT_NEAR (boosted.back().first, 20000.0f, 0.01f);

    for (size_t j = 1; j < boosted.size(); ++j)
        EXPECT_GT (boosted[j].first, boosted[j - 1].first);
}

TEST_F (ProductProbe, BypassIsExactlyFlatWithoutRunningTheModel)
{
    const auto curve = measure (withBand40 (1.0f), 48000.0, true);
    ASSERT_EQ (curve.size(), 241u);

    for (size_t j = 0; j < curve.size(); ++j)
    {
        EXPECT_EQ (curve[j].second, 0.0f);
        EXPECT_FLOAT_EQ (curve[j].first, (float) (20.0 * std::pow (1000.0, (double) j / 240.0)));
    }
}

TEST_F (ProductProbe, RateOfZeroOrLessIsMeasuredAt48k)
{
    const auto at48k = measure (withBand40 (0.8f), 48000.0);
    const auto atZero = measure (withBand40 (0.8f), 0.0);
    const auto negative = measure (withBand40 (0.8f), -1.0);
    EXPECT_EQ (atZero, at48k);
    EXPECT_EQ (negative, at48k);

    // At 44.1 kHz the measurement differs: the bins sit elsewhere and the designs change.
    EXPECT_NE (measure (withBand40 (0.8f), 44100.0), at48k);
}

TEST (ResponseProbeWorker, NewerRequestStopsTheRunningOneAndOnlyItsResultIsDelivered)
{
    std::atomic<int> blocks { 0 };
    const auto unit = slowUnit (blocks);
    ResponseProbe probe (unit);
    probe.settleSeconds = 1.0;   // 188 slow blocks of settling, then 128 of capture

    probe.request ({ 0.0f }, 48000.0, false);

    while (blocks.load() < 3)
        juce::Thread::sleep (1);

    // The second request is bypassed, so its result is the flat line and needs no blocks.
    // The block in progress when it arrives may finish, and one more may start as it is posted.
    const auto atRequest = blocks.load();
    probe.request ({ 1.0f }, 48000.0, true);
    ResponseProbe::Result r;
    ASSERT_TRUE (waitForResult (probe, r));
    EXPECT_EQ (r, ResponseProbe::flat());

    const auto stoppedAt = blocks.load();
    EXPECT_LE (stoppedAt - atRequest, 2);
    juce::Thread::sleep (30);
    EXPECT_EQ (blocks.load(), stoppedAt);
    EXPECT_FALSE (probe.take (r));
    EXPECT_FALSE (probe.status().busy);
}

TEST (ResponseProbeWorker, DestroyingWhileMeasuringReturnsAfterAtMostTheBlockInProgress)
{
    std::atomic<int> blocks { 0 };
    const auto unit = slowUnit (blocks);
    auto probe = std::make_unique<ResponseProbe> (unit);
    probe->settleSeconds = 60.0;

    probe->request ({ 0.5f }, 48000.0, false);

    while (blocks.load() < 2)
        juce::Thread::sleep (1);

    EXPECT_TRUE (probe->status().busy);
    // The block in progress finishes; one more may have started between reading and resetting.
    const auto before = blocks.load();
    probe.reset();
    EXPECT_LE (blocks.load() - before, 2);
}

TEST (ResponseProbeWorker, ThreadStartsWithTheFirstRequest)
{
    std::atomic<int> blocks { 0 };
    const auto unit = slowUnit (blocks);
    ResponseProbe probe (unit);
    EXPECT_FALSE (probe.isThreadRunning());
    EXPECT_EQ (probe.getThreadName(), "hw response probe");

    probe.request ({ 0.0f }, 48000.0, true);
    EXPECT_TRUE (probe.isThreadRunning());
}
