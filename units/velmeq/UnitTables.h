#pragma once

#include <HwUnitTable.h>

/** Measured fixed stages, one namespace per unit. */
namespace brisko::unit::tables::HwVelmEq
{

/** The output stage's level offset and the output coupling's low cut, per channel, example 1. */
extern const Table::Entry entries[2];
extern const Table table;

} // namespace brisko::unit::tables::HwVelmEq
