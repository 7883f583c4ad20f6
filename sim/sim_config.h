#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zarn::sim {

// What kind of controller is simulated and how it sits on the wire.
struct SimConfig {
    static constexpr int kControllerBaud = 38400;
    static constexpr int kStandardControllerBaud = 9600;

    // Folder holding canvars.csv, canstatus.csv, the factory default file FWX-00017-P and the
    // data definitions in cmddef/.
    std::filesystem::path program_folder;
    // Where settings stored on variable 70 are kept across restarts; empty: kept in memory only,
    // so they last as long as the Simulator object.
    std::filesystem::path nonvolatile_file;
    // The older standard OLVE controller: it answers only the standard-protocol text read.
    bool standard_controller = false;
    // 0: the controller's own rate, 9600 for a standard controller, else 38400.
    int baud = 0;
    // Spend 10 bits per byte at the line rate on the wire in both directions.
    bool pace = false;
    // Seconds the controller thinks before the first byte of a reply goes out.
    double latency = 0.0;
    // Sent, followed by CR LF, when the host first opens the line; when empty, nothing is sent
    // then, and a restart (Simulator::power_up) sends the model's own text.
    std::string power_up_text;
    std::uint32_t seed = 1;
    // Variable 33: 1 ZARN, 8 KX07, 2 OLVE. It replaces the factory file's value; a value
    // stored to non-volatile memory replaces it in turn unless `keep_model` is set.
    int model = 1;
    bool keep_model = false;
    // Variable 2 when neither file gives it a text; empty: the model's own version text.
    std::string version;
    std::string serial_number = "ZS-000123";
    // The pump's load at the start: the pressure it presents at full displacement.
    double load_bar = 150.0;
    // The bias (variable 43) at which the displacement loop holds its command, and how many
    // counts a second it drifts (PumpModel::vbias_null, vbias_drift_per_s).
    double vbias_null = 22600.0;
    double vbias_drift_per_s = 0.0;
    // The loader's request pin is set: at power-up the controller stays in its loader, sends
    // "W" every 0.1 s and waits for a "Z" before it takes records.
    bool boot_handshake = false;
    // Seconds the loader spends erasing the flash after its start; records arriving meanwhile
    // are refused. 0: the erase is done before any record can arrive.
    double boot_erase_seconds = 0.0;
    // Seconds from the end record until the updated application answers.
    double boot_reset_seconds = 5.0;

    int line_baud() const {
        if (baud > 0) return baud;
        return standard_controller ? kStandardControllerBaud : kControllerBaud;
    }
};

}  // namespace zarn::sim
