/*
 * Keeps the one list of commands the program offers and drives a parsed command through its steps.
 * Each entry pairs a name and help text with the Link it needs, the function that declares its
 * arguments on a CLI11 subcommand, and, for five entries, a question asked before anything
 * changes. The declare function returns the CommandRun whose steps run_command then takes in a
 * fixed order: the argument check, the question, the link through make_link, and the run.
 */
#include "cli/command_table.h"

#include "cli/calibration_commands.h"
#include "cli/controller_commands.h"
#include "cli/convert_command.h"
#include "cli/download_commands.h"
#include "cli/dsplog_commands.h"
#include "cli/history_commands.h"
#include "cli/model_command.h"
#include "cli/monitor_commands.h"
#include "cli/production_commands.h"
#include "cli/raw_command.h"
#include "cli/settings_commands.h"

namespace zarn::cli {

const std::vector<Command>& command_table() {
    // A function-local static, so the vector is built on the first call and the same object is
    // handed out ever after; the entries' order is the order the help shows. An entry without a
    // fifth string leaves question null, and run_command asks nothing for it.
    static const std::vector<Command> table = {
        {"ports", "print the ports that open", Link::none, declare_ports},
        {"probe", "find the controller and print its port and version", Link::controller_or_standard,
         declare_probe},
        {"get", "read variables", Link::controller, declare_get},
        {"set", "write a numeric variable", Link::controller, declare_set},
        {"set-text", "write a text variable", Link::controller, declare_set_text},
        {"store", "store the settings in the controller's non-volatile memory", Link::controller,
         declare_store},
        {"read-all", "read all settings", Link::controller, declare_read_all},
        {"convert", "a raw count in both unit systems, or an engineering value as a raw count", Link::none,
         declare_convert},
        {"monitor", "show live pump data and record it", Link::live, declare_monitor},
        {"status", "print the active status codes", Link::live, declare_status},
        {"save-settings", "read all settings and save them to a file", Link::settings, declare_save_settings},
        {"send-settings", "send a settings file to the controller", Link::settings, declare_send_settings,
         "Send the settings file to the controller?"},
        {"check-settings", "check a settings file line by line", Link::none, declare_check_settings},
        {"model-check", "check a pump model code and print what it selects", Link::none, declare_model_check},
        {"configure", "configure the controller from a pump model code and store it", Link::settings,
         declare_configure, "Configure the controller for this model code?"},
        {"reset-mode", "set the control mode back to the one the model code selects", Link::settings,
         declare_reset_mode},
        {"production", "run the production test of one pump to its settings file", Link::settings,
         declare_production},
        {"factory-reset", "reset the controller to factory defaults", Link::session, declare_factory_reset},
        {"user-defaults", "reset the user settings to factory defaults", Link::session, declare_user_defaults,
         "Reset the controller's user settings to their factory defaults?"},
        {"save-tuning", "save the tuning set of the control mode", Link::settings, declare_save_tuning},
        {"load-tuning", "send a tuning file to the controller", Link::session, declare_load_tuning,
         "Send the tuning file to the controller?"},
        {"diff-settings", "a settings file beside the controller's values", Link::settings,
         declare_diff_settings},
        {"download", "update the controller's software from an Intel-hex file", Link::full, declare_download,
         "Replace the controller's software with the hex file?"},
        {"download-restart", "finish a download that stopped with the controller in its loader", Link::loader,
         declare_download_restart},
        {"dsplog", "set up, start and read the controller's high-speed log", Link::controller,
         declare_dsplog},
        {"funcgen", "print or set the controller's function generator", Link::controller, declare_funcgen},
        {"cal-defaults", "write the default cam position counts of the pump's configuration", Link::settings,
         declare_cal_defaults},
        {"cal-set", "write the cam position counts 53 and 54 through the calibration write", Link::settings,
         declare_cal_set},
        {"vbias-tune", "tune the bias (43) until the pump holds half displacement", Link::live,
         declare_vbias_tune},
        {"ramps", "print the analog and digital ramp times, or set one", Link::settings, declare_ramps},
        {"history", "print the service record of the controller's writes", Link::none, declare_history},
        {"undo", "write back the values before entries of the service record", Link::controller,
         declare_undo},
        {"report", "write the visit report of the controller's changes as a PDF", Link::full, declare_report},
        {"raw", "send one frame of hexadecimal bytes and print the reply", Link::controller, declare_raw},
    };
    return table;
}

// The order matters: the check runs before the question and the link, so a bad argument ends with
// the check's own status without a question asked or a port opened; the question comes before the
// link, so a refusal leaves the controller untouched.
int run_command(const Command& command, const CommandRun& steps, CommandContext& c) {
    // An empty check function is skipped; any status other than kExitOk is returned as it is.
    if (steps.check) {
        const int status = steps.check(c);
        if (status != kExitOk) return status;
    }
    // Asked only when the entry has a question and the context asks first; a no returns
    // kExitFailed with nothing sent.
    if (command.question && c.ask_first && !c.system.ui.yes_no(command.name, command.question)) {
        c.err << "Nothing was changed\n";
        return kExitFailed;
    }
    // make_link has already said why it failed, so only the status is returned here, and the run
    // step is never called.
    if (!make_link(c, command.link)) return kExitFailed;
    return steps.run(c);
}

}  // namespace zarn::cli
