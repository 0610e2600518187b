#pragma once

/** Updates: the signed update list, its verdict for this build, version numbers, and the check,
    download, verification and card that offer a newer version. */

#include "UpdateVersion.h"
#include "UpdatePublicKey.h"
#include "UpdateUrl.h"
#include "UpdateManifest.h"
#include "UpdateVerdict.h"
#include "UpdateSettings.h"
#include "UpdatePlatform.h"
#include "UpdateConnection.h"
#include "UpdateDownload.h"
#include "UpdateChecker.h"
#include "UpdateOverlay.h"
