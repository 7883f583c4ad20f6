#pragma once

#include <vector>

#include "adjustment/setting_adjustment.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "variables/access.h"
#include "variables/control_binding.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// What a control showing a controller variable works through: the records and their
// displays, the access rules, the write path of a changed setting, and the table that
// says which control shows which variable.
struct SettingServices {
    VariableTable& variables;
    VariableDisplay& display;
    Access& access;
    SettingAdjustment& adjust;
    Messages& messages;
    ProgramFlags& flags;
    std::vector<ControlBinding>& bindings;
};

}  // namespace zarn
