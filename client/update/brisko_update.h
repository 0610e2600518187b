#pragma once

/** Updates: the signed update list, its verdict for this build, and version numbers. */

#include "UpdateVersion.h"
#include "UpdatePublicKey.h"
#include "UpdateUrl.h"
#include "UpdateManifest.h"
#include "UpdateVerdict.h"
