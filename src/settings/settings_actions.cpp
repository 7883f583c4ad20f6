// The settings-file actions a person starts: choosing, saving, sending.
#include <algorithm>
#include <system_error>

#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "settings/pump_settings.h"
#include "settings/settings_difference.h"
#include "ui/panels.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
// Used as the title of the overwrite and confirmation dialogs in all three save-as paths below.
const char* kFileTitle = "Pump Paramters File";
const char* kDescriptionPrompt =
    "Enter a description for the settings file\nIf no description entered filename is used";

// The error_code overload makes a failed check return false instead of throwing, so a path that
// cannot be checked is treated as new and gets no overwrite question.
bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}
}  // namespace

bool PumpSettings::save_pump_parameters() {
    s_.status_lines.set_line(1, "Settings File:" + pump_settings_filename.string());
    return write_new_pump_settings_file(pump_settings_filename, pump_settings_filedesc);
}

// Does nothing at access level 0. Cancelling the chooser or declining the overwrite leaves the
// current file name and description untouched. Cancelling the description entry still saves, with
// an empty description.
void PumpSettings::save_pump_settings_as(bool ask_description) {
    if (s_.access.access_level == 0) return;
    std::optional<std::filesystem::path> path = s_.ui.select_file(
        FileChoice{pump_settings_folder, "*.pmp", "Select Or Enter Pump Parameters File Name", true});
    if (!path) return;
    if (file_exists(*path) &&
        !s_.ui.yes_no(kFileTitle, "Selected file already exists:\n" + path->string() + "\n\nOverwrite?"))
        return;
    pump_settings_filename = *path;
    // Cleared before the optional entry, so an earlier file's description never carries into this
    // one when no description is asked for or entered.
    pump_settings_filedesc.clear();
    if (ask_description) {
        std::optional<std::string> text =
            s_.ui.enter_text("Save Pump Settings", kDescriptionPrompt, "", static_cast<int>(kMaxDescription));
        // A longer entry is cut to its first kMaxDescription characters rather than refused.
        if (text) pump_settings_filedesc = text->substr(0, kMaxDescription);
    }
    // The write result is dropped, and save_user_settings_flag keeps whatever value it held.
    save_pump_parameters();
}

// Returns 1 only when the file was written, and 0 for a cancelled chooser, a declined question or
// a failed write. Unlike the other save-as paths, it has no access-level check.
int PumpSettings::save_all_settings_as(int ask) {
    std::optional<std::filesystem::path> path = s_.ui.select_file(
        FileChoice{pump_settings_folder, "*.pmp", "Select Or Enter Backup Pump Parameters File Name", true});
    if (!path) return 0;
    const bool existing = file_exists(*path);
    // The question is skipped only when ask is 0 and the file is new. With ask 0 and an existing
    // file, the overwrite warning is still shown.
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
    // The flag is lowered for this one write and then set to 1, whatever it held before, whether
    // or not the write succeeded.
    save_user_settings_flag = 0;
    const bool written = save_pump_parameters();
    save_user_settings_flag = 1;
    return written ? 1 : 0;
}

// Always asks for confirmation, even for a new file, and always asks for a description. It sets
// save_user_settings_flag to 1 before writing.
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

// Writes to the fixed temporary file without any dialog, with a description stamped with the
// current time and date. It uses the same flag bracket as save_all_settings_as.
int PumpSettings::save_pump_settings_tempdownload() {
    pump_settings_filename = temp_settings_filename;
    pump_settings_filedesc = strformat("Temp settings saved %s %s", s_.clock.get_time_now().c_str(),
                                       s_.clock.get_date_now().c_str());
    save_user_settings_flag = 0;
    const bool written = write_new_pump_settings_file(pump_settings_filename, pump_settings_filedesc);
    save_user_settings_flag = 1;
    return written ? 1 : 0;
}

