#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarn::sim {

// One value of a live data block as a data definition file describes it, its 19 columns in
// file order.
struct ChannelLine {
    int number = 0;
    std::string name;
    std::string unit0;
    std::string unit1;
    int precision = 0;
    int range_min0 = 0;
    int range_max0 = 0;
    int range_min1 = 0;
    int range_max1 = 0;
    int eng_min = 0;
    int eng_max = 0;
    int count_min = 0;
    int count_max = 0;
    int eng_offset = 0;
    int percent_offset = 0;
    double unit_factor = 1.0;
    int unit_offset = 0;
    int trace_on = 0;
    int enabled = 0;
};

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
