#pragma once

#include "link/transactions.h"
#include "runtime/clock.h"
#include "ui/messages.h"

namespace zarn {

// The write of the displacement feedback calibration (variables 53 and 54):
// the controller is held in calibration state while both values go in.
class CamCalibration {
public:
    CamCalibration(Transactions& tx, Clock& clock, Messages& messages)
        : tx_(tx), clock_(clock), msg_(messages) {}

    // progress_mode: 0 no popup, 1 "Setting calibration variables...", 2 "Adjusting Cmd 53 for CW-CCW...".
    void set_cmd_53_54(int value53, int value54, int progress_mode, double wait = 0.2);

    // Set from the command line: the calibration shows what it writes to 53 and 54.
    int debug_cmd_53_54 = 0;

private:
    Transactions& tx_;
    Clock& clock_;
    Messages& msg_;
};

}  // namespace zarn