// Refuses with a message when there is no port. When the temporary file is missing, nothing is
// sent and it returns false, but the controls and link indicators are still refreshed.
bool PumpSettings::restore_pump_settings_tempdownload() {
    if (s_.link.comport == 0) {
        s_.msg.show_timed_message("ERROR\nPUMP IS NOT CONNECTED", 1);
        return false;
    }
    bool restored = false;
    if (file_exists(temp_settings_filename)) {
        // While this is 1, held_out_of_loop lets kPumpSerialNumber go out in the main loop. It is
        // cleared straight after the load.
        load_file_to_pump = 1;
        const WriteOperation operation(s_.tx, "Settings restored after software update");
        const int errors =
            load_pump_parameters(temp_settings_filename, "Restoring saved pump settings...", true);
        load_file_to_pump = 0;
        const bool answered = s_.link.send_ack();
        // load_pump_parameters returns -1 for open, connection or read-back failures, and
        // otherwise a count of out-of-range entries. So any non-zero result, or a missing
        // acknowledgement, counts as not restored.
        restored = errors == 0 && answered;
        // The missing acknowledgement is reported first, ahead of the complete or incomplete
        // verdict.
        s_.msg.show_timed_message(!answered  ? "Restore saved settings\nPump was not found"
                                  : restored ? "Restore saved settings complete"
                                             : "Restore saved settings INCOMPLETE",
                                  2);
    }
    s_.display.update_all_variable_controls();
    s_.connection.update_com_indicators();
    return restored;
}

namespace {

// The chooser's check of a clicked file: the settings file's own.
class SettingsFileChecker : public FileChecker {
public:
    // Holds a reference to the settings object, so it must not outlive it. It lives only for the
    // chooser call in select_pump_settings_file.
    explicit SettingsFileChecker(const PumpSettings& settings) : settings_(settings) {}
    FileCheck check_file(const std::filesystem::path& path) const override {
        return settings_.read_pump_settings_file(path);
    }

private:
    const PumpSettings& settings_;
};

}  // namespace

// The path is cleared first, so a caller sees an empty path on cancel. A chosen file also becomes
// pump_settings_filename.
bool PumpSettings::select_pump_settings_file(std::filesystem::path& path, const std::string& prompt,
                                             const std::filesystem::path& folder,
                                             const SettingsFileKind& kind) {
    path.clear();
    const SettingsFileChecker checker(*this);
    const std::optional<std::filesystem::path> chosen = s_.ui.select_checked_file(
        CheckedFileChoice{folder, kind.title, kind.mask, prompt, kind.refuse_no_access}, checker);
    if (!chosen) return false;
    path = *chosen;
    pump_settings_filename = path;
    return true;
}

// Lists the entries that differ from the controller and would actually be sent, as rows for the
// person to pick from.
std::vector<SettingChange> PumpSettings::changes_to_send(const std::filesystem::path& path) const {
    const std::vector<SettingDifference> differences = settings_difference(s_.vars, path);
    // The calibration write needs both limits from the file, whether they differ or not.
    bool has_min = false, has_max = false;
    {
        LineReader reader(path);
        std::string line;
        while (ini_read_line(reader, line) > 0) {
            SettingsEntry entry;
            if (line.empty() || line[0] == ':' || !parse_settings_entry(line, entry)) continue;
            // Either flag is set by any parseable entry with that number, even when its value
            // equals the controller's.
            has_min = has_min || entry.number == kMinDisplacementCounts;
            has_max = has_max || entry.number == kMaxDisplacementCounts;
        }
    }
    std::vector<SettingChange> changes;
    for (const SettingDifference& d : differences) {
        // The min/max pair is offered only when the file holds both halves. The other numbers
        // follow the same rules the sender uses.
        if (!sent_from_file(d.number, has_min && has_max)) continue;
        // A number twice in the file: the sender sends both, the person sees the last.
        std::erase_if(changes, [&d](const SettingChange& c) { return c.number == d.number; });
        // find cannot return null here, because settings_difference keeps only numbers from 1 to
        // kVariableCount-1.
        changes.push_back(SettingChange{d.number, s_.vars.find(d.number)->name,
                                        controller_value_text(s_.vars, d), file_value_text(s_.vars, d)});
    }
    return changes;
}

