#pragma once

#include <optional>
#include <string>
#include <vector>

#include "production/analog_calibration.h"

// The board test of a controller circuit board, as one machine that the desktop panels and a
// station script drive alike.
//
//   selection --step n--> step n (1 to 7)
//   step n --next--> step n+1;  step 7 --next--> "END OF PCB TEST":
//        OK: 140 = 0, store, "PCB TEST COMPLETE" OK: settings file --> selection
//        CANCEL: step 7 again
//   step n --back--> step n-1;  step 1 --back--> selection
//   step n --return (CANCEL)--> selection
//   a step's own buttons (connect, mode, pots, gains, calibrations) act and stay on the step
namespace zarn {

class Access;
class Clock;
class Connection;
class Messages;
class PumpSettings;
class SerialLink;
class Transactions;
class UserInterface;
class VariableDisplay;
class VariableTable;
struct ProgramFlags;

// The three gains the step panel shows from two measured voltages; nothing when the two voltages
// are equal (there is no gain to compute).
std::optional<double> system_pressure_gain(double v1, double v2, bool zarn);
std::optional<double> load_gain(double v1, double v2);
std::optional<double> displacement_gain(double v1, double v2);

class BoardTest {
public:
    static constexpr int kMaxStep = 7;

    // The buttons of the step panel besides back, next and return.
    enum class Button {
        connect,
        set_zarn_control,
        mode_1,
        mode_2,
        mode_31,
        set_130_133,
        set_134_135,
        set_43_45_zero,
        reset_43_45,
        calibrate_displacement_command,
        calibrate_pressure_command,
        calibrate_load_sense_command,
        calibrate_torque_command,
        calibrate_cam_position
    };

    struct Services {
        VariableTable& vars;
        Transactions& tx;
        SerialLink& link;
        Connection& connection;
        VariableDisplay& display;
        Access& access;
        PumpSettings& settings;
        AnalogCalibration& dialog;
        ProgramFlags& flags;
        Messages& msg;
        UserInterface& ui;
        Clock& clock;
    };
    explicit BoardTest(Services s) : s_(s) {}

    static const char* step_title(int step);
    // The buttons a step shows.
    static const std::vector<Button>& step_buttons(int step);

    // Enters the board test at the selection panel.
    void start();
    void end();
    // While the board test runs.
    bool active() const;
    // The user mode button: leaves the test after a yes. True when left.
    bool go_to_user_mode();

    // 0: the selection panel.
    int step() const { return step_; }
    bool zarn() const { return zarn_; }
    // The four voltage fields' labels for the controller variant: pressure 1, 2, displacement 1, 2.
    std::vector<std::string> voltage_labels() const;
    // Step 1: connect is offered only without a port, the step's other buttons and next only with one.
    bool enabled(Button b) const;
    bool next_enabled() const;

    // A step button of the selection panel.
    void open_step(int step);
    void next();
    void back();
    // The return button: after a CANCEL, back to the selection panel.
    void return_to_selection();
    // The exit buttons end the program; a right click on the step panel's, at access level 5, asks
    // to leave the board test for the user mode instead.
    void exit_button(bool right_click);
    // A button of the step shown; false when the step does not show it or it is dimmed. A
    // calibration button opens the dialog, which the caller then drives.
    bool press(Button b);

private:
    void show_step(int step);
    void end_of_test();
    void connect();
    void set_zarn_control();
    void write_quietly(int number, int value);

    Services s_;
    int step_ = 0;
    bool zarn_ = false;
};

}  // namespace zarn
