#include "HwProcessor.h"

#include "HwEditor.h"

#include <cmath>

namespace brisko::hw
{

namespace
{
std::unique_ptr<Port> makePortFrom (const UnitSpec& spec)
{
    if (! spec.makePort)
        throw std::invalid_argument ("UnitSpec::makePort is empty");

    auto port = spec.makePort();

    if (port == nullptr)
        throw std::invalid_argument ("UnitSpec::makePort returned no model");

    return port;
}

/** Smallest power of two strictly greater than n. */
int powerOfTwoAbove (int n)
{
    int c = 1;

    while (c <= n)
        c <<= 1;

    return c;
}
} // namespace

Processor::Processor (UnitSpec unitSpec)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      spec (std::move (unitSpec)),
      parameters (*this, nullptr, juce::Identifier (spec.info.id), makeLayout (spec.params)),
      port (makePortFrom (spec)),
      history (*this, 128),
      midiLearn (parameters, stateLock)
{
    latencyWatch.startTimerHz (10);

    for (const auto& p : spec.params)
        unitParams.push_back (parameters.getParameter (p.id));

    bypassParameter = parameters.getParameter (bypassId);

    // The last good value stands in for a NaN from the host; before there was one, the default.
    for (auto* param : unitParams)
        values.push_back (param->getDefaultValue());

    // A host may send a block before preparing: the mono path then works in slices of one.
    scratch.assign (1, 0.0f);

    buildProgramOrder();

    setLatencySamples (port->latencySamples());
    reportedLatency = getLatencySamples();
    audioLatency = reportedLatency;

    history.getTag = [this] { return presetTag(); };
    history.applyTag = [this] (const juce::String& tag) { applyPresetTag (tag); };
}

Processor::~Processor()
{
    latencyWatch.stopTimer();
}

//==============================================================================
const juce::String Processor::getName() const
{
    return spec.info.fullName;
}

juce::StringArray Processor::getAlternateDisplayNames() const
{
    return { spec.info.model };
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out;
}

void Processor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    scratch.assign ((size_t) std::max (1, maximumExpectedSamplesPerBlock), 0.0f);

    // A model that asks for it starts on the settings the host restored, not on the last
    // block's, so the first block after loading a project has no glide from the old ones.
    if (port->applyBeforePrepare())
    {
        readValues();
        port->apply (values.data());
    }

    if (lastSampleRate > 0.0)
    {
        if (sampleRate == lastSampleRate)
            port->stop();
        else
            port->reconfigure (sampleRate, maximumExpectedSamplesPerBlock);
    }
    else
    {
        port->prepare (sampleRate, maximumExpectedSamplesPerBlock);
        ++prepareCount;
    }

    lastSampleRate = sampleRate;
    setLatencySamples (port->latencySamples());
    reportedLatency = getLatencySamples();
    audioLatency = reportedLatency;

    taps.reset();

    const auto capacity = powerOfTwoAbove (std::max (4096, reportedLatency));

    if (capacity != dryCapacity)
    {
        dryRing.assign (2 * (size_t) capacity, 0.0f);
        dryCapacity = capacity;
    }

    std::fill (dryRing.begin(), dryRing.end(), 0.0f);
    dryWrite = 0;
}

