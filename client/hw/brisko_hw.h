#pragma once

/** The brisko::hw framework: turns one unit description into a complete plug-in. */

#include "HwPort.h"
#include "HwUnitSpec.h"
#include "HwParameterLayout.h"
#include "HwTaps.h"
#include "HwUndoHistory.h"
#include "HwMidiLearn.h"
#include "HwProcessor.h"
