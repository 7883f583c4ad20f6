#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "calibration/cam_calibration.h"
#include "link/connection.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// What the chooser learns of a settings file before it may be picked.
using SettingsFileCheck = FileCheck;

// What a file chooser lists and how strict it is. Settings files are refused when a line is not
// allowed at the access level; tuning files only when they cannot be used at all.
struct SettingsFileKind {
    const char* title;
    const char* mask;
    bool refuse_no_access;
};
inline constexpr SettingsFileKind kPumpSettingsFiles{"Select and View File - Pump Settings File (*.pmp)",
                                                     "*.pmp", true};
inline constexpr SettingsFileKind kTuningFiles{"Select and View File - Tuning Settings File", "*.*", false};

// Settings files: the controller's variables as text, written to back up a
// controller and sent back to one.
class PumpSettings {
public:
    struct Services {
        VariableTable& vars;
        Transactions& tx;
        Connection& connection;
        SerialLink& link;
        VariableDisplay& display;
        Access& access;
        CamCalibration& calibration;
        UserInterface& ui;
        Clock& clock;
        Messages& msg;
        StatusLines& status_lines;
    };
    explicit PumpSettings(Services s) : s_(s) {}

    // --- writing
    // The file's bytes: CR LF line ends and one empty line at the end.
    std::string pump_settings_text(const std::filesystem::path& path, const std::string& description) const;
    // Written to a temporary name and renamed into place; false (with a message) when it cannot
    // be, or when a setting it would hold was not read whole from the controller.
    bool write_new_pump_settings_file(const std::filesystem::path& path, const std::string& description);
    bool save_pump_parameters();
    void save_pump_settings_as(bool ask_description);
    int save_all_settings_as(int ask);
    void save_user_settings_as();
    int save_pump_settings_tempdownload();
    // The settings a file would hold that were not read whole from the controller (kinds that are
    // read; the file-only kind never is), under the current save_user_settings_flag.
    std::vector<int> settings_not_read() const;
    // True when the saved file was sent whole and the settings read back whole.
    bool restore_pump_settings_tempdownload();

    // --- checking
    // Appends the marker of a bad or forbidden line; -1 bad, 1 not allowed at this level, 0 good.
    int check_line_access(std::string& line) const;
    SettingsFileCheck read_pump_settings_file(const std::filesystem::path& path) const;
    // The file chooser; false on Cancel. A file that cannot be used is shown and refused.
    bool select_pump_settings_file(std::filesystem::path& path, const std::string& prompt,
                                   const std::filesystem::path& folder,
                                   const SettingsFileKind& kind = kPumpSettingsFiles);

    // --- sending and reading
    // Error count; -1 when the file cannot be opened, the link was lost or the settings asked to
    // be read back did not all come whole; 0 when it does not exist. With `only`, the entries of
    // those numbers alone are sent (a calibration pair takes the controller's value for the half
    // not chosen).
    int load_pump_parameters(const std::filesystem::path& path, const std::string& title, bool read_back,
                             const std::vector<int>* only = nullptr);
    // Would sending a file under the flags in force send this entry? `calibration_pair`: the
    // file holds both displacement feedback limits.
    bool sent_from_file(int number, bool calibration_pair) const;
    // The entries of a file that sending it would change, as the person reads them.
    std::vector<SettingChange> changes_to_send(const std::filesystem::path& path) const;
    // Chooses a settings file, connects where needed, shows what it would change and sends the
    // changes the person keeps, then reads the settings back and says how many were written.
    void load_pump_settings_from_file();
    int get_pump_parameter(const std::filesystem::path& path, int number, bool send);
    int get_parameter_from_file(const std::filesystem::path& path, int number, std::string& value);
    std::string view_pump_parameters_text() const;
    void view_pump_parameters();
    // The printed settings list: ":%d" then "%s=%d" or "%s=%s" for every defined variable.
    std::string settings_report_text() const;

    // Stores a value given as text and sends it as its kind wants; 0 when nothing was sent.
    int set_variable_from_text(int number, const std::string& value);

    std::filesystem::path pump_settings_folder;
    std::filesystem::path pump_settings_filename;
    std::string pump_settings_filedesc;
    std::filesystem::path temp_settings_filename;
    int save_user_settings_flag = 1;
    int load_file_to_pump = 0;
    int sending_default_file = 0;
    int user_default_file = 0;
    int pt_restore_hexfilesent = 0;

    static constexpr size_t kMaxDescription = 80;

private:
    bool held_out_of_loop(int number) const;
    // The acknowledge exchange and the refresh that end every settings update.
    void finish_settings_update();
    void send_held_back(const std::vector<std::pair<int, std::string>>& held, const std::string& title);

    Services s_;
};

// An entry line "number=value": the number, or 0 when the name part is not one.
struct SettingsEntry {
    int number = 0;
    std::string value;
};
bool parse_settings_entry(const std::string& line, SettingsEntry& entry);

}  // namespace zarn
