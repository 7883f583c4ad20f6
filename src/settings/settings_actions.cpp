// The settings-file actions a person starts: choosing, saving, sending.
#include <system_error>

#include "runtime/text_format.h"
#include "settings/pump_settings.h"
#include "ui/panels.h"

namespace zarn {

namespace {
const char* kFileTitle = "Pump Paramters File";
const char* kDescriptionPrompt =
    "Enter a description for the settings file\nIf no description entered filename is used";

bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}
}  // namespace

bool PumpSettings::save_pump_parameters() {
    s_.ui.set_text(ctrl(mainPanel, mainp::status_line1), "Settings File:" + pump_settings_filename.string());
    return write_new_pump_settings_file(pump_settings_filename, pump_settings_filedesc);
}

void PumpSettings::save_pump_settings_as(bool ask_description) {
    if (s_.access.access_level == 0) return;
    std::optional<std::filesystem::path> path = s_.ui.select_file(
        FileChoice{pump_settings_folder, "*.pmp", "Select Or Enter Pump Parameters File Name", true});
    if (!path) return;
    if (file_exists(*path) &&
        !s_.ui.yes_no(kFileTitle, "Selected file already exists:\n" + path->string() + "\n\nOverwrite?"))
        return;
    pump_settings_filename = *path;
    pump_settings_filedesc.clear();
    if (ask_description) {
        std::optional<std::string> text =
            s_.ui.enter_text("Save Pump Settings", kDescriptionPrompt, "", static_cast<int>(kMaxDescription));
        if (text) pump_settings_filedesc = text->substr(0, kMaxDescription);
    }
    save_pump_parameters();
}

int PumpSettings::save_all_settings_as(int ask) {
    std::optional<std::filesystem::path> path = s_.ui.select_file(
        FileChoice{pump_settings_folder, "*.pmp", "Select Or Enter Backup Pump Parameters File Name", true});
    if (!path) return 0;
    const bool existing = file_exists(*path);
    if (ask || existing) {
        const std::string question =
            "SAVE ALL PUMP SETTINGS - CREATE PUMP BACKUP FILE\n\n" + path->string() +
            "\n\nSelecting YES will create a backup file containing ALL pump settings" +
            (existing ? "\n\nSELECTED FILE ALREADY EXISTS! WRITE OVER THE FILE?" : "\nContinue?");
        if (!s_.ui.yes_no(kFileTitle, question)) return 0;
    }
    pump_settings_filename = *path;
    pump_settings_filedesc.clear();
    if (ask) {
        std::optional<std::string> text = s_.ui.enter_text("Save All Pump Settings", kDescriptionPrompt, "",
                                                           static_cast<int>(kMaxDescription));
        if (text) pump_settings_filedesc = text->substr(0, kMaxDescription);
    }
    save_user_settings_flag = 0;
    const bool written = save_pump_parameters();
    save_user_settings_flag = 1;
    return written ? 1 : 0;
}

void PumpSettings::save_user_settings_as() {
    if (s_.access.access_level == 0) return;
    std::optional<std::filesystem::path> path = s_.ui.select_file(
        FileChoice{pump_settings_folder, "*.pmp", "Select Or Enter Pump Parameters File Name", true});
    if (!path) return;
    const bool existing = file_exists(*path);
    const std::string question = "SAVE USER PUMP SETTINGS\n\n" + path->string() +
                                 "\n\nSelecting YES will create a file containing user pump settings" +
                                 (existing ? "\nSelected file already exists. Overwrite?" : "\nContinue?");
    if (!s_.ui.yes_no(kFileTitle, question)) return;
    pump_settings_filename = *path;
    std::optional<std::string> text =
        s_.ui.enter_text("Save Pump Settings", kDescriptionPrompt, "", static_cast<int>(kMaxDescription));
    pump_settings_filedesc = text ? text->substr(0, kMaxDescription) : "";
    save_user_settings_flag = 1;
    save_pump_parameters();
}

int PumpSettings::save_pump_settings_tempdownload() {
    pump_settings_filename = temp_settings_filename;
    pump_settings_filedesc = strformat("Temp settings saved %s %s", s_.clock.get_time_now().c_str(),
                                       s_.clock.get_date_now().c_str());
    save_user_settings_flag = 0;
    const bool written = write_new_pump_settings_file(pump_settings_filename, pump_settings_filedesc);
    save_user_settings_flag = 1;
    return written ? 1 : 0;
}

