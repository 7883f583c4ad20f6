/*
 * Keeps the table from port numbers 1 to 32 to device paths, filled from system devices, single
 * entries or a comma-separated list. Slot 0 of the array is never filled, so a port number indexes
 * it directly. sort_serial_devices gives the order in which set_defaults hands out numbers off
 * Windows.
 */
#include "runtime/port_map.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "runtime/ascii.h"

namespace zarn {

namespace {
const std::string kNoDevice;

bool parse_int(std::string_view text, int* out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

void PortMap::set_defaults(const std::vector<std::string>& system_devices) {
    clear();
#ifdef _WIN32
    (void)system_devices;
    for (int n = 1; n <= kMaxPort; ++n) devices_[n] = name(n);
#else
    int n = 1;
    // Devices past the 32nd get no port; with fewer devices the higher ports stay empty.
    for (const std::string& device : sort_serial_devices(system_devices)) {
        if (n > kMaxPort) break;
        devices_[n++] = device;
    }
#endif
}

void PortMap::clear() { devices_.fill(std::string()); }

void PortMap::set(int port, std::string device) {
    if (port >= 1 && port <= kMaxPort) devices_[port] = std::move(device);
}

bool PortMap::set_from_list(std::string_view list, std::string* error) {
    // Entries go into a fresh array first, so a bad entry returns before the map is touched.
    std::array<std::string, kMaxPort + 1> parsed{};
    // Looping on the trimmed rest lets a trailing comma or blanks end the list. "3=/dev/pts/4,
    // COM5 = /dev/ttyUSB1" fills ports 3 and 5; a port named twice keeps its last device.
    while (!trim(list).empty()) {
        size_t comma = list.find(',');
        std::string_view entry = trim(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (entry.empty()) continue;
        size_t eq = entry.find('=');
        int port = 0;
        std::string_view key = eq == std::string_view::npos ? entry : trim(entry.substr(0, eq));
        // The key is a plain number or a COMn name; anything else gives 0 and fails below, as does
        // an entry without '='.
        if (!parse_int(key, &port)) port = number_from_name(key);
        std::string_view device = eq == std::string_view::npos ? "" : trim(entry.substr(eq + 1));
        if (port < 1 || port > kMaxPort || device.empty()) {
            if (error)
                *error =
                    "Bad port entry \"" + std::string(entry) + "\": expected N=DEVICE with N from 1 to 32";
            return false;
        }
        parsed[port] = std::string(device);
    }
    devices_ = std::move(parsed);
    return true;
}

const std::string& PortMap::device(int port) const {
    // A static empty string gives callers a valid reference for any port number.
    if (port < 1 || port > kMaxPort) return kNoDevice;
    return devices_[port];
}

int PortMap::port_of(std::string_view device) const {
    for (int n = 1; n <= kMaxPort; ++n)
        if (devices_[n] == device) return n;
    return 0;
}

int PortMap::number_from_name(std::string_view text) {
    if (text.size() < 4) return 0;
    for (int i = 0; i < 3; ++i)
        if (ascii_upper(text[i]) != "COM"[i]) return 0;
    int n = 0;
    // "com07" gives 7; "COM0", "COM33" and "COM+7" give 0.
    if (!parse_int(text.substr(3), &n) || n < 1 || n > kMaxPort) return 0;
    return n;
}

std::vector<std::string> sort_serial_devices(std::vector<std::string> devices) {
    auto key = [](const std::string& path) {
        // Splits off trailing digits: "/dev/ttyUSB10" gives stem "/dev/ttyUSB" and number 10, so
        // ttyUSB2 sorts before ttyUSB10. A path without trailing digits gets -1 and comes before
        // numbered paths with the same stem.
        size_t digits = path.size();
        while (digits > 0 && is_ascii_digit(path[digits - 1])) --digits;
        std::string stem = path.substr(0, digits);
        int number = -1;
        if (digits < path.size() && !parse_int(std::string_view(path).substr(digits), &number)) number = -1;
        bool usb = stem.find("USB") != std::string::npos || stem.find("ACM") != std::string::npos;
        return std::make_tuple(usb ? 0 : 1, stem, number);
    };
    std::stable_sort(devices.begin(), devices.end(),
                     [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    // Repeated paths that the sort leaves side by side are dropped.
    devices.erase(std::unique(devices.begin(), devices.end()), devices.end());
    return devices;
}

}  // namespace zarn
