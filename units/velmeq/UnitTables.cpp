#include "UnitTables.h"

namespace brisko::unit::tables::HwVelmEq
{

// Measured on the first example only; the other two rows are unused.
const Table::Entry entries[2] = {
    { "output_gain", "static.gain", "reveng/KQ9", "output (always on)",
      { 0.0, -0.012, 0.0, 0.0 }, { 0.0, -0.02, 0.0, 0.0 }, { 0.0, -0.004, 0.0, 0.0 } },
    { "output_coupling", "static.lf", "reveng/KQ9", "output coupling (always on)",
      { 0.0, 2.6137, 0.0, 0.0 }, { 0.0, 2.7037, 0.0, 0.0 }, { 0.0, 2.7065, 0.0, 0.0 } },
};

const Table table { "HwVelmEq", entries, 2 };

} // namespace brisko::unit::tables::HwVelmEq
