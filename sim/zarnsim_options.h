#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sim/fault_injector.h"
#include "sim/sim_config.h"

namespace zarn::sim {

struct ZarnsimOptions {
    // A --model sets keep_model too: whoever starts the program with --model wants to talk to
    // that controller, whatever model a stored setting names.
    SimConfig config;
    SimFaults faults;
    // Status codes to switch on at the start, by their names in canstatus.csv.
    std::vector<std::string> status_faults;
    // Where every frame received is appended as it arrives; empty: nowhere.
    std::filesystem::path frame_log;
    bool help = false;
};

// Reads the program's arguments (without the program name). `default_home` is used when no
// --home is given. False with a message in `error` on an unknown option or a bad value.
bool parse_zarnsim_options(const std::vector<std::string>& args, const std::filesystem::path& default_home,
                           ZarnsimOptions& options, std::string& error);

std::string zarnsim_usage();

}  // namespace zarn::sim
