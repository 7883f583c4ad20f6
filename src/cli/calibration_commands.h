#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// The calibration commands: the cam position counts, the vbias tune and the ramp times.
CommandRun declare_cal_defaults(CLI::App& app);
CommandRun declare_cal_set(CLI::App& app);
CommandRun declare_vbias_tune(CLI::App& app);
CommandRun declare_ramps(CLI::App& app);

}  // namespace zarn::cli
