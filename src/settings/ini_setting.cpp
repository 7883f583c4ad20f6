#include "settings/ini_setting.h"

#include "runtime/line_reader.h"
#include "runtime/text_format.h"

namespace zarn {

int ini_read_setting(const std::filesystem::path& path, std::string_view key, std::string& value) {
    value.clear();
    LineReader reader(path);
    if (!reader.is_open()) return -1;
    int found = 0;
    std::string line;
    int result;
    while ((result = ini_read_line(reader, line)) > 0) {
        if (!line.empty() && line.front() == '[') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos || line.find(key) == std::string::npos) continue;
        value = line.substr(equals + 1);
        found = 1;
    }
    // A file that breaks off in the middle may hide a later line that would
    // have won, so what was found so far is not trusted.
    if (result < 0) {
        value.clear();
        return -1;
    }
    return found;
}

int ini_read_setting_int(const std::filesystem::path& path, std::string_view key, int& value) {
    std::string text;
    int result = ini_read_setting(path, key, text);
    if (result != 0) {
        value = 0;
        scan(text, "%d", value);
    }
    return result;
}

}  // namespace zarn
