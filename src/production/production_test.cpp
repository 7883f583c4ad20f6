/*
 * Drives the production test of a pump as a panel machine: start shows the mode selection, and
 * press checks each button against the current panel's list before dispatching it. BEGIN connects
 * and leads through the model code panel, where set_model configures the pump and zeroes its masks
 * and command sources, to the calibration page. CALIBRATE may show the coil current first and then
 * passes the cam calibration to the AnalogCalibration dialog, whose result picks the next panel.
 * FINISH on the specification panel writes the final defaults and masks, stores them in the
 * controller and requires a settings file before returning to the mode selection at step 0.
 */
#include "production/production_test.h"

#include <algorithm>

#include "adjustment/setting_adjustment.h"
#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "model/command_source.h"
#include "model/model_code.h"
#include "model/pump_gains.h"
#include "production/final_settings_file.h"
#include "runtime/clock.h"
#include "runtime/program_flags.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "settings/pump_settings.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/scaling.h"
#include "variables/variable_display.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

constexpr int kModelCode = 7;
constexpr int kAssemblyNumber = 8;
constexpr int kDisplacementGain = 44;
// First and last of the masks cleared by set_model, inclusive: six variables.
constexpr int kFirstMask = 281;
constexpr int kLastMask = 286;
constexpr int kMasksFromControlMode = 423;
// Passed to Clock::delay after each mask write, so set_model's six writes add 0.3 of its units of
// pause in total.
constexpr double kMaskPause = 0.05;
constexpr const char* kCancelTitle = "CANCEL BUTTON PRESSED";
constexpr const char* kTestNotComplete = "\n\nTest is not complete\n\nPress OK to return to test";

