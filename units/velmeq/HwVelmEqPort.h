#pragma once

#include "KessarEngine.h"

#include <HwPort.h>
#include <HwUnitLayer.h>

namespace hwvelmeq
{

/** The product's DSP model: turns the eight normalised parameter values into the engine's
    switch positions and trim, runs the engine along its glides and then the fixed output
    stages.

    Used by exactly one thread: the audio thread for the processor's instance, a probe's
    worker thread for a probe's instance. apply() and process() allocate nothing.
*/
class HwVelmEqPort : public brisko::hw::Port
{
public:
    HwVelmEqPort();

    /** The engine's preparation jumps to the applied settings, so a new instance starts on
        the host's restored values without a glide from the defaults.
    */
    bool applyBeforePrepare() const override;
    void prepare (double rate, int block) override;
    void reconfigure (double rate, int block) override;

    /** values: "sub", "band40", "band160", "band650", "band2k5", "airGain", "airBand",
        "levelTrim", each normalised 0..1.
    */
    void apply (const float* values) override;
    void process (float* left, float* right, int n) override;
    void stop() override;
    void setReference (bool on) override;
    bool isReference() const override;

    KessarEngine engine;
    double sampleRate = 48000.0;
    int maxBlock = 512;
    brisko::hw::UnitLayer layer;
};

} // namespace hwvelmeq
