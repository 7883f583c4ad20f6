/*
 * Builds, saves and loads tuning files, and drives the factory and user default resets through the
 * PumpSettings services. A tuning file holds a ':n' line and an 'n=value' line for each defined
 * variable whose tuning mode belongs to the current pump control mode.
 * write_new_tuning_settings_file writes nothing unless each such variable, and the control mode
 * itself, came from the controller. Every reset goes through send_factory_file, which loads
 * factory_default_file with load_pump_parameters while a WriteOperation is held. The
 * sending_default_file or user_default_file flag is set around that load and cleared afterwards.
 */
#include "settings/tuning_defaults.h"

#include <system_error>
#include <vector>

#include "runtime/atomic_file.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
// Closing line shared by the factory and user reset questions, appended after each warning.
const char* kResetQuestionEnd = "\nTO CONTINUE AND RESET ALL PUMP SETTINGS, SELECT 'OK'\n";
}  // namespace

// Tuning mode 0 is in no set. Otherwise a variable belongs when its tuning mode equals the control
// mode, and mode 31 also takes tuning modes 1 and 2, while mode 32 takes 1, 2 and 8. Example:
// tuning mode 8 is in the set of control mode 32 but not of 31.
bool TuningDefaults::in_tuning_set(int tuning_mode, int control_mode) {
    if (tuning_mode == 0) return false;
    if (tuning_mode == control_mode) return true;
    if (control_mode == 31) return tuning_mode == 1 || tuning_mode == 2;
    if (control_mode == 32) return tuning_mode == 1 || tuning_mode == 2 || tuning_mode == 8;
    return false;
}

std::string TuningDefaults::tuning_settings_text(const std::string& description) const {
    // Every line ends in CRLF. An empty description is replaced by the pump settings filename.
    std::string out = ":File Description:\r\n";
    out += ":" + (description.empty() ? settings_.pump_settings_filename.string() : description) + "\r\n";
    const int mode = s_.vars.pump_control_mode();
    for (int n = 0; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        // Undefined variables and variables outside the current mode's set are left out. Example:
        // variable 43 holding 120 adds ':43' and then '43=120'.
        if (!v.defined() || !in_tuning_set(v.tuning_mode, mode)) continue;
        out += strformat(":%d\r\n%d=%d\r\n", n, n, v.value);
    }
    // A blank line closes the text.
    out += "\r\n";
    return out;
}

// Returns false after a message box when a needed setting is unread or the write fails. On success
// it shows a 2-second timed message and returns true.
bool TuningDefaults::write_new_tuning_settings_file(const std::filesystem::path& path,
                                                    const std::string& description) {
    // The control mode chooses the set, so it must have been read too.
    std::vector<int> missing;
    const int mode = s_.vars.pump_control_mode();
    for (int n = 0; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        const bool written = v.defined() && in_tuning_set(v.tuning_mode, mode);
        // A number counts as missing only when it would be written or is the control mode, belongs
        // to the bulk read, and has no value from the controller. Variables outside the bulk read
        // are never checked.
        if ((written || n == kControlMode) && v.read_in_bulk() && !v.from_controller) missing.push_back(n);
    }
    if (!missing.empty()) {
        s_.ui.message_box("SYSTEM ERROR", "Tuning parameters were not saved to\n" + path.string() +
                                              "\nThese settings were not read from the controller:\n" +
                                              s_.tx.describe_settings(missing));
        return false;
    }
    std::string error;
    // Any reason write_file_atomically gives in error is appended to the message shown.
    if (!write_file_atomically(path, tuning_settings_text(description), &error)) {
        s_.ui.message_box("SYSTEM ERROR",
                          "Tuning parameters could not be saved to\n" + path.string() + "\n" + error);
        return false;
    }
    s_.msg.show_timed_message("Tuning parameters saved to \n" + path.string(), 2);
    return true;
}

