/*
 * Reads the simulator's own view of the data definition files. load_data_definitions lists the
 * cancmd*.csv files under cmddef, sorts them and loads each through load_data_definition, which
 * keeps the non-comment lines, takes the data command from the second kept line and reads every
 * later line as a channel. A file that fails any check yields nothing and is skipped, and a later
 * file whose data command is already present is dropped.
 */
#include "sim/data_definition.h"

#include <algorithm>
#include <system_error>

#include "runtime/line_reader.h"
#include "runtime/text_utils.h"

namespace zarn::sim {

namespace {

constexpr size_t kCommandFields = 11;

// Blank lines and lines starting with '*' or a space are comments and take no place in the block.
bool is_comment(const std::string& line) { return line.empty() || line[0] == '*' || line[0] == ' '; }

bool is_definition_file(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // The name must be longer than 10 characters, so "cancmd.csv" alone is left out and at least
    // one character must follow "cancmd".
    return name.size() > 10 && name.rfind("cancmd", 0) == 0 && path.extension() == ".csv";
}

}  // namespace

int DataDefinition::position_of(const std::string& name) const {
    for (size_t p = 0; p < lines.size(); ++p)
        if (streq_ul(lines[p].name, name)) return static_cast<int>(p);
    return -1;
}

std::optional<DataDefinition> load_data_definition(const std::filesystem::path& path) {
    LineReader reader(path);
    if (!reader.is_open()) return std::nullopt;
    std::vector<std::string> kept;
    std::string line;
    while (ini_read_line(reader, line) > 0)
        if (!is_comment(line)) kept.push_back(line);
    // The first kept line is not read; the second holds the command fields, so fewer than two kept
    // lines leave no command.
    if (kept.size() < 2) return std::nullopt;

    DataDefinition definition;
    const std::vector<std::string_view> command_fields = split_fields(kept[1]);
    if (command_fields.size() < kCommandFields) return std::nullopt;
    // All 11 command fields must be whole numbers, though only the first, the data command, is
    // kept.
    for (size_t i = 0; i < kCommandFields; ++i)
        if (!whole_number(command_fields[i])) return std::nullopt;
    definition.command = *whole_number(command_fields[0]);
    // Channels start at the third kept line, and their order is their order in the block.
    for (size_t i = 2; i < kept.size(); ++i) {
        std::optional<ChannelLine> channel = read_channel_line(kept[i]);
        if (!channel) return std::nullopt;
        definition.lines.push_back(std::move(*channel));
    }
    return definition;
}

std::vector<DataDefinition> load_data_definitions(const std::filesystem::path& program_folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Errors go into `error` instead of throwing, so a missing cmddef folder gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(program_folder / "cmddef", error))
        if (entry.is_regular_file(error) && is_definition_file(entry.path())) files.push_back(entry.path());
    // Sorting makes "the first is kept" follow file name order, not the order the file system
    // lists them.
    std::sort(files.begin(), files.end());
    std::vector<DataDefinition> definitions;
    for (const auto& file : files) {
        std::optional<DataDefinition> definition = load_data_definition(file);
        if (!definition) continue;
        const bool known = std::any_of(definitions.begin(), definitions.end(), [&](const DataDefinition& d) {
            return d.command == definition->command;
        });
        if (!known) definitions.push_back(std::move(*definition));
    }
    return definitions;
}

}  // namespace zarn::sim
