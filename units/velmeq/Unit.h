#pragma once

#include "UnitResources.h"

#include <HwUnitSpec.h>

namespace hwvelmeq
{

/** The BK-T2 Velm EQ as a unit description: parameters, the "Init" program, the model
    factory, the faceplate bindings and the EQ display's bands.
*/
brisko::hw::UnitSpec makeUnit();

} // namespace hwvelmeq
