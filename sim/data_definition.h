#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/definition_fields.h"

namespace zarn::sim {

// A data definition file (cmddef/cancmdN.csv): the data command that asks for the block and the
// block's values in order, disabled ones included, since the controller sends those too.
struct DataDefinition {
    int command = 0;
    std::vector<ChannelLine> lines;

    // Position in the block of the first line of that name (ignoring case), -1 when none.
    int position_of(const std::string& name) const;
};

// Null when the file cannot be read or any line of it is malformed: the program refuses such a
// file whole, so a controller answering to it would answer nobody.
std::optional<DataDefinition> load_data_definition(const std::filesystem::path& path);

// Every readable cmddef/cancmd*.csv of the program folder, in file name order; of two files
// with the same data command the first is kept.
std::vector<DataDefinition> load_data_definitions(const std::filesystem::path& program_folder);

}  // namespace zarn::sim
