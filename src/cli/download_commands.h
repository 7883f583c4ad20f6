#pragma once

#include <string>

#include "cli/commands.h"

namespace zarn::cli {

// The whole update, as the BEGIN DOWNLOAD button runs it, without questions.
int cmd_download(CommandContext& c, const std::string& file, int erase_time);
// The restart of a download that stopped while the controller stayed in its loader.
int cmd_download_restart(CommandContext& c, const std::string& file);

}  // namespace zarn::cli
