#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/event_list.h"
#include "runtime/program_flags.h"
#include "ui/user_interface.h"
#include "variables/variable.h"
#include "variables/variable_display.h"

namespace zarn {

// How a control is shown at an access level.
enum DisplayCode : int {
    display_untouched = -1,
    display_hidden = 0,
    display_visible = 1,
    display_indicator = 2,  // visible, shows its value only
    display_operable = 3,
    display_dimmed = 4,
};

struct PasswordEntry {
    std::string code;  // empty: a free entry
    int level = 0;
};

// Access levels 0 (display) and 1 (basic) are free; 2 to 5 need a code. The
// level decides, control by control, how each control is shown; while the
// program works offline a seventh column (6) is used instead.
class Access {
public:
    static constexpr int kPanels = 98;
    static constexpr int kControls = 255;
    static constexpr int kColumns = 7;
    static constexpr int kOfflineColumn = 6;
    static constexpr int kDeveloperCode = 6;  // grants 5 and the engineer panel
    static constexpr int kWrongCode = -99;

    Access(UserInterface& ui, const ProgramFlags& flags, VariableDisplay& display);

    void init_passwords();
    void add_passwordlist(const std::string& code, int level);
    // The level a typed code grants, or kWrongCode.
    int check_password(const std::string& typed);
    // Asks until a right code or Cancel (-1).
    int enter_pw(const std::string& title);
    int enter_access_level(int level);
    // The main panel's access ring.
    void main_access_set_level(int ring_index);
    void access_click(int level);
    void set_main_access_lvlmsg();

    void set_control_access(int panel, int control, const std::array<int, kColumns>& codes);
    int control_access(int panel, int control, int column) const;
    void limit_control_access();
    void limit_access();
    // Dims the control unless a port is open and its code at this level is not "dimmed".
    void set_online_control_access(ControlRef control, bool port_open);
    // May a text variable be edited on the information panel at this level?
    bool text_editable(const Variable& v) const;

    int access_level = 0;
    int access_engpanel = 0;
    std::array<PasswordEntry, 256> passwordlist{};

    // Raised at the end of limit_access: what the other subsystems and the pages show or dim by
    // level, link, control mode and data definition follows.
    EventList<> applied;
    // Raised when a change of level shows (true) or hides the engineer panel.
    EventList<bool> engineer_panel_wanted;

private:
    void apply_code(ControlRef c, int code);
    int column() const { return flags_.offline_mode == 1 ? kOfflineColumn : access_level; }

    UserInterface& ui_;
    const ProgramFlags& flags_;
    VariableDisplay& display_;
    std::vector<std::array<std::int8_t, kColumns>> table_;
};

}  // namespace zarn
