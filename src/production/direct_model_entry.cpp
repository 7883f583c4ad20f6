/*
 * Runs the model code change made outside the production test. open refuses while the production
 * test runs or an entry is already open, warns people below access level 4, and requires a
 * settings file before it copies the controller's code, serial number, assembly number and build
 * date into entry. set and cancel both end through close, which clears both test flags and limits
 * access again, so leaving the panel either way returns the program to its user state.
 */
#include "production/direct_model_entry.h"

#include "link/connection.h"
#include "model/model_code.h"
#include "runtime/program_flags.h"
#include "runtime/text_utils.h"
#include "settings/pump_settings.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_display.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

constexpr int kModelCode = 7;
constexpr int kAssemblyNumber = 8;
constexpr int kBuildDate = 9;
// From this level the person is trusted with the model code without a warning.
constexpr int kUnwarnedLevel = 4;
constexpr const char* kTitle = "CHANGE MODEL CODE";

// A missing variable yields an empty string rather than failing, so open still fills every field.
std::string text_of(const VariableTable& vars, int number) {
    const Variable* v = vars.find(number);
    return v ? without_line_end(v->text) : std::string();
}

}  // namespace

bool DirectModelEntry::open() {
    // The model panel is already up (the production test's, or this entry's): no warning and no
    // backup for a panel that will not open.
    if (s_.flags.production_test_mode || open_) return false;
    if (s_.access.access_level < kUnwarnedLevel &&
        !s_.ui.yes_no(
            kTitle,
            "\nChanging the model code can drastically change controller performance and "
            "settings.\n\nVantorhyd Engineering should be consulted before proceeding.\n\nContinue?"))
        return false;
    // Only a return of 1 counts as a written file; any other result asks again, and NO leaves
    // open_ false with entry untouched.
    while (s_.settings.save_all_settings_as(0) != 1) {
        if (!s_.ui.yes_no(kTitle,
                          "Saving settings is required to change the model code\nPress Yes to save settings "
                          "and continue\nPress NO to return to program"))
            return false;
    }
    entry = ModelEntry{text_of(s_.vars, kModelCode), text_of(s_.vars, kPumpSerialNumber),
                       text_of(s_.vars, kAssemblyNumber), text_of(s_.vars, kBuildDate)};
    open_ = true;
    return true;
}

bool DirectModelEntry::set() {
    if (!open_ || !pump_model_code_valid(entry.code).valid) return false;
    if (s_.ui.confirm("SET MODEL CODE", "\n\n\nPress OK to intialize pump with entered data", 2) != 1)
        return false;
    if (!s_.configurator.configure_direct(entry)) return false;
    s_.display.update_variable_controls(kModelCode);
    // Closing comes before the reconnect, so the variables are read back with the test flags
    // already cleared and access limited.
    close();
    s_.connection.connect_read_variables();
    s_.display.update_variable_controls(kControllerModel);
    return true;
}

bool DirectModelEntry::cancel() {
    if (!open_ || !s_.ui.yes_no("CANCEL BUTTON PRESSED", "Return to user mode?")) return false;
    close();
    return true;
}

void DirectModelEntry::close() {
    open_ = false;
    s_.flags.production_test_mode = 0;
    s_.flags.pcbtest_mode = 0;
    s_.access.limit_access();
}

}  // namespace zarn
