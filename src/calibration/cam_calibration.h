#pragma once

#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "ui/user_interface.h"

namespace zarn {

// The write of the displacement feedback calibration (variables 53 and 54):
// the controller is held in calibration state while both values go in.
class CamCalibration {
public:
    CamCalibration(SerialLink& link, Transactions& tx, UserInterface& ui, Clock& clock, Messages& messages)
        : link_(link), tx_(tx), ui_(ui), clock_(clock), msg_(messages) {}

    // progress_mode: 0 no popup, 1 "Setting calibration variables...", 2 "Adjusting Cmd 53 for CW-CCW...".
    // Without a port only the variable table takes the values. False when the link went away on
    // the way: the person is told what state the controller may be left in.
    bool set_cmd_53_54(int value53, int value54, int progress_mode, double wait = 0.2);

    // True when the port in use went away while writing: what followed did not reach the controller.
    bool link_failed() const { return link_.port_gone(); }
    // Tells the person that a calibration write did not reach the controller whole.
    void report_failed_write();

    // Set from the command line: the calibration shows what it writes to 53 and 54.
    int debug_cmd_53_54 = 0;

private:
    SerialLink& link_;
    Transactions& tx_;
    UserInterface& ui_;
    Clock& clock_;
    Messages& msg_;
};

}  // namespace zarn
