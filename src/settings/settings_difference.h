#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "variables/variable_table.h"

namespace zarn {

// An entry of a settings file whose value is not the controller's.
struct SettingDifference {
    int number = 0;
    bool is_text = false;
    // Numbers as counts; texts without their line end.
    int file_value = 0;
    int controller_value = 0;
    std::string file_text;
    std::string controller_text;
};

// The entries of a settings file that differ from the values held for the controller, in the
// file's order; lines that are not entries of a known number are passed over.
std::vector<SettingDifference> settings_difference(const VariableTable& vars,
                                                   const std::filesystem::path& path);

// A value as the person reads it in the units in force: "69.0 BAR" for a variable shown in
// engineering units, the count for any other, the text of a text variable.
std::string file_value_text(const VariableTable& vars, const SettingDifference& d);
std::string controller_value_text(const VariableTable& vars, const SettingDifference& d);

}  // namespace zarn