bool PumpSettings::restore_pump_settings_tempdownload() {
    if (s_.link.comport == 0) {
        s_.msg.show_timed_message("ERROR\nPUMP IS NOT CONNECTED", 1);
        return false;
    }
    bool restored = false;
    if (file_exists(temp_settings_filename)) {
        load_file_to_pump = 1;
        const int errors =
            load_pump_parameters(temp_settings_filename, "Restoring saved pump settings...", true);
        load_file_to_pump = 0;
        const bool answered = s_.link.send_ack();
        restored = errors == 0 && answered;
        s_.msg.show_timed_message(!answered  ? "Restore saved settings\nPump was not found"
                                  : restored ? "Restore saved settings complete"
                                             : "Restore saved settings INCOMPLETE",
                                  2);
    }
    s_.display.update_all_variable_controls();
    s_.connection.update_com_indicators();
    return restored;
}

bool PumpSettings::select_pump_settings_file(std::filesystem::path& path, const std::string& prompt,
                                             const std::filesystem::path& folder,
                                             const SettingsFileKind& kind) {
    path.clear();
    for (;;) {
        std::optional<std::filesystem::path> chosen =
            s_.ui.select_file(FileChoice{folder, kind.mask, std::string(kind.title) + " - " + prompt, false});
        if (!chosen) return false;
        const SettingsFileCheck check = read_pump_settings_file(*chosen);
        if (check.usable && !(kind.refuse_no_access && check.no_access)) {
            path = *chosen;
            pump_settings_filename = path;
            return true;
        }
        std::string listing;
        for (const std::string& line : check.listing) listing += line + "\n";
        s_.ui.show_message_window(chosen->string() + " - " + check.status, listing);
        if (!s_.ui.yes_no("ZARN/OLVE GUI",
                          "This file cannot be used:\n" + check.status + "\n\nChoose another file?"))
            return false;
    }
}

void PumpSettings::load_pump_settings_from_file() {
    std::filesystem::path path;
    load_file_to_pump = 1;
    if (!select_pump_settings_file(path, "Update pump with file settings. Settings not in file unchanged.",
                                   pump_settings_folder)) {
        load_file_to_pump = 0;
        return;
    }
    if (s_.link.comport == 0) {
        if (!s_.ui.yes_no("SEND SETTINGS TO PUMP", "Connect to pump and send settings from file?")) {
            s_.msg.show_timed_message("UPDATE PUMP SETTINGS CANCELLED", 2);
            load_file_to_pump = 0;
            return;
        }
        s_.connection.connect_read_variables();
        if (s_.link.comport == 0) {
            s_.msg.show_timed_message("UPDATE PUMP SETTINGS CANCELLED\nPUMP IS NOT CONNECTED", 1);
            load_file_to_pump = 0;
            return;
        }
    }
    const std::string warning =
        "WARNING!\nSETTINGS FROM FILE WILL BE SENT DOWN TO THE PUMP\nTHIS MAY CHANGE CRITICAL SETTINGS IN "
        "THE PUMP "
        "CONTROLLER\n\nONLY the settings in the file will be sent to the pump\n\nAfter pump is updated, pump "
        "settings "
        "will be loaded to OLVE GUI\n\n\nSelect YES to continue\nSelect NO to cancel";
    if (!s_.ui.yes_no("UPDATE PUMP SETTINGS", warning)) {
        s_.connection.disconnect_from_pump();
        s_.connection.update_com_indicators();
        s_.msg.show_timed_message("UPDATE PUMP SETTINGS CANCELLED", 2);
    } else {
        const int result = load_pump_parameters(path, "Loading settings from file...", true);
        if (result < 0 && s_.connection.connection_status != connected)
            s_.msg.show_timed_message("PUMP IS NOT CONNECTED", 2);
        else if (result < 0)
            s_.msg.show_timed_message("Pump settings sent\nSome settings could not be read back", 2);
        else if (result == 0)
            s_.msg.show_timed_message("Pump settings updated", 2);
        else
            s_.msg.show_timed_message(
                strformat("Pump settings updated\n%d lines of the file were not understood", result), 2);
    }
    if (s_.link.send_ack())
        s_.connection.connection_status = connected;
    else
        s_.msg.show_timed_message("UPDATE PUMP SETTINGS FAILED\nPUMP NOT FOUND", 2);
    s_.display.update_all_variable_controls();
    s_.connection.update_com_indicators();
    load_file_to_pump = 0;
}

}  // namespace zarn
