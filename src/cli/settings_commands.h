#pragma once

#include <string>

#include "cli/commands.h"

namespace zarn::cli {

int cmd_save_settings(CommandContext& c, const std::string& file, bool user, const std::string& description);
int cmd_send_settings(CommandContext& c, const std::string& file);
int cmd_check_settings(CommandContext& c, const std::string& file);
int cmd_factory_reset(CommandContext& c);
int cmd_user_defaults(CommandContext& c);
int cmd_save_tuning(CommandContext& c, const std::string& file, const std::string& description);
int cmd_load_tuning(CommandContext& c, const std::string& file);
int cmd_diff_settings(CommandContext& c, const std::string& file);

}  // namespace zarn::cli
