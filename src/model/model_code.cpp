/*
 * Checks a pump model code position by position and maps control modes to names and validity.
 * pump_model_code_valid upper-cases the code and checks six positions: size, flow letter, hand of
 * rotation and three control letters. A missing or wrong position adds an error and a note in the
 * panel texts, and the result is valid only with no errors. Each valid position also fills the
 * configuration value it selects. Rotation and controls move depending on where dashes stand, so
 * the dashed and undashed forms are both read. pump_model_code_set is a stricter check of the long
 * form at fixed positions.
 */
#include "model/model_code.h"

#include <algorithm>
#include <array>

#include "runtime/ascii.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

constexpr std::array<std::string_view, 10> kPumpSizes = {"010", "018", "028", "045", "060",
                                                         "075", "100", "140", "180", "260"};
// The valid letters of controls 1, 2 and 3, in the order the "Valid=" list gives them.
constexpr std::array<std::string_view, 3> kControlLetters = {"BEFGHJKPSTUVWXYZ", "DLPTXY0", "SUW02"};
constexpr int kModelCode = 7;

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ascii_upper);
    return out;
}

// `control` must be 0 to 2, one per control letter.
std::string_view valid_letters(int control) { return kControlLetters[control]; }

// The character 0 never counts as a member of any set.
bool contains(std::string_view set, char c) { return c != 0 && set.find(c) != std::string_view::npos; }

// Maps control 2's letter to a control mode: 'P' gives 2, 'Y' 31, and 'D', '0' or 'X' give 1.
// Every letter valid for control 2 has a case here.
int control_mode_of_letter(char c) {
    switch (c) {
        case 'P':
            return 2;
        case 'D':
        case '0':
        case 'X':
            return 1;
        case 'Y':
            return 31;
        case 'L':
            return 9;
        case 'T':
            return 4;
        default:
            return 0;
    }
}

void apply_control_1(ModelCodeCheck& r, char c) {
    // Each flag is decided separately from the same letter. 'W' gives configuration flag 1, option
    // 1, CAN 1 and the first entry. 'U' gives flag 0, option 1, CAN 0 and the third entry.
    r.configuration_flag = contains("GJKUYZ", c) ? 0 : 1;
    r.option_flag = contains("PSTUWXYZ", c) ? 1 : 0;
    r.can_control = contains("WXYZ", c) ? 1 : 0;
    if (contains("BHJVWXYZ", c)) r.command_entry = CommandPanelEntry::first;
    if (contains("EFGKPSTU", c)) r.command_entry = CommandPanelEntry::third;
}

}  // namespace

bool listed_pump_size(int cc) {
    // The comparison is numeric, so 10 matches "010".
    return std::any_of(kPumpSizes.begin(), kPumpSizes.end(),
                       [cc](std::string_view s) { return std::stoi(std::string(s)) == cc; });
}

