#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// The whole update, as the BEGIN DOWNLOAD button runs it, without questions.
CommandRun declare_download(CLI::App& app);
// The restart of a download that stopped while the controller stayed in its loader; the settings
// saved when it began go back to the same controller.
CommandRun declare_download_restart(CLI::App& app);

}  // namespace zarn::cli
