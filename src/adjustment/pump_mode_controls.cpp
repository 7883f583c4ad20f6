#include "adjustment/adjustment_numbers.h"
#include "adjustment/setting_adjustment.h"
#include "runtime/text_format.h"

// The command groups of the quick-settings page that the control mode uses
// are operable; the others, and all of them without a link, are dimmed.
namespace zarn {

using namespace adjustment;

namespace {

enum Group : unsigned {
    displacement = 1u << 0,
    pressure = 1u << 1,
    load_sense = 1u << 2,
    torque = 1u << 3,
};

unsigned groups_of_mode(int mode) {
    switch (mode) {
        case 1:
            return displacement;
        case 2:
            return pressure;
        case 3:
        case 31:
            return displacement | pressure;
        case 4:
        case 5:
            return displacement | pressure | torque;
        case 8:
            return load_sense;
        case 9:
            return load_sense | pressure;
        case 10:
            return load_sense | pressure | torque;
        case 32:
            return displacement | pressure | load_sense;
        case 48:
            return displacement | load_sense;
        default:
            return 0;
    }
}

struct GroupControl {
    Group group;
    int control;
};
constexpr GroupControl kGroupControls[] = {
    {displacement, quick::displacement_group},
    {pressure, quick::pressure_group},
    {load_sense, quick::load_sense_group},
    {torque, quick::torque_group},
};

constexpr int kLargestMode = 255;
constexpr int kFallbackMode = 1;
constexpr int kMessageSeconds = 2;

}  // namespace

void SettingAdjustment::show_pump_mode_controls() {
    const unsigned used = port_open() ? groups_of_mode(s_.vars.pump_control_mode()) : 0u;
    for (const GroupControl& g : kGroupControls)
        s_.ui.set_dimmed(ctrl(quickPanel, g.control), (used & g.group) == 0);
}

void SettingAdjustment::show_pump_mode() {
    const int mode = s_.vars.pump_control_mode();
    // Only a mode the controller was heard to hold is corrected: a reply that did not come whole
    // leaves the record as it was, and nothing is written from it.
    const bool read_from_controller = s_.vars.find(kControlMode)->from_controller;
    if (read_from_controller && (mode < 0 || mode > kLargestMode)) {
        s_.msg.show_timed_message(
            strformat("Control mode %d is not valid\nControl mode set to %d", mode, kFallbackMode),
            kMessageSeconds);
        s_.tx.set_variable_int(kControlMode, kFallbackMode);
    }
    show_pump_mode_controls();
}

}  // namespace zarn
