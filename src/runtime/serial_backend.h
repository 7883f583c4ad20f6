#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/serial_port.h"

// The operating system's serial ports, as the serial backend that a program links offers them:
// Qt's serial port (runtime/qt) or the Win32 one (runtime/win32). The core itself never opens
// a device; the programs hand it a PortOpener built on these.
namespace zarn {

// The serial devices of this computer, for the default port map.
std::vector<std::string> system_serial_devices();

// A closed port object for the device ("/dev/ttyUSB0", "COM3", ...).
std::unique_ptr<SerialPort> open_system_serial_port(const std::string& device);

}  // namespace zarn