void Processor::reset()
{
    if (lastSampleRate > 0.0)
        port->stop();

    std::fill (dryRing.begin(), dryRing.end(), 0.0f);
    dryWrite = 0;
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    midiLearn.processMidi (midi);

    for (auto ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    const auto n = buffer.getNumSamples();
    const auto outs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    if (n <= 0 || outs <= 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = outs >= 2 ? buffer.getWritePointer (1) : nullptr;

    MeterFrame frame;
    frame.bypassed = bypassParameter != nullptr && bypassParameter->getValue() >= 0.5f;
    Taps::measure (left, right, n, frame.inPeak, frame.inMeanSquare);

    if (taps.streaming.load (std::memory_order_relaxed))
        taps.inMid.push (left, right, n, SampleStream<Taps::streamCapacity>::Signal::mid);

    if (frame.bypassed)
    {
        delayDry (left, right, n);
    }
    else
    {
        writeDry (left, right, n);
        readValues();
        port->apply (values.data());
        audioLatency.store (port->latencySamples(), std::memory_order_relaxed);

        if (right != nullptr)
        {
            port->process (left, right, n);
        }
        else if (spec.monoNative)
        {
            port->process (left, nullptr, n);
        }
        else
        {
            const auto sliceMax = (int) scratch.size();

            for (int pos = 0; pos < n; pos += sliceMax)
            {
                const auto count = std::min (sliceMax, n - pos);

                if (spec.monoToBoth)
                    std::copy_n (left + pos, count, scratch.data());
                else
                    std::fill_n (scratch.data(), count, 0.0f);

                port->process (left + pos, scratch.data(), count);
            }
        }

        frame.grDb = port->gainReductionDb();
        frame.thresholdDb = port->thresholdDb();
    }

    taps.tapOutput (left, right, n, frame);
}

void Processor::readValues() noexcept
{
    // A host can automate a continuous parameter or a switch to NaN, and the parameter keeps it;
    // the model must not see it. Infinities never get here: the parameters clamp them to 0..1.
    for (size_t i = 0; i < unitParams.size(); ++i)
        if (const auto v = unitParams[i]->getValue(); ! std::isnan (v))
            values[i] = juce::jlimit (0.0f, 1.0f, v);
}

void Processor::writeDry (const float* left, const float* right, int n) noexcept
{
    // Only a bypass with latency reads the ring back; without latency it passes the input on.
    // The model's own figure counts too: it rises blocks before the host is told, and the
    // ring must hold the input by then.
    if (dryCapacity == 0 || (reportedLatency <= 0 && audioLatency.load (std::memory_order_relaxed) <= 0))
        return;

    // A block longer than the ring leaves only its last dryCapacity samples there.
    const auto skip = std::max (0, n - dryCapacity);
    const auto count = n - skip;
    const auto first = std::min (count, dryCapacity - dryWrite);

    for (const auto& [in, ring] : { std::pair { left, dryRing.data() }, std::pair { right, dryRing.data() + dryCapacity } })
    {
        if (in == nullptr)
            continue;

        std::copy_n (in + skip, first, ring + dryWrite);
        std::copy_n (in + skip + first, count - first, ring);
    }

    dryWrite = (dryWrite + count) & (dryCapacity - 1);
}

void Processor::delayDry (float* left, float* right, int n) noexcept
{
    const auto d = std::min (reportedLatency, dryCapacity - 1);

    if (dryCapacity == 0 || d <= 0)
    {
        writeDry (left, right, n);
        return;
    }

    const auto mask = dryCapacity - 1;
    auto* ring0 = dryRing.data();
    auto* ring1 = dryRing.data() + dryCapacity;

    for (int i = 0; i < n; ++i)
    {
        const auto read = (dryWrite - d) & mask;
        ring0[dryWrite] = left[i];
        left[i] = ring0[read];

        if (right != nullptr)
        {
            ring1[dryWrite] = right[i];
            right[i] = ring1[read];
        }

        dryWrite = (dryWrite + 1) & mask;
    }
}

//==============================================================================
const ParamSpec* Processor::paramSpec (const juce::String& id) const
{
    for (const auto& p : spec.params)
        if (p.id == id)
            return &p;

    return nullptr;
}

juce::RangedAudioParameter* Processor::parameter (const juce::String& id) const
{
    return parameters.getParameter (id);
}

int Processor::bypassIndex() const
{
    return bypassParameter != nullptr ? getParameters().indexOf (bypassParameter) : -1;
}

void Processor::reportLatency (int samples)
{
    setLatencySamples (samples);
    reportedLatency = getLatencySamples();
}

void Processor::LatencyWatch::timerCallback()
{
    const auto latency = processor.audioLatency.load();

    if (latency != processor.getLatencySamples())
        processor.reportLatency (latency);
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor (*this);
}

} // namespace brisko::hw
