#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// The settings and tuning files, and the controller's own default sets.
CommandRun declare_save_settings(CLI::App& app);
CommandRun declare_send_settings(CLI::App& app);
CommandRun declare_check_settings(CLI::App& app);
CommandRun declare_factory_reset(CLI::App& app);
CommandRun declare_user_defaults(CLI::App& app);
CommandRun declare_save_tuning(CLI::App& app);
CommandRun declare_load_tuning(CLI::App& app);
CommandRun declare_diff_settings(CLI::App& app);

}  // namespace zarn::cli
