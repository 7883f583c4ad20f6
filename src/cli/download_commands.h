#pragma once

#include <string>

#include "cli/commands.h"

namespace zarn::cli {

// The whole update, as the BEGIN DOWNLOAD button runs it, without questions. A file that fails
// the hex file check is sent only with `force`.
int cmd_download(CommandContext& c, const std::string& file, int erase_time, bool force);
// The restart of a download that stopped while the controller stayed in its loader; the settings
// saved when it began go back to the same controller.
int cmd_download_restart(CommandContext& c, const std::string& file, bool force);

}  // namespace zarn::cli
