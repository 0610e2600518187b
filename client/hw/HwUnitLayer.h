#pragma once

#include "HwUnitTable.h"

#include <juce_dsp/juce_dsp.h>

namespace brisko::hw
{

/** The fixed output stages of a unit, run from its measured table: a first-order
    low cut and a level offset per channel, in that order.

    Belongs to one model instance and is used by that instance's thread only.
    process() allocates nothing.
*/
class UnitLayer
{
public:
    /** Finds the table's first "static.gain" and first "static.lf" entries. */
    explicit UnitLayer (const unit::Table& table);

    /** Computes the gains and low-cut filters for the rate, then clears the filters. */
    void prepare (double sampleRate);

    /** Clears both filters' state. */
    void reset() noexcept;

    /** Runs the stages in place on each channel that is not null; does nothing in reference mode. */
    void process (float* left, float* right, int n) noexcept;

    /** The same in pieces: run() any number of consecutive parts of a block, then endBlock(). */
    void run (float* left, float* right, int n) noexcept;
    void endBlock() noexcept;

    /** The value of an entry for a channel (0 left, 1 right) at the example `unit`. */
    double entryValue (int entry, int channel) const noexcept;

    const unit::Table* table;
    int unit = 1;              ///< the hardware example whose numbers are used
    bool linked = false;       ///< use the linked row for both channels
    bool reference = false;    ///< skip every stage
    int gainEntry = -1;
    int lowCutEntry = -1;
    double gain[2] { 1.0, 1.0 };
    double lowCutHz[2] { 0.0, 0.0 };
    juce::dsp::IIR::Filter<double> lowCut[2];   ///< the designed high-pass of each channel
    bool lowCutActive = false;
    /** The high-passes' delay states: the recursion keeps them here so both channels can
        run side by side; it is the platform filter's arithmetic, operation for operation.
    */
    double lowCutState[2] { 0.0, 0.0 };

private:
    JUCE_DECLARE_NON_COPYABLE (UnitLayer)
};

} // namespace brisko::hw
