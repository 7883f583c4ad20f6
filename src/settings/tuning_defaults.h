#pragma once

#include <filesystem>
#include <string>

#include "settings/pump_settings.h"

namespace zarn {

// Tuning files (the tuning parameters of the current control mode), the
// factory and user defaults, and resets of single groups to factory values.
class TuningDefaults {
public:
    TuningDefaults(PumpSettings& settings, PumpSettings::Services s) : settings_(settings), s_(s) {}

    // Is the variable in the tuning set of this control mode?
    static bool in_tuning_set(int tuning_mode, int control_mode);
    std::string tuning_settings_text(const std::string& description) const;
    bool write_new_tuning_settings_file(const std::filesystem::path& path, const std::string& description);
    void save_tuning_settings_as();
    void open_load_tuning_parameters();
    // The reset buttons; nothing without a port. 1 done, 0 declined or impossible, -1 no factory file.
    int factpar_click();
    int userdef_click();
    int load_user_default_file();
    void set_default_value(int number);
    void set_default_8_13();
    void restore_default_tuning_settings();

    std::filesystem::path tuning_settings_folder;
    std::filesystem::path factory_default_file;

private:
    int send_factory_file(const std::string& title, const std::string& done);

    PumpSettings& settings_;
    PumpSettings::Services s_;
};

}  // namespace zarn
