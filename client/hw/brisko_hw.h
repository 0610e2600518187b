#pragma once

/** The brisko::hw framework: turns one unit description into a complete plug-in. */

#include "HwPort.h"
#include "HwUnitSpec.h"
#include "HwUnitTable.h"
#include "HwUnitLayer.h"
#include "HwParameterLayout.h"
#include "HwTaps.h"
#include "HwUndoHistory.h"
#include "HwMidiLearn.h"
#include "HwProcessor.h"
#include "HwPresetFile.h"
#include "HwXmlReader.h"
#include "HwJson.h"
#include "HwFaceLayout.h"
#include "HwTheme.h"
#include "HwLookAndFeel.h"
#include "HwFaceHost.h"
#include "HwFaceControl.h"
#include "HwFaceBadge.h"
#include "HwLearnMarks.h"
#include "HwFaceplate.h"
