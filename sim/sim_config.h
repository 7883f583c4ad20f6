#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zarn::sim {

// What kind of controller is simulated and how it sits on the wire.
struct SimConfig {
    // Folder holding canvars.csv and the factory default file FWX-00017-P.
    std::filesystem::path program_folder;
    // Where settings stored on variable 70 are kept across restarts; empty: kept in memory only.
    std::filesystem::path nonvolatile_file;
    int baud = 38400;
    // Spend 10 bits per byte at `baud` on the wire in both directions.
    bool pace = false;
    // Seconds the controller thinks before the first byte of a reply goes out.
    double latency = 0.0;
    // Sent once, followed by CR LF, when the host first opens the line.
    std::string power_up_text;
    std::uint32_t seed = 1;
    // Variable 33: 1 ZARN, 8 KX07, 2 OLVE. It replaces the factory file's value; a value
    // stored to non-volatile memory replaces it in turn.
    int model = 1;
    // Used when neither file gives variable 2 or variable 1 a text.
    std::string version = "ZARN V3.07";
    std::string serial_number = "ZS-000123";
};

}  // namespace zarn::sim
