#pragma once

#include <filesystem>

#include "runtime/port_map.h"

namespace zarn {

// Applies the [Ports] section of an INI file (the options file) over the map:
// "COM3=/dev/ttyUSB0", the port named COM1 to COM32 in any case or by its
// number alone ("3=/dev/ttyUSB0"). An empty device ("COM3=") removes the port
// from the map. Entries with any other key are ignored.
// Returns the number of entries applied; 0 when the file cannot be read.
int read_ports_section(const std::filesystem::path& ini_path, PortMap& map);

}  // namespace zarn
