#pragma once

#include <string>

#include "cli/commands.h"

namespace zarn::cli {

struct DownloadOptions {
    int erase_time = 30;       // seconds the loader erases its flash
    double drain_limit = 0.0;  // seconds to wait for the port's output to drain before each byte; 0 off
    bool force = false;        // send a file that fails the hex file check
};

// The whole update, as the BEGIN DOWNLOAD button runs it, without questions.
int cmd_download(CommandContext& c, const std::string& file, const DownloadOptions& options);
// The restart of a download that stopped while the controller stayed in its loader; the settings
// saved when it began go back to the same controller.
int cmd_download_restart(CommandContext& c, const std::string& file, bool force);

}  // namespace zarn::cli
