/*
 * Gates the GUI by access level: a code the person types is matched against a fixed-size password
 * list to raise the level, and a table of display codes decides how each control is shown. The
 * table holds one row per panel and control, with one column per level plus an offline column.
 * Every level change ends in limit_access. It reapplies the current column, refreshes the
 * main-panel ring and tool-panel values, has the display update units and pump-type controls, and
 * raises applied. init_passwords must run before check_password can match anything, and
 * set_control_access fills the table.
 */
#include "variables/access.h"

#include "ui/panels.h"

namespace zarn {

namespace {
// Panels and controls are 1-based, stored row by row: panel 2, control 3 gives 1*255+2 = 257.
// Callers check in_table first, since 0 would wrap the size_t.
size_t slot(int panel, int control) {
    return static_cast<size_t>(panel - 1) * Access::kControls + static_cast<size_t>(control - 1);
}
bool in_table(int panel, int control) {
    return panel >= 1 && panel <= Access::kPanels && control >= 1 && control <= Access::kControls;
}
}  // namespace

Access::Access(UserInterface& ui, const ProgramFlags& flags, VariableDisplay& display)
    : ui_(ui), flags_(flags), display_(display), table_(static_cast<size_t>(kPanels) * kControls) {
    // Every cell starts untouched, so a control with no declared codes keeps whatever state the UI
    // gave it.
    for (auto& row : table_) row.fill(display_untouched);
}

void Access::init_passwords() {
    const PasswordEntry codes[] = {
        {"mint", 2},
        {"checkroutines", 3},
        {"plumage", 4},
        {"qzp", 5},
        {"MINT", 2},
        {"Mint", 2},
        {"CHECKROUTINES", 3},
        {"PLUMAGE", 4},
        {"QZP", 5},
        {"38207", 3},
        {"tolmesk", kDeveloperCode},
        {"TOLMESK", kDeveloperCode},
    };
    // Entries fill the first free slots in the order listed, using 12 of the 256.
    for (const PasswordEntry& e : codes) add_passwordlist(e.code, e.level);
}

void Access::add_passwordlist(const std::string& code, int level) {
    for (PasswordEntry& e : passwordlist) {
        if (!e.code.empty()) continue;
        // Stored codes keep at most 19 characters; when no entry is free the code is dropped
        // without notice.
        e.code = code.substr(0, 19);
        e.level = level;
        return;
    }
}

int Access::check_password(const std::string& typed) {
    // An empty entry never matches, even though free slots hold empty codes.
    if (typed.empty()) return kWrongCode;
    for (const PasswordEntry& e : passwordlist) {
        if (e.code.empty() || e.code != typed) continue;
        // The developer code reports level 5 and turns on the engineer panel; any other match
        // turns it off.
        if (e.level == kDeveloperCode) {
            access_engpanel = 1;
            return 5;
        }
        access_engpanel = 0;
        return e.level;
    }
    return kWrongCode;
}

int Access::enter_pw(const std::string& title) {
    const std::string shown = title.empty() ? "ZARN/OLVE GUI Access Control" : title;
    for (;;) {
        // No value means Cancel (-1); a wrong code asks again, so only Cancel or a match ends the
        // loop.
        std::optional<std::string> typed = ui_.enter_access_code(shown);
        if (!typed) return -1;
        int level = check_password(*typed);
        if (level != kWrongCode) return level;
    }
}

int Access::enter_access_level(int level) {
    int result = 1;
    // Levels 0 and 1 need no code; a higher level needs a code granting exactly that level. Asking
    // for 3 and typing a level-4 code, or cancelling, returns 0 and leaves the level as it was,
    // yet limit_access still runs.
    if (level == 0 || level == 1) {
        access_level = level;
    } else if (enter_pw("") == level) {
        access_level = level;
    } else {
        result = 0;
    }
    limit_access();
    return result;
}

void Access::main_access_set_level(int ring_index) {
    if (ring_index == 0 || ring_index == 1) {
        // Dropping to 0 or 1 from level 2 or above needs a yes; from below 2 no question is asked.
        // The engineer panel flag is cleared whatever the answer.
        if (access_level < 2 ||
            ui_.yes_no("CHANGE ACCESS LEVEL",
                       ring_index == 0 ? "Change to Display Access?" : "Change to Basic Access?"))
            access_level = ring_index;
        access_engpanel = 0;
    } else {
        int level = enter_pw("");
        // The level becomes whatever the typed code grants, not the ring index; Cancel (-1) keeps
        // the old level.
        if (level > 0) access_level = level;
    }
    limit_access();
    // Runs after limit_access, so the tool panel and listeners see the engineer flag as
    // check_password left it.
    ui_.set_value(ctrl(toolPanel, tool::engpanel_flag), access_engpanel);
    engineer_panel_wanted.raise(access_engpanel == 1);
}

void Access::access_click(int level) {
    // Sets the level directly, with no code asked.
    access_level = level;
    limit_access();
    set_main_access_lvlmsg();
    ui_.set_value(ctrl(toolPanel, tool::access_level), access_level);
}

void Access::set_main_access_lvlmsg() {
    // Levels 0 to 2 show as themselves; 3, 4, 5 and any other value share ring position 3.
    ui_.set_value(ctrl(mainPanel, mainp::access_ring),
                  access_level >= 0 && access_level <= 2 ? access_level : 3);
}

void Access::set_control_access(int panel, int control, const std::array<int, kColumns>& codes) {
    if (!in_table(panel, control)) return;
    // Codes are narrowed to int8; a panel or control outside the table is ignored.
    for (int i = 0; i < kColumns; ++i) table_[slot(panel, control)][i] = static_cast<std::int8_t>(codes[i]);
}

int Access::control_access(int panel, int control, int col) const {
    // Anything outside the table reads as untouched.
    if (!in_table(panel, control) || col < 0 || col >= kColumns) return display_untouched;
    return table_[slot(panel, control)][col];
}

void Access::apply_code(ControlRef c, int code) {
    switch (code) {
        case display_hidden:
            ui_.set_dimmed(c, false);
            ui_.set_visible(c, false);
            break;
        case display_visible:
            ui_.set_dimmed(c, false);
            ui_.set_visible(c, true);
            break;
        case display_indicator:
        case display_operable:
            ui_.set_visible(c, true);
            ui_.set_dimmed(c, false);
            // Indicator and operable are both visible and undimmed; only operability differs.
            ui_.set_operable(c, code == display_operable);
            break;
        case display_dimmed:
            ui_.set_visible(c, true);
            ui_.set_dimmed(c, true);
            break;
        // Untouched or unknown codes leave the control as it is.
        default:
            break;
    }
}

void Access::limit_control_access() {
    const int col = column();
    for (int panel = 1; panel <= kPanels; ++panel)
        for (int control = 1; control <= kControls; ++control) {
            const int code = table_[slot(panel, control)][col];
            if (code != display_untouched) apply_code(ControlRef{panel, control}, code);
        }
}

void Access::limit_access() {
    limit_control_access();
    set_main_access_lvlmsg();
    display_.update_display_units();
    ui_.set_value(ctrl(toolPanel, tool::access_level), access_level);
    // A startup mode of 0 is shown as 1.
    ui_.set_value(ctrl(toolPanel, tool::startup_mode), flags_.startup_mode == 0 ? 1 : flags_.startup_mode);
    display_.show_pump_type_controls();
    // Raised last, so listeners see the controls already set.
    applied.raise();
}

void Access::set_online_control_access(ControlRef c, bool port_open) {
    // A closed port always dims; an open port dims only when the current column's code is
    // display_dimmed.
    const bool dimmed = !port_open || control_access(c.panel, c.control, column()) == display_dimmed;
    ui_.set_dimmed(c, dimmed);
}

bool Access::text_editable(const Variable& v) const {
    // A view level of 0 or above the current level, a hidden variable, and variable 7 are never
    // editable.
    return v.view_level > 0 && v.view_level <= access_level && v.hidden != 1 && v.number != 7;
}

}  // namespace zarn
