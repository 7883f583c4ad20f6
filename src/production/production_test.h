#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "production/analog_calibration.h"
#include "production/pump_configurator.h"
#include "runtime/event_list.h"

// The production test of a complete pump, as one machine that the desktop panels and a station
// script drive alike. Each panel waits for one of its buttons; questions go through the
// UserInterface.
//
//   mode selection --begin (connect; valid code found? OK)--> model code
//   model code --set (OK: configure, masks 0, 40/140 = 0; "TURN ON THE PUMP")--> calibration page
//   model code --cancel (CANCEL)--> mode selection
//   calibration page --calibrate--> [max current panel --close-->] cam calibration dialog
//   cam calibration --4 actions--> (new pump: default commands, vbias tune wanted) --> test page
//   cam calibration --cancel--> calibration page
//   calibration page, test page --next--> specification --test--> test page
//   specification --finish (OK: masks, mode, gains, store, settings file; next pump?)--> mode selection
//   calibration page, test page, specification --cancel (CANCEL)--> mode selection
//   mode selection --update defaults | calibrate | test | specification | exit-->
namespace zarn {

class Access;
class CamPosition;
class Clock;
class Connection;
class Messages;
class PumpSettings;
class SerialLink;
class SettingAdjustment;
class Transactions;
class UserInterface;
class VariableDisplay;
class VariableTable;
struct ProgramFlags;

class ProductionTest {
public:
    enum class Panel {
        none,
        mode_selection,
        model_code,
        calibration_page,
        max_current,
        cam_calibration,
        test_page,
        specification
    };
    enum class Button {
        begin,
        update_defaults,
        calibrate,
        test,
        specification,
        exit,
        set,
        cancel,
        next,
        finish,
        close,
        action
    };

    struct Services {
        VariableTable& vars;
        Transactions& tx;
        SerialLink& link;
        Connection& connection;
        VariableDisplay& display;
        Access& access;
        SettingAdjustment& adjust;
        PumpSettings& settings;
        PumpConfigurator& configurator;
        AnalogCalibration& dialog;
        ProgramFlags& flags;
        Messages& msg;
        UserInterface& ui;
        Clock& clock;
    };
    explicit ProductionTest(Services s) : s_(s) {}

    // Enters the test at the mode selection panel.
    void start();
    // Leaves it: back to the normal screens.
    void end();
    // The user mode button: leaves the test after a yes. True when left.
    bool go_to_user_mode();

    Panel panel() const { return panel_; }
    int step() const { return step_; }
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    // The buttons the panel shown waits for, and a button's label ("action": the dialog's).
    std::vector<Button> buttons() const;
    std::string label(Button b) const;

    // The model panel's fields, filled by the model code step; the panel edits them before set.
    ModelEntry entry;

    // Presses a button of the panel shown. False when the panel has no such button.
    bool press(Button b);

    // The last settings file the finish wrote, and how many pumps were finished.
    std::filesystem::path last_settings_file;
    int pumps_finished = 0;

    // The cam calibration of a new pump is done: the vbias tune is to be opened.
    EventList<> vbias_tune_wanted;

    // The variables the update-defaults button takes from the default settings file.
    static const std::vector<int>& default_variables();
    std::filesystem::path default_settings_file;

    // The error masks the finish writes (282, 283) for the control mode found on entering the
    // specification panel.
    static int mask282_for_mode(int mode);
    static int mask283_for_mode(int mode);

private:
    void show(Panel p);
    void begin();
    void model_code_step();
    void set_model();
    void calibrate();
    void open_cam_calibration();
    void calibration_done(bool completed);
    void default_commands();
    void show_specification(bool with_overcenter);
    void finish();
    bool save_settings_file(const std::string& cancelled_text);
    void update_defaults();
    bool cancel_to_mode_selection();

    Services s_;
    Panel panel_ = Panel::none;
    int step_ = 0;
    std::string title_, text_;
    int remembered_mode_ = 0;
    int mode_on_specification_ = 0;
};

}  // namespace zarn