// A number missing from the table reads as 0, which callers such as set_model's over-centre check
// treat like a real 0.
int value_of(const VariableTable& vars, int number) {
    const Variable* v = vars.find(number);
    return v ? v->value : 0;
}
// A text as stored, without the line end its reply came with.
std::string text_of(const VariableTable& vars, int number) {
    const Variable* v = vars.find(number);
    return v ? without_line_end(v->text) : std::string();
}
bool one_of(int mode, std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

// Built once on first call as a function-local static; ranges are inclusive, so the list holds 106
// ascending numbers, e.g. 280 to 284 and then 286, skipping 285.
const std::vector<int>& ProductionTest::default_variables() {
    static const std::vector<int> list = [] {
        std::vector<int> v = {6,  7,  20, 21, 22, 23, 27, 28, 29, 30, 32, 33, 34,
                              40, 41, 43, 44, 45, 46, 47, 50, 57, 63, 87, 88};
        auto range = [&v](int from, int to) {
            for (int n = from; n <= to; ++n) v.push_back(n);
        };
        range(90, 96);
        range(120, 123);
        v.insert(v.end(), {140, 141});
        range(143, 149);
        range(151, 154);
        range(159, 169);
        v.insert(v.end(), {171, 172, 176, 177, 180});
        range(184, 191);
        v.push_back(230);
        range(234, 239);
        range(246, 249);
        range(252, 256);
        range(280, 284);
        v.push_back(286);
        range(300, 310);
        return v;
    }();
    return list;
}

// Mode 1 gives 282 the value 4 and 283 the value 0, mode 2 the reverse (0 and 2); modes 4 to 7 and
// 31 to 33 set both, and any other mode sets neither.
int ProductionTest::mask282_for_mode(int mode) { return one_of(mode, {1, 4, 5, 6, 7, 31, 32, 33}) ? 4 : 0; }
int ProductionTest::mask283_for_mode(int mode) { return one_of(mode, {2, 4, 5, 6, 7, 31, 32, 33}) ? 2 : 0; }

void ProductionTest::start() {
    s_.flags.production_test_mode = 1;
    step_ = 0;
    show(Panel::mode_selection);
}

// Also clears the board test flag and hides every panel; with Panel::none, buttons offers nothing,
// so press refuses every button.
void ProductionTest::end() {
    s_.flags.production_test_mode = 0;
    s_.flags.pcbtest_mode = 0;
    panel_ = Panel::none;
    s_.access.limit_access();
}

bool ProductionTest::go_to_user_mode() {
    if (!s_.ui.yes_no("USER MODE", "Exit Test, Go to User Mode?")) return false;
    end();
    return true;
}

// Title and text are copied at this moment, so a panel whose content changes, such as the cam
// calibration one, must be shown again to refresh them.
void ProductionTest::show(Panel p) {
    panel_ = p;
    switch (p) {
        case Panel::mode_selection:
            title_ = "PRODUCTION TP";
            text_.clear();
            break;
        case Panel::model_code:
            title_ = "PRODUCTION TP - ENTER  MODEL NUMBER";
            text_.clear();
            break;
        case Panel::calibration_page:
            title_ = "PRODUCTION TP - CALIBRATION";
            // The stored model code heads the page, followed directly by the instructions.
            text_ = text_of(s_.vars, kModelCode) +
                    "\nThe temperature must read 50 degrees C for proper calibration.\nClick CALIBRATE to "
                    "proceed "
                    "with calibration.";
            break;
        case Panel::max_current:
            title_ = "PRODUCTION TP - MAXIMUM CURRENT";
            text_ = strformat("Valve coil current limit: %d", value_of(s_.vars, kCoilCurrent));
            break;
        case Panel::cam_calibration:
            title_ = s_.dialog.title();
            text_ = s_.dialog.text();
            break;
        case Panel::test_page:
            title_ = "PRODUCTION TP - PUMP TEST";
            text_ =
                "Follow the test procedure to record flow. If Digital control is required,\nset the "
                "Displacement "
                "Command Type to Digital \nand use the Displacement Command setting to adjust "
                "displacement.\nClick "
                "NEXT to go to the next screen.";
            break;
        case Panel::specification:
            title_ = "PRODUCTION TP - SPECIFICATION";
            text_ = text_of(s_.vars, kModelCode);
            break;
        case Panel::none:
            title_.clear();
            text_.clear();
            break;
    }
}

std::vector<ProductionTest::Button> ProductionTest::buttons() const {
    using B = Button;
    switch (panel_) {
        case Panel::mode_selection:
            return {B::begin, B::update_defaults, B::calibrate, B::test, B::specification, B::exit};
        case Panel::model_code:
            return {B::set, B::cancel};
        case Panel::calibration_page:
            return {B::calibrate, B::next, B::cancel};
        case Panel::max_current:
            return {B::close};
        case Panel::cam_calibration:
            return {B::action, B::cancel};
        case Panel::test_page:
            return {B::next, B::cancel};
        case Panel::specification:
            return {B::test, B::finish, B::cancel};
        case Panel::none:
            break;
    }
    return {};
}

std::string ProductionTest::label(Button b) const {
    switch (b) {
        case Button::begin:
            return "BEGIN";
        case Button::update_defaults:
            return "UPDATE DEFAULTS";
        case Button::calibrate:
            return "CALIBRATE";
        case Button::test:
            return "TEST";
        case Button::specification:
            return "SPECIFICATION";
        case Button::exit:
            return "EXIT";
        case Button::set:
            return "SET";
        case Button::cancel:
            return "CANCEL";
        case Button::next:
            return "NEXT";
        case Button::finish:
            return "FINISH";
        case Button::close:
            return "CLOSE";
        case Button::action:
            // Taken from the dialog each time it is asked for, not fixed.
            return s_.dialog.action_label();
    }
    return "";
}

bool ProductionTest::press(Button b) {
    // A button the current panel does not offer is refused before anything runs.
    const std::vector<Button> offered = buttons();
    if (std::find(offered.begin(), offered.end(), b) == offered.end()) return false;
    switch (panel_) {
        case Panel::mode_selection:
            if (b == Button::begin) begin();
            if (b == Button::update_defaults) update_defaults();
            if (b == Button::calibrate) show(Panel::calibration_page);
            if (b == Button::test) show(Panel::test_page);
            if (b == Button::specification) show_specification(false);
            if (b == Button::exit) s_.flags.end_program(0);
            break;
        case Panel::model_code:
            if (b == Button::set) set_model();
            // OK keeps the model code panel for another try; any other answer drops back to the
            // mode selection at step 0.
            if (b == Button::cancel &&
                s_.ui.confirm(kCancelTitle,
                              "\nPUMP HAS NOT BE INTIALIZED!\n\nPress OK to continue pump model code setup",
                              2) != 1) {
                step_ = 0;
                show(Panel::mode_selection);
            }
            break;
        case Panel::calibration_page:
            if (b == Button::calibrate) calibrate();
            if (b == Button::next) show_specification(true);
            if (b == Button::cancel) cancel_to_mode_selection();
            break;
        case Panel::max_current:
            // CLOSE is this panel's only button, and leaving the coil current view continues into
            // the cam calibration.
            open_cam_calibration();
            break;
        case Panel::cam_calibration:
            if (b == Button::cancel) {
                s_.dialog.cancel();
                calibration_done(false);
            } else if (s_.dialog.press_action() == AnalogCalibration::Result::completed) {
                calibration_done(true);
            } else {
                show(Panel::cam_calibration);
            }
            break;
        case Panel::test_page:
            if (b == Button::next) show_specification(true);
            if (b == Button::cancel) cancel_to_mode_selection();
            break;
        case Panel::specification:
            if (b == Button::test) show(Panel::test_page);
            if (b == Button::finish) finish();
            if (b == Button::cancel) cancel_to_mode_selection();
            break;
        case Panel::none:
            break;
    }
    return true;
}

// OK means return to the test: the current panel stays and the result is false. Any other answer
// abandons the test to the mode selection.
bool ProductionTest::cancel_to_mode_selection() {
    if (s_.ui.confirm(kCancelTitle, kTestNotComplete, 2) == 1) return false;
    step_ = 0;
    show(Panel::mode_selection);
    return true;
}

void ProductionTest::begin() {
    // Retries the connection only while no port is open; CANCEL leaves the mode selection
    // unchanged at step 0.
    while (s_.link.comport == 0 && s_.connection.open_and_connect32() != 1) {
        if (s_.ui.confirm(
                "PUMP MODEL CODE",
                "\nPUMP WAS NOT FOUND\nMake sure pump is connected to the comport\n\nSelect OK to connect, "
                "CANCEL to return\n",
                2) != 1)
            return;
    }
    // A connect reported as 1 without a port still ends here, so step 1 starts only with a port.
    if (s_.link.comport == 0) return;
    step_ = 1;
    model_code_step();
}

void ProductionTest::model_code_step() {
    const std::string stored = text_of(s_.vars, kModelCode);
    const ModelCodeCheck check = pump_model_code_valid(stored);
    // A valid code already in the pump needs an OK before it can be replaced, and a CANCEL leaves
    // the mode selection with step_ already 1; an invalid code goes straight to the panel.
    if (check.valid &&
        s_.ui.confirm("PUMP MODEL CODE",
                      check.size_text + "\n" + check.control_text + "\nValid model code found in pump: \n" +
                          stored + "\n\nTo continue, select 'OK'\n",
                      2) != 1)
        return;
    // The build date field starts as today's date, not the one stored in the pump.
    entry = ModelEntry{stored, text_of(s_.vars, kPumpSerialNumber), text_of(s_.vars, kAssemblyNumber),
                       s_.clock.get_date_now()};
    // Cleared here; calibration_done applies the default commands only while this flag is true,
    // and default_commands clears it again.
    s_.configurator.new_pump_from_model = false;
    show(Panel::model_code);
}

void ProductionTest::set_model() {
    // Every failure before the configuration (invalid code, no OK, configuration refused) keeps
    // the model code panel up for another SET.
    if (!pump_model_code_valid(entry.code).valid) return;
    if (s_.ui.confirm("SET MODEL CODE", "\n\n\nPress OK to intialize pump with entered data", 2) != 1) return;
    if (!s_.configurator.init_pump_from_model(entry)) return;
    s_.display.update_variable_controls(kModelCode);
    for (int n = kFirstMask; n <= kLastMask; ++n) {
        s_.tx.set_variable_int(n, 0);
        s_.clock.delay(kMaskPause);
    }
    s_.tx.set_variable_int(kCommandSource, 0);
    s_.tx.set_variable_int(kPressureCommandSource, 0);
    s_.display.update_all_variable_controls();
    show(Panel::calibration_page);
    s_.tx.read_pump_variable(kMinDisplacementCounts);
    s_.tx.read_pump_variable(kMaxDisplacementCounts);
    // With an over-centre value of 0, or none in the table, the person is asked to start the pump
    // before calibrating.
    if (value_of(s_.vars, kOverCenter) == 0)
        s_.ui.confirm("PRODUCTION TEST", "\n\nTURN ON THE PUMP NOW\n\nWHEN PUMP IS RUNNING, PRESS OK", 1);
}

void ProductionTest::calibrate() {
    if (s_.link.comport == 0) {
        s_.msg.show_timed_message("PUMP IS OFFLINE", 2);
        return;
    }
    // Kept before the dialog changes the control mode, so calibration_done and default_commands
    // can write it back.
    remembered_mode_ = value_of(s_.vars, kControlMode);
    int current = 0;
    // The coil current panel comes first only in the production test and only when the read
    // returns above 0; its CLOSE then opens the cam calibration.
    if (s_.flags.production_test_mode && s_.tx.read_pump_setting(kCoilCurrent, current) > 0) {
        show(Panel::max_current);
        return;
    }
    open_cam_calibration();
}

void ProductionTest::open_cam_calibration() {
    s_.dialog.open(AnalogCalibration::kCamPosition);
    show(Panel::cam_calibration);
}

void ProductionTest::calibration_done(bool completed) {
    // The dialog's BEGIN put the controller in the cam calibration mode, which is no operating mode.
    const bool left_in_calibration_mode = s_.dialog.state() >= 1;
    // For a pump just configured from its model code, a completed calibration sets the default
    // commands, which restore the remembered mode, and raises the vbias tune request.
    if (completed && s_.configurator.new_pump_from_model) {
        default_commands();
        show(Panel::test_page);
        vbias_tune_wanted.raise();
        return;
    }
    // Otherwise the remembered mode is written back only if the dialog got past its first state; a
    // cancel returns to the calibration page.
    if (left_in_calibration_mode) s_.tx.set_variable_int(kControlMode, remembered_mode_);
    show(completed ? Panel::test_page : Panel::calibration_page);
}

void ProductionTest::default_commands() {
    const char* title = "Setting default command values...";
    s_.msg.show_progress_popup(title, 1);
    // Written in a fixed order: coil current and the remembered control mode, then, after a pause,
    // the command source and the displacement command.
    s_.tx.set_variable_int(kCoilCurrent, 37500);
    s_.tx.set_variable_int(kControlMode, remembered_mode_);
    s_.clock.delay(0.5);
    s_.tx.set_variable_int(kCommandSource, 0);
    // The command goes out as the counts that 50.0 comes to in the table's current unit; if the
    // variable is missing, nothing is written.
    if (const Variable* v41 = s_.vars.find(kDisplacementCommand))
        s_.tx.set_variable_int(kDisplacementCommand,
                               counts_for_engineering(s_.vars, *v41, 50.0, unit_index(s_.vars)));
    s_.display.update_variable_controls(kDisplacementCommand);
    // As if the command had been entered on the main panel: shown on the engineer panel, the
    // access limits applied (the value is the one just written, so nothing more goes out).
    s_.adjust.adjust_variable(kDisplacementCommand, value_of(s_.vars, kDisplacementCommand), ControlRef{});
    s_.msg.update_progress_popup(title, 50);
    s_.clock.delay(0.5);
    s_.msg.update_progress_popup(title, 100);
    s_.clock.delay(1.0);
    s_.msg.hide_progress_popup();
    s_.access.limit_access();
    s_.display.update_all_variable_controls();
    // Cleared so that a later calibration of the same pump takes the plain path in
    // calibration_done.
    s_.configurator.new_pump_from_model = false;
    s_.tx.read_pump_variable(kDisplacementGain);
}

void ProductionTest::show_specification(bool with_overcenter) {
    // The page shows what was read now, not what the controls last showed.
    auto refresh = [this](int n) {
        s_.tx.read_pump_variable(n);
        s_.display.update_variable_controls(n);
    };
    for (int n : {kMaxPressure, kMaxDisplacement, kMarginPressure, kFailSafeDisplacement, kPressureRiseRate})
        refresh(n);
    // Only the calls from the calibration and test pages ask for the over-centre value;
    // SPECIFICATION on the mode selection does not.
    if (with_overcenter) refresh(kOverCenter);
    // Recorded for finish, which derives masks 282 and 283 from this mode rather than from the
    // mode it writes itself.
    mode_on_specification_ = value_of(s_.vars, kControlMode);
    show(Panel::specification);
}

void ProductionTest::finish() {
    if (s_.ui.confirm("OK BUTTON PRESSED",
                      "\n\nIf test is completed, press OK to save settings to file\n\nPress CANCEL to return",
                      2) != 1)
        return;
    // E.g. a mode of 2 read on the specification panel writes 0 to 282 and 2 to 283 below,
    // whatever control mode the model code then sets.
    const int m = mode_on_specification_;
    const char* title = "Updating default variables...";
    s_.msg.show_progress_popup(title, 1);
    // The writes run in order: read command 423, the pressure command and its source, the control
    // mode from the model code, then set_kikp_from_pump_size and set_Qcmd_from_model_code, and
    // last the two masks.
    s_.tx.send_read_command(kMasksFromControlMode);
    s_.tx.set_variable_int(kPressureCommand, 2717);
    s_.tx.set_variable_int(kPressureCommandSource, 0);
    s_.msg.update_progress_popup(title, 20);
    s_.clock.delay(0.5);
    s_.tx.set_variable_int(kControlMode,
                           valid_control_mode_from_model_code(control_mode_from_model_number(s_.vars)));
    s_.msg.update_progress_popup(title, 40);
    s_.msg.update_progress_popup(title, 60);
    set_kikp_from_pump_size(s_.tx, s_.vars, 0);
    s_.msg.update_progress_popup(title, 80);
    set_Qcmd_from_model_code(s_.tx, s_.vars, s_.clock);
    s_.clock.delay(0.5);
    // Each mask write is followed by a pause, a control update and another pause.
    for (auto [number, value] : {std::pair{282, mask282_for_mode(m)}, std::pair{283, mask283_for_mode(m)}}) {
        s_.tx.set_variable_int(number, value);
        s_.clock.delay(kMaskPause);
        s_.display.update_variable_controls(number);
        s_.clock.delay(kMaskPause);
    }
    s_.msg.update_progress_popup(title, 100);
    s_.clock.delay(1.0);
    s_.msg.hide_progress_popup();
    // Stored in the controller before the file is asked for, so a refused file leaves the
    // controller written but the count and file name unchanged.
    s_.tx.save_to_novram();
    s_.msg.show_timed_message("Final step - Save settings to a file", 3);
    // The specification panel stays shown, so a later FINISH repeats every write before asking for
    // the file again.
    if (!save_final_settings_file(s_.settings, s_.ui)) {
        // Without its file the pump is not finished: the specification panel stays for another finish.
        s_.ui.message_box(
            "PRODUCTION TEST NOT COMPLETED",
            "The settings are stored in the controller but no settings file was written.\n\nPress "
            "FINISH to save them to a file.");
        return;
    }
    // Only a written file records its name and counts the pump.
    last_settings_file = s_.settings.pump_settings_filename;
    ++pumps_finished;
    // OK disconnects for the next pump; CANCEL stays connected and reads the variables again.
    // Either way the test returns to the mode selection at step 0.
    if (s_.ui.confirm(
            "PRODUCTION TEST COMPLETED",
            "\n\nIf testing another pump\npress OK to disconnect program from pump\n\nPress CANCEL to "
            "return with pump connected",
            2) == 1) {
        s_.connection.disconnect_from_pump();
        s_.msg.show_timed_message("Disconnected from pump\nInstall next pump and press BEGIN", 5);
    } else {
        s_.tx.read_pump_variables(1);
    }
    step_ = 0;
    show(Panel::mode_selection);
}

// Fetches each default variable from default_settings_file in list order and reports progress as
// (i + 1) * 100 / count: with 106 numbers, the 53rd gives 50 and the last gives 100.
void ProductionTest::update_defaults() {
    const std::vector<int>& list = default_variables();
    const int count = static_cast<int>(list.size());
    s_.msg.show_progress_popup("Updating default variables...", 1);
    for (int i = 0; i < count; ++i) {
        const int n = list[i];
        const int value = s_.settings.get_pump_parameter(default_settings_file, n, true);
        const Variable* v = s_.vars.find(n);
        s_.msg.update_progress_popup(
            strformat("Updating default variable %d=%d\n%s", n, value, v ? v->name.c_str() : ""),
            (i + 1) * 100 / count);
    }
    s_.display.update_all_variable_controls();
    s_.msg.final_progress_popup("Updating default variables...Complete", 2);
}

}  // namespace zarn
