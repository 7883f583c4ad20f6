#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// The commands that read and write the controller's variables one by one.
CommandRun declare_ports(CLI::App& app);
CommandRun declare_probe(CLI::App& app);
CommandRun declare_get(CLI::App& app);
CommandRun declare_set(CLI::App& app);
CommandRun declare_set_text(CLI::App& app);
CommandRun declare_store(CLI::App& app);
CommandRun declare_read_all(CLI::App& app);

}  // namespace zarn::cli
