#include <windows.h>

#include "runtime/port_map.h"
#include "runtime/serial_backend.h"
#include "runtime/win32/win32_serial_port.h"

namespace zarn {

// The ports COM1 to COM32 that open now. A port that another program holds does not open and
// is not listed.
std::vector<std::string> system_serial_devices() {
    std::vector<std::string> devices;
    for (int n = 1; n <= PortMap::kMaxPort; ++n) {
        const std::string name = PortMap::name(n);
        const std::string path = win32_device_path(name);
        const std::wstring wide(path.begin(), path.end());
        HANDLE h =
            CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        CloseHandle(h);
        devices.push_back(name);
    }
    return devices;
}

}  // namespace zarn
