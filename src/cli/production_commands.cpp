/*
 * Runs three controller commands. Production drives the ProductionTest panel by panel, pressing
 * buttons and asking the UserInterface at each choice. Its answers can come from a script file and
 * the settings file path is given in advance, both only when the UI is a TerminalUi. Configure
 * builds a ModelEntry from the model code and three texts and calls configure_direct. Reset-mode
 * resets the control mode and compares it with the mode the model number selects. Check steps
 * validate the model code and the answers file before any run.
 */
#include "cli/production_commands.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/terminal_ui.h"
#include "model/model_code.h"
#include "runtime/text_utils.h"

namespace zarn::cli {

namespace {

using Button = ProductionTest::Button;
using Panel = ProductionTest::Panel;

int check_model_code(CommandContext& c, const std::string& code) {
    const ModelCodeCheck check = pump_model_code_valid(code);
    if (check.valid) return kExitOk;
    c.err << "Model code " << code << " is not valid:\n" << check.size_text << "\n";
    if (!check.control_text.empty()) c.err << check.control_text << "\n";
    // A bad model code is a usage error, not a failed run.
    return kExitUsage;
}

struct ProductionArgs {
    std::string model;
    std::string out;
    std::string answers;
};

int check_production(CommandContext& c, const ProductionArgs& a) {
    if (int status = check_model_code(c, a.model); status != kExitOk) return status;
    // An answers file is optional. When given, it must be a regular file, so a directory or a
    // missing path is a usage error.
    if (!a.answers.empty() && !std::filesystem::is_regular_file(a.answers)) {
        c.err << "No answers file " << a.answers << "\n";
        return kExitUsage;
    }
    return kExitOk;
}

int stopped(CommandContext& c, const std::string& where) {
    c.err << "The production test stopped " << where << "\n";
    // Ends the test on every early stop so it is not left running. The reason goes to the error
    // stream.
    c.system.production.end();
    return kExitFailed;
}

int run_production(CommandContext& c, const ProductionArgs& a) {
    // Answers from a file and the preset output path work only with a TerminalUi. Any other UI is
    // asked as it stands.
    auto* terminal = dynamic_cast<TerminalUi*>(&c.system.ui);
    // Declared at function scope because the terminal keeps a pointer to this stream for every
    // prompt until the function returns.
    std::ifstream script;
    if (terminal && !a.answers.empty()) {
        script.open(a.answers);
        terminal->take_answers_from(script);
    }
    // With file_answer set, the file prompt at the end returns --out without asking.
    if (terminal) terminal->file_answer = std::filesystem::path(a.out);
    ProductionTest& test = c.system.production;
    UserInterface& ui = c.system.ui;

    test.start();
    // begin must lead to the model code panel, and set to the calibration page. Any other panel
    // means the test stopped.
    test.press(Button::begin);
    if (test.panel() != Panel::model_code) return stopped(c, "before the model code");
    test.entry.code = a.model;
    test.press(Button::set);
    if (test.panel() != Panel::calibration_page) return stopped(c, "before the pump was configured");
    c.out << "Configured for " << a.model << "\n";

    test.press(Button::calibrate);
    // The max current panel may or may not appear. It has one button and is closed after it is
    // shown.
    if (test.panel() == Panel::max_current) {
        ui.confirm(test.title(), test.text(), 1);
        test.press(Button::close);
    }
    // Each cam calibration step offers its action button's label. OK presses it and Cancel
    // cancels, until the panel changes; that panel must be the test page.
    while (test.panel() == Panel::cam_calibration) {
        const std::string action = test.label(Button::action);
        const bool go =
            ui.confirm(test.title(), test.text() + "\n\nOK: " + action + "  Cancel: CANCEL", 2) == 1;
        test.press(go ? Button::action : Button::cancel);
    }
    if (test.panel() != Panel::test_page) return stopped(c, "in the cam calibration");
    const CamCounts counts = c.system.cam_position.current();
    c.out << "Cam calibrated: 53=" << counts.min53 << " 54=" << counts.max54 << "\n";

    // OK presses next. Cancel stops only when it returns to mode selection; otherwise the test
    // page is asked again.
    while (test.panel() == Panel::test_page) {
        if (ui.confirm(test.title(), test.text(), 2) == 1)
            test.press(Button::next);
        else if (test.press(Button::cancel); test.panel() == Panel::mode_selection)
            return stopped(c, "on the pump test");
    }
    while (test.panel() == Panel::specification) {
        const int finished = test.pumps_finished;
        test.press(Button::finish);
        // A higher pumps_finished count means this finish wrote the settings. Otherwise the
        // operator may try finish again.
        if (test.pumps_finished > finished) break;
        if (ui.confirm(test.title(), "Finish again?", 2) != 1) return stopped(c, "without a settings file");
    }
    // Both the finished count and the file on disk are checked before the run counts as a success.
    if (test.pumps_finished < 1 || !std::filesystem::exists(test.last_settings_file))
        return stopped(c, "without a settings file");
    c.out << "Settings file: " << test.last_settings_file.string() << "\n";
    test.end();
    return kExitOk;
}

struct ConfigureArgs {
    std::string code;
    std::optional<std::string> serial, pump_serial, text3;
};

int check_configure(CommandContext& c, const ConfigureArgs& a) { return check_model_code(c, a.code); }

int run_configure(CommandContext& c, const ConfigureArgs& a) {
    // An option given on the command line wins. Otherwise the controller's current text for that
    // variable is used without its line end, or empty if the variable is not found.
    auto text = [&c](int number, const std::optional<std::string>& given) {
        if (given) return *given;
        const Variable* v = c.system.variables.find(number);
        return v ? without_line_end(v->text) : std::string();
    };
    // Serial, pump serial and text3 are variables 6, 8 and 9.
    const ModelEntry entry{a.code, text(6, a.serial), text(8, a.pump_serial), text(9, a.text3)};
    if (!c.system.configurator.configure_direct(entry)) {
        c.err << "The controller was not configured for " << a.code << "\n";
        return kExitFailed;
    }
    // After configuring, variable 20 holds the control mode, printed with its name, followed by
    // variables 281 to 286.
    const Variable* mode = c.system.variables.find(20);
    c.out << "Configured for " << a.code << "\nControl mode " << mode->value << ": "
          << control_mode_name(mode->value) << "\n";
    for (int n = 281; n <= 286; ++n) c.out << n << "=" << c.system.variables.find(n)->value << "\n";
    return kExitOk;
}

int run_reset_mode(CommandContext& c) {
    c.system.mode_reset.rstcmd20_click();
    const int mode = c.system.variables.find(20)->value;
    const int wanted = control_mode_from_model_number(c.system.variables);
    c.out << "Control mode " << mode << ": " << control_mode_name(mode) << "\n";
    // Fails when the mode after the reset differs from the one the stored model number selects.
    return mode == wanted ? kExitOk : kExitFailed;
}

}  // namespace

CommandRun declare_production(CLI::App& app) {
    auto args = std::make_shared<ProductionArgs>();
    // Both --model and --out are required; --answers is optional, and without it answers come from
    // the terminal.
    app.add_option("--model", args->model, "the pump's model code")->required();
    app.add_option("--out", args->out, "the settings file written at the end")->required();
    app.add_option("--answers", args->answers,
                   "the operator's answers, one a line in the order asked (a button's number or label)");
    return bind_steps(args, check_production, run_production);
}

CommandRun declare_configure(CLI::App& app) {
    auto args = std::make_shared<ConfigureArgs>();
    app.add_option("CODE", args->code, "the model code, long form (with -) or compact")->required();
    app.add_option("--serial", args->serial, "the pump serial number (variable 6)");
    app.add_option("--pump-serial", args->pump_serial, "the pump assembly number (variable 8)");
    app.add_option("--text3", args->text3, "the pump build date (variable 9)");
    return bind_steps(args, check_configure, run_configure);
}

CommandRun declare_reset_mode(CLI::App&) { return run_only(run_reset_mode); }

}  // namespace zarn::cli