void TuningDefaults::save_tuning_settings_as() {
    // Does nothing at access level 0. After that, the file dialog, the yes/no question and the
    // description entry can each end the save by being cancelled.
    if (s_.access.access_level == 0) return;
    std::optional<std::filesystem::path> path = s_.ui.select_file(
        FileChoice{tuning_settings_folder, "*.*", "Select Or Enter Tuning Parameters File Name", true});
    if (!path) return;
    std::error_code ec;
    // An error from exists is ignored and the file is treated as new.
    const bool existing = std::filesystem::exists(*path, ec);
    const std::string question = "SAVE PUMP TUNING SETTINGS\n\n" + path->string() +
                                 "\n\nSelecting YES will save pump tuning settings" +
                                 (existing ? "\nSelected file already exists. Overwrite?\n" : "\nContinue?") +
                                 path->string();
    if (!s_.ui.yes_no("Pump Tuning Paramters File", question)) return;
    std::optional<std::string> text = s_.ui.enter_text(
        "Save Pump Tuning Paramters",
        "Enter a description for the file\nIf no description entered filename is used", "", 80);
    // A cancelled description becomes empty, so the filename is used. An entered one is cut to 80
    // characters.
    write_new_tuning_settings_file(*path, text ? text->substr(0, 80) : "");
}

void TuningDefaults::open_load_tuning_parameters() {
    std::filesystem::path path;
    if (!settings_.select_pump_settings_file(path, "Read settings from file into ZARN/OLVE GUI",
                                             tuning_settings_folder, kTuningFiles))
        return;
    // The WriteOperation is held across the whole load, because it lives until the function
    // returns.
    const WriteOperation operation(s_.tx, "Tuning file sent: " + path.filename().string());
    settings_.load_pump_parameters(path, "Loading tuning settings from file...", false);
}

// Returns -1 when the factory file is missing or the load gives a negative result, and 1
// otherwise. A failed exists check counts as a missing file.
int TuningDefaults::send_factory_file(const std::string& title, const std::string& done) {
    std::error_code ec;
    if (!std::filesystem::exists(factory_default_file, ec)) {
        s_.ui.message_box("ERROR", "Factory default file not found");
        return -1;
    }
    if (settings_.load_pump_parameters(factory_default_file, title, true) < 0) {
        // The file is there: the pump did not take it all, or its settings did not all come back.
        s_.display.update_all_variable_controls();
        s_.ui.message_box("ERROR",
                          "The factory default settings were not all sent and read back.\n"
                          "Check the connection and reset again.");
        return -1;
    }
    s_.display.update_all_variable_controls();
    s_.msg.show_timed_message(done, 3);
    return 1;
}

int TuningDefaults::factpar_click() {
    // Returns 0 without a port (comport 0), or when confirm gives anything but 1 (OK).
    if (s_.link.comport == 0) return 0;
    if (s_.ui.confirm(
            "RESET TO FACTORY DEFAULT",
            std::string("WARNING!\nALL PARAMETERS IN PUMP WILL BE REPLACED WITH FACTORY DEFAULT SETTINGS\n") +
                kResetQuestionEnd,
            2) != 1)
        return 0;
    // The flag is cleared after the load whatever it returned, and the result of send_factory_file
    // is passed on unchanged.
    settings_.sending_default_file = 1;
    const WriteOperation operation(s_.tx, "Factory defaults");
    const int result = send_factory_file("Loading factory default settings...",
                                         "Controller has been reset to factory default settings");
    settings_.sending_default_file = 0;
    return result;
}

int TuningDefaults::userdef_click() {
    if (s_.link.comport == 0) return 0;
    if (s_.ui.confirm(
            "RESET USER DEFAULT",
            std::string(
                "WARNING!\nUSER PARAMETERS IN PUMP WILL BE REPLACED WITH FACTORY DEFAULT SETTINGS\n") +
                kResetQuestionEnd,
            2) != 1)
        return 0;
    // The answer passes into load_user_default_file, whose result is returned.
    return load_user_default_file();
}

