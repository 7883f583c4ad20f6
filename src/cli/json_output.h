#pragma once

#include <string>

#include "variables/variable_table.h"

// Machine-readable output for station scripts: JSON texts written by hand (the output is small and
// flat), numbers with a point whatever the locale.
namespace zarn::cli {

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string json_string(const std::string& text);

// A number with `decimals` decimals.
std::string json_number(double value, int decimals);

// One variable as a JSON object: its number and name, then its text, or its value in counts and,
// for a variable shown in engineering units, the value in unit system `u` with its unit.
std::string json_variable(const VariableTable& vars, const Variable& v, int u);

}  // namespace zarn::cli
