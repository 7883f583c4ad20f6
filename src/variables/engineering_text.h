#pragma once

#include <string>

#include "variables/variable_table.h"

// How a variable's counts are written for a person, and the one range every
// entry of it keeps: the same texts in the fields' tooltips, the "All
// settings" table and zarnctl. Nothing here writes a record.
namespace zarn {

// A scaled variable shown and entered in engineering units: linear, pressure or signed offset.
bool shown_in_engineering_units(const Variable& v);

// Decimals and unit (in unit system `u`) a variable's engineering values are shown with: the
// coil current in amps; no unit for a signed or unscaled variable.
int shown_precision(const Variable& v);
std::string shown_unit(const Variable& v, int u);

// A raw count as the engineering value shown in unit system `u`, at the variable's precision.
std::string engineering_text(const VariableTable& vars, const Variable& v, int raw, int u);

// The count an engineering value entered for a scaled variable stands for, as the person reads
// the values shown: one entered as the held value or an end of the range is shown is that count,
// whatever the conversion back gives (341 bar shown for 2420 counts converts back to 2419); any
// other value is converted (counts_of_entry).
int counts_as_read(const VariableTable& vars, const Variable& v, double entered);

// The counts a variable may be set to: min_value to max_value.
bool within_range(const Variable& v, int raw);

// The range as the person reads it, in the units in force: "410..2990 (0..438 BAR)" for a
// scaled variable, "1..255" for a plain one, "up to 40 characters" for a text.
std::string range_text(const VariableTable& vars, const Variable& v);

// Why an entry typed as `typed` is not taken: "Variable 159: 999 is outside 410..2990 (0..438 BAR)".
std::string outside_range_text(const VariableTable& vars, const Variable& v, const std::string& typed);

}  // namespace zarn
