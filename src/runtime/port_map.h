#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// Ports are numbered 1 to 32 and shown as COM1 to COM32 everywhere. The map
// says which device each number opens: on Windows COMn itself; elsewhere the
// system's serial devices in a stable order, then the entries of the options
// file's [Ports] section over them, then ZARNOLVE_PORTS, which when set is the
// whole map.
class PortMap {
public:
    static constexpr int kMaxPort = 32;

    // Fills the map the way a fresh program sees it on this platform.
    void set_defaults(const std::vector<std::string>& system_devices);
    void clear();
    // One entry, as from "COM3=/dev/ttyUSB0"; an empty device removes the port.
    void set(int port, std::string device);
    // Parses "3=/dev/pts/4,5=/dev/ttyUSB1"; replaces the whole map. On a bad
    // entry the map is left as it was and `error` says what is wrong.
    bool set_from_list(std::string_view list, std::string* error);

    // The device of port n, empty when the port does not exist.
    const std::string& device(int port) const;
    // The port a device is mapped to, 0 when none.
    int port_of(std::string_view device) const;

    static std::string name(int port) { return "COM" + std::to_string(port); }
    // "COM7" (any case) gives 7; anything else gives 0.
    static int number_from_name(std::string_view text);

private:
    std::array<std::string, kMaxPort + 1> devices_{};
};

// Orders device paths the way the default map assigns them: USB adapters
// first, then built-in ports, each by number.
std::vector<std::string> sort_serial_devices(std::vector<std::string> devices);

}  // namespace zarn
