/*
 * Reads the [Ports] section through IniDocument and applies to the PortMap each entry whose key
 * names a port, counting the entries applied.
 */
#include "settings/ports_section.h"

#include <charconv>
#include <string>

#include "runtime/file_open.h"
#include "settings/ini_document.h"

namespace zarn {

namespace {

// A key that is all digits must lie in 1 to kMaxPort, else it gives 0, not a port; any other key
// is looked up as a port name.
int port_number(const std::string& key) {
    int number = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (ec == std::errc() && end == key.data() + key.size())
        return number >= 1 && number <= PortMap::kMaxPort ? number : 0;
    return PortMap::number_from_name(key);
}

}  // namespace

int read_ports_section(const std::filesystem::path& ini_path, PortMap& map) {
    std::string bytes;
    IniDocument ini;
    if (!read_whole_file(ini_path, bytes) || !ini.load(bytes)) return 0;
    int applied = 0;
    for (const auto& [key, device] : ini.entries("Ports")) {
        int port = port_number(key);
        if (port == 0) continue;
        map.set(port, device);
        ++applied;
    }
    return applied;
}

}  // namespace zarn
