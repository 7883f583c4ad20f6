#pragma once

#include <array>
#include <string>

#include "ui/control_ref.h"

namespace zarn {

constexpr int kVariableCount = 8196;  // numbers 0 to 8195
constexpr int kBindSlots = 12;

// Value kinds of a variable.
enum VariableKind : int {
    kind_undefined = 0,
    kind_unlisted = 1,  // defined, kept out of the variable lists
    kind_integer = 2,
    kind_text = 3,
    kind_file_only = 4,  // written to settings files, not set from them
    kind_scaled = 5,
};

struct ButtonPair {
    int panel = 0;
    int zero_control = 0;
    int one_control = 0;
};

using ControlSlots = std::array<ControlRef, kBindSlots>;

// Everything the program knows about one controller variable: its
// definition, its last known value, its scale and the controls that show it.
struct Variable {
    int number = 0;
    std::string name;        // empty: no such variable
    std::string short_name;  // at most 51 characters
    int view_level = 0;
    int kind = kind_undefined;
    int value = 0;
    std::string text;
    // True while value/text is the controller's own: read whole from it, or sent to it since.
    // A failed read clears it and leaves value/text as they were.
    bool from_controller = false;
    int min_value = 0;
    int max_value = 65535;
    ControlSlots value_controls{};
    ControlSlots raw_controls{};
    ControlRef readback_control{};
    int default_value = 0;
    int hidden = 0;
    int tuning_mode = 0;
    int user_setting = 0;
    ControlRef main_control{};
    ControlSlots ring_controls{};
    ControlRef alt_control{};
    int alt_on_value = 0;
    std::array<ButtonPair, kBindSlots> button_pairs{};
    int scale_type = 0;  // 0 none, 1 linear, 2 pressure in bar, -1 signed offset
    ControlSlots scaled_controls{};
    double scaled_value[2] = {0.0, 0.0};
    double slope[2] = {1.0, 1.0};
    std::string unit_name[2];
    ControlSlots unit_label_controls{};
    int eng_max[2] = {0, 0};
    int eng_min[2] = {0, 0};
    int precision = 0;
    int count_min = 0;
    int count_max = 0;
    int alt_eng_min = 0;
    int alt_eng_max = 0;
    int alt_count_min = 0;
    int alt_count_max = 0;
    int alt_var = 0;

    bool defined() const { return !name.empty(); }
    // The settings a bulk read fetches from the controller.
    bool read_in_bulk() const {
        return defined() && (kind == kind_integer || kind == kind_text || kind == kind_scaled);
    }
};

}  // namespace zarn
