#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace zarn::test {

// The values of one channel in the rows of a data log file: a title line, the channel names and
// the units, then one row per line, each opening with its time. Empty when the file has no rows
// or no such channel.
inline std::vector<double> log_column(const std::string& file, const std::string& channel) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
        lines.push_back(fields);
    }
    if (lines.size() < 2) return {};
    const std::vector<std::string>& names = lines[1];
    const auto column = static_cast<size_t>(std::find(names.begin(), names.end(), channel) - names.begin());
    if (column >= names.size()) return {};
    std::vector<double> values;
    for (size_t row = 3; row < lines.size(); ++row) values.push_back(std::stod(lines[row].at(column)));
    return values;
}

}  // namespace zarn::test
