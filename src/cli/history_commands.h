#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// zarnctl history [--since DATE] [--var N] [--serial S]: the connected controller's service
// record, or that of a serial number without a controller.
CommandRun declare_history(CLI::App& app);
// zarnctl report --out FILE [--since DATE]: the visit report of the connected controller as a PDF.
CommandRun declare_report(CLI::App& app);
// zarnctl undo ENTRY... [--store]: the values before the entries written back.
CommandRun declare_undo(CLI::App& app);

}  // namespace zarn::cli