ModelCodeCheck pump_model_code_valid(std::string_view entered) {
    ModelCodeCheck r;
    const std::string code = upper(entered);
    // `stripped` is filled before any check, so even a rejected code has it.
    for (char c : code)
        if (c != '-') r.stripped += c;

    // Only the first seven characters are searched for "NOT SET".
    if (code.substr(0, 7).find("NOT SET") != std::string::npos) {
        r.size_text = "**ENTER MODEL CODE**";
        return r;
    }
    // size_text is still empty here, so this text begins with a newline.
    if (code.size() < 4) {
        r.size_text += "\nINCOMPLETE MODEL NUMBER ENTERED";
        return r;
    }
    auto at = [&code](size_t i) -> char { return i < code.size() ? code[i] : 0; };
    int errors = 0;

    // A 4- or 5-character code gives a shorter size field, which matches no listed size.
    const std::string size = code.substr(2, 3);
    r.size_text = "Pump Size:" + size;
    if (std::find(kPumpSizes.begin(), kPumpSizes.end(), size) != kPumpSizes.end()) {
        r.pump_size = std::stoi(size);
    } else {
        r.size_text += " INVALID";
        ++errors;
    }

    if (code.size() < 6) {
        ++errors;
    } else {
        const char flow = code[5];
        r.size_text += std::string("\nPump flow:") + flow;
        // 'P' gives over_center 0 and 'X' gives 1; any other letter leaves it 0 and counts an
        // error.
        if (flow == 'P' || flow == 'X') {
            r.over_center = flow == 'X' ? 1 : 0;
        } else {
            r.size_text += " INVALID";
            ++errors;
        }
    }

    // A dash at index 7 puts the rotation letter at index 11; otherwise it is at index 10.
    const size_t rotation_at = at(7) == '-' ? 11 : 10;
    if (code.size() <= rotation_at) {
        ++errors;
    } else {
        const char rotation = code[rotation_at];
        r.size_text += std::string("\nPump rotation:") + rotation;
        if (rotation == 'R' || rotation == 'L') {
            r.ccw = rotation == 'L' ? 1 : 0;
        } else {
            r.size_text += " INVALID, Valid=R,L";
            ++errors;
        }
    }

    // Controls start at 14 only when none of indexes 7, 12 and 16 is a dash; one dash at any of
    // them moves them to 17.
    const size_t controls_at = (at(7) != '-' && at(12) != '-' && at(16) != '-') ? 14 : 17;
    for (int i = 0; i < 3; ++i) {
        const size_t pos = controls_at + i;
        // A code that ends before a control counts an error and leaves that control's letter 0.
        if (code.size() <= pos) {
            ++errors;
            continue;
        }
        const char c = code[pos];
        r.control[i] = c;
        if (i > 0) r.control_text += "\n";
        r.control_text += "Control " + std::to_string(i + 1) + ":" + c;
        if (!contains(valid_letters(i), c)) {
            r.control_text += ", INVALID, Valid=" + std::string(valid_letters(i));
            ++errors;
            // An invalid letter is still kept in `control` but sets no value.
            continue;
        }
        // Only controls 1 and 2 set values; control 3 is only checked.
        if (i == 0) apply_control_1(r, c);
        if (i == 1) r.control_mode = control_mode_of_letter(c);
    }

    // A single error in size, flow, rotation or any control makes the whole code invalid, although
    // the values of the positions that passed stay filled.
    r.valid = errors == 0;
    return r;
}

bool valid_control_mode(int mode) {
    switch (mode) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
        case 13:
        case 31:
        case 32:
        case 33:
            return true;
        default:
            return false;
    }
}

// Example: 11 or 0 gives 1, while 31 stays 31.
int valid_control_mode_from_model_code(int mode) { return valid_control_mode(mode) ? mode : 1; }

const char* control_mode_name(int mode) {
    switch (mode) {
        case 1:
            return "Displacement";
        case 2:
            return "Pressure";
        case 4:
            return "Disp, Press & Torque Limiting";
        case 5:
            return "Disp, Press & Torque Summing";
        case 6:
            return "Disp, Press & single anti-stall";
        case 7:
            return "Disp, Press & multiple anti-stall";
        case 8:
            return "Load Sensing";
        case 9:
            return "Load Sensing & Press";
        case 10:
            return "Load Sensing, Press & Torque Limiting";
        case 11:
            return "displacement transducer calibration";
        case 12:
            return "Load Sensing, Press & single anti-stall";
        case 13:
            return " Load Sensing, Press & multiple anti-stall";
        case 31:
            return "Q with P limiter";
        case 32:
            return "P/Q low performance";
        case 33:
            return "P/Q high performance";
        default:
            return "NOT SET";
    }
}

int control_mode_from_model_number(const VariableTable& variables) {
    const Variable* v = variables.find(kModelCode);
    return v ? pump_model_code_valid(v->text).control_mode : 0;
}

std::string get_control_mode_desc_text(const VariableTable& variables, int mode) {
    // 0 means the current mode. A missing record again gives 0 and so "NOT SET".
    if (mode == 0) {
        const Variable* v = variables.find(kControlMode);
        mode = v ? v->value : 0;
    }
    return control_mode_name(mode);
}

// Unlike the position-shifting check above, positions here are fixed. The length of at least 27
// guarantees that indexes 5, 11, 17 and 18 exist.
bool pump_model_code_set(std::string_view stored) {
    const std::string code = upper(stored);
    if (code.size() < 27) return false;
    if (std::find(kPumpSizes.begin(), kPumpSizes.end(), code.substr(2, 3)) == kPumpSizes.end()) return false;
    if (code[5] != 'P' && code[5] != 'X') return false;
    if (code[11] != 'R' && code[11] != 'L') return false;
    // Control 1 'E' or 'G' followed by control 2 'P', 'D' or 'Y'.
    constexpr std::array<std::string_view, 6> kSetPairs = {"EP", "ED", "EY", "GP", "GD", "GY"};
    return std::find(kSetPairs.begin(), kSetPairs.end(), code.substr(17, 2)) != kSetPairs.end();
}

}  // namespace zarn