// Clears sending_default_file and sets user_default_file for the load, then clears both whatever
// the result. Called directly, it skips the port check and the question asked by userdef_click.
int TuningDefaults::load_user_default_file() {
    settings_.sending_default_file = 0;
    settings_.user_default_file = 1;
    const WriteOperation operation(s_.tx, "User defaults");
    const int result = send_factory_file("Loading user default settings...",
                                         "Controller has been updated to user default settings");
    settings_.user_default_file = 0;
    settings_.sending_default_file = 0;
    return result;
}

// Unknown numbers are ignored. The write is skipped only when the read returns 1 and the value
// then equals the default. Otherwise the default is written and the code waits 0.1 s.
void TuningDefaults::set_default_value(int number) {
    Variable* v = s_.vars.find(number);
    if (!v) return;
    // Without a whole reply nobody knows the default is there already: it is written.
    if (s_.tx.read_pump_variable(number) == 1 && v->value == v->default_value) return;
    s_.tx.set_variable_int(number, v->default_value);
    s_.clock.delay(0.1);
}

void TuningDefaults::set_default_8_13() {
    static constexpr int kList[] = {81,  82,  83,  87,  88,  143, 148, 160, 161, 162, 163, 164,
                                    165, 166, 168, 169, 171, 172, 177, 184, 186, 234, 236, 240,
                                    246, 247, 252, 253, 254, 255, 281, 282, 283, 284, 285, 286};
    constexpr int count = static_cast<int>(std::size(kList));
    // Writes the default of each of the 36 listed variables in turn, advancing the bar after each
    // one. Example: the 18th step shows return_percent(18, 36).
    s_.msg.show_progress_popup("Updating default settings...", 1);
    for (int i = 0; i < count; ++i) {
        set_default_value(kList[i]);
        s_.msg.update_progress_popup("", return_percent(i + 1, count));
    }
    s_.msg.final_progress_popup("Updating default settings...Complete", 1);
}

void TuningDefaults::restore_default_tuning_settings() {
    struct Group {
        int first, last;
    };
    // Inclusive ranges of variable numbers: A is 43 to 48, B is 143 to 148 and C is 184 to 188.
    constexpr Group A{43, 48}, B{143, 148}, C{184, 188};
    std::vector<Group> groups;
    int total = 0;
    // The control mode picks the groups. Modes 1 and 48 share group A, and any mode not listed
    // returns before the popup appears.
    switch (s_.vars.pump_control_mode()) {
        case 1:
        case 48:
            groups = {A};
            total = 6;
            break;
        case 2:
            groups = {B};
            total = 10;
            break;
        case 4:
            groups = {A, B};
            total = 26;
            break;
        case 8:
            groups = {C};
            total = 7;
            break;
        case 31:
            groups = {A, B};
            total = 16;
            break;
        case 32:
            groups = {A, B, C};
            total = 23;
            break;
        default:
            return;
    }
    const std::string title = "Restoring tuning parameters to factory settings...";
    s_.msg.show_progress_popup(title, 1);
    int done = 0;
    for (const Group& g : groups) {
        for (int n = g.first; n <= g.last; ++n) {
            // The value shown is the return of get_pump_parameter for n from the factory default
            // file, and the loop carries on whatever it returns.
            const int value = settings_.get_pump_parameter(factory_default_file, n, true);
            ++done;
            s_.msg.update_progress_popup(
                strformat("Updating default variable %d=%d\n%s", n, value, s_.vars.find(n)->name.c_str()),
                return_percent(done, total));
        }
    }
    // Controls are refreshed once after every group is done, then the popup shows completion for 1
    // second.
    s_.display.update_all_variable_controls();
    s_.msg.final_progress_popup("Restoring tuning parameters to factory settings\nComplete", 1);
}

}  // namespace zarn
