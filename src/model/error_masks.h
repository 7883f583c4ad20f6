#pragma once

// The model panel's error mask buttons: masks as the control mode wants them, or error detection off.
namespace zarn {

class Clock;
class Messages;
class SettingAdjustment;
class Transactions;
class UserInterface;
class VariableDisplay;
class VariableTable;

class ErrorMasks {
public:
    struct Services {
        VariableTable& vars;
        Transactions& tx;
        VariableDisplay& display;
        SettingAdjustment& adjust;
        Messages& msg;
        UserInterface& ui;
        Clock& clock;
    };
    explicit ErrorMasks(Services s) : s_(s) {}

    // After a yes: the controller sets its masks (281 to 286) from its control mode; they are read
    // back and shown. 1 when done, 0 on no.
    int defmask_button();
    // After a yes: every mask 0 with its limits, then the controller is made to apply them through a
    // passing control mode of 100. 1 when done, 0 on no.
    int alloff_button();
    // Reads the masks (281 to 286) and shows them, with progress.
    void read_masks();

private:
    Services s_;
};

}  // namespace zarn
