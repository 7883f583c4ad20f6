#pragma once

#include <string>

// Bringing the controller's control mode (variable 20) back to the one its model code selects.
namespace zarn {

class Access;
class CamPosition;
class Messages;
class Transactions;
class UserInterface;
class VariableDisplay;
class VariableTable;

class ControlModeReset {
public:
    struct Services {
        VariableTable& vars;
        Transactions& tx;
        VariableDisplay& display;
        Access& access;
        CamPosition& cam_position;
        Messages& msg;
        UserInterface& ui;
    };
    explicit ControlModeReset(Services s) : s_(s) {}

    // Shows the controller's mode beside the model code's and, after two OKs, resets to the latter.
    // 1 when reset, 0 when nothing was changed.
    int rstcmd20_click();
    // Writes the mode; with `full`, also the pump configuration (size, over-center, configuration
    // flag, hand, 57) the stored model code gives. Then reads everything back, stores it and reads
    // the cam counts. A stored code that is not valid gives no configuration: only the mode is written.
    void reset_control_mode(int mode, bool full);
    // At start: a controller left in the cam calibration mode (11) gets the model code's mode back.
    void check_control_mode_11();

private:
    Services s_;
};

}  // namespace zarn