// Every exit clears load_file_to_pump, either directly on a cancel or through
// finish_settings_update.
void PumpSettings::load_pump_settings_from_file() {
    std::filesystem::path path;
    load_file_to_pump = 1;
    if (!select_pump_settings_file(path, "Update pump with file settings. Settings not in file unchanged.",
                                   pump_settings_folder)) {
        load_file_to_pump = 0;
        return;
    }
    // Without a port, the person is offered a connection. The update is cancelled if that is
    // declined or the connection fails.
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
    const std::vector<SettingChange> changes = changes_to_send(path);
    // Nothing to send still goes through finish_settings_update, so the acknowledgement check and
    // refresh happen.
    if (changes.empty()) {
        s_.msg.show_timed_message("Pump settings already match the file\nNothing was sent", 2);
        finish_settings_update();
        return;
    }
    // The picked list holds variable numbers. A cancelled pick, an empty pick or a declined
    // warning disconnects from the pump.
    const std::optional<std::vector<int>> picked = s_.ui.choose_changes_to_send(path.string(), changes);
    const std::string warning =
        "WARNING!\nSETTINGS FROM FILE WILL BE SENT DOWN TO THE PUMP\nTHIS MAY CHANGE CRITICAL SETTINGS IN "
        "THE PUMP "
        "CONTROLLER\n\nONLY the settings in the file will be sent to the pump\n\nAfter pump is updated, pump "
        "settings "
        "will be loaded to OLVE GUI\n\n\nSelect YES to continue\nSelect NO to cancel";
    if (!picked || picked->empty() || !s_.ui.yes_no("UPDATE PUMP SETTINGS", warning)) {
        s_.connection.disconnect_from_pump();
        s_.connection.update_com_indicators();
        s_.msg.show_timed_message("UPDATE PUMP SETTINGS CANCELLED", 2);
    } else {
        // Passing the picked list makes the sender skip every other entry.
        const int result = load_pump_parameters(path, "Loading settings from file...", true, &*picked);
        // What the controller holds now, read back, against what was chosen.
        int not_taken = 0;
        // After the read-back, any chosen number still differing from the file counts as not
        // taken. For example, 5 chosen with 2 still differing shows "3 of 5 settings written".
        for (const SettingDifference& d : settings_difference(s_.vars, path))
            if (std::find(picked->begin(), picked->end(), d.number) != picked->end()) ++not_taken;
        const int chosen = static_cast<int>(picked->size());
        // A negative result outranks the not-taken count. A positive result counts entries
        // numbered outside the table.
        if (result < 0 && s_.connection.connection_status != connected)
            s_.msg.show_timed_message("PUMP IS NOT CONNECTED", 2);
        else if (result < 0)
            s_.msg.show_timed_message("Pump settings sent\nSome settings could not be read back", 2);
        else if (not_taken > 0)
            s_.msg.show_timed_message(strformat("Pump settings NOT all updated\n%d of %d settings written",
                                                chosen - not_taken, chosen),
                                      3);
        else if (result == 0)
            s_.msg.show_timed_message(strformat("Pump settings updated\n%d settings written", chosen), 2);
        else
            s_.msg.show_timed_message(strformat("Pump settings updated\n%d settings written\n%d lines of the "
                                                "file were not understood",
                                                chosen, result),
                                      2);
    }
    finish_settings_update();
}

// The acknowledgement alone decides whether the status becomes connected. Controls, indicators and
// the load flag are reset whatever the outcome.
void PumpSettings::finish_settings_update() {
    if (s_.link.send_ack())
        s_.connection.connection_status = connected;
    else
        s_.msg.show_timed_message("UPDATE PUMP SETTINGS FAILED\nPUMP NOT FOUND", 2);
    s_.display.update_all_variable_controls();
    s_.connection.update_com_indicators();
    load_file_to_pump = 0;
}

}  // namespace zarn
