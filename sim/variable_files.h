#pragma once

#include <filesystem>

#include "sim/variable_store.h"

namespace zarn::sim {

// Defines every variable of a variable definition file (canvars.csv) with its default column
// as the value, and each text variable with its max_value column as its longest text. False
// when the file cannot be opened.
bool load_definitions(const std::filesystem::path& path, VariableStore& store);

// Applies the entries of a settings-format file (the factory default file) to the variables
// already defined; others are not the controller's and are left out.
void load_factory_defaults(const std::filesystem::path& path, VariableStore& store);

// The non-volatile memory file: "N=VALUE" for a number, N="TEXT" for a text, bytes outside
// printable ASCII and the backslash written as \xHH. False when the file cannot be read.
bool load_nonvolatile(const std::filesystem::path& path, VariableStore& store);
// Writes to a temporary name and renames it into place, so a crash never leaves half a memory.
bool save_nonvolatile(const std::filesystem::path& path, const VariableStore& store);

}  // namespace zarn::sim
