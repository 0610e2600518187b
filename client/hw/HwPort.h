#pragma once

namespace brisko::hw
{

/** The DSP model of a unit, as the processor and the measurement probes see it.

    A model instance is used by one thread at a time: the audio thread for the
    processor's instance, a probe thread for a probe's own instance.
*/
class Port
{
public:
    virtual ~Port() = default;

    /** First preparation: size for blocks of up to maxBlock samples and clear all state. */
    virtual void prepare (double sampleRate, int maxBlock) = 0;

    /** True asks the caller to call apply() once before the first prepare(). */
    virtual bool applyBeforePrepare() const { return false; }

    /** A later preparation at a changed rate or block size. */
    virtual void reconfigure (double sampleRate, int maxBlock) = 0;

    /** Takes the unit's parameters as normalised values (0..1), one per parameter, in
        the unit's parameter order. Called before every block: cheap when nothing changed.
    */
    virtual void apply (const float* values) = 0;

    /** Processes n samples in place; right is null only for mono-native units. */
    virtual void process (float* left, float* right, int n) = 0;

    /** Clears all signal state; keeps the settings and the sample rate. */
    virtual void stop() = 0;

    /** Current gain reduction in dB, for meters. */
    virtual float gainReductionDb() const { return 0.0f; }

    /** Current threshold in dB, for meters. */
    virtual float thresholdDb() const { return 0.0f; }

    /** The model's latency in samples. */
    virtual int latencySamples() const { return 0; }

    /** Reference mode bypasses the unit's fixed output stages. */
    virtual void setReference (bool on) = 0;
    virtual bool isReference() const = 0;
};

} // namespace brisko::hw
