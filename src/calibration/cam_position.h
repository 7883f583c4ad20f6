#pragma once

#include <string>

#include "calibration/cam_calibration.h"
#include "calibration/pump_configuration.h"
#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The cam position calibration a person runs: the defaults, the digital calibration panel's
// fields and steps, the minimum-position adjustment and the user calibration from measured
// voltages. Every write of 53 and 54 goes through CamCalibration. The panels show what is
// kept here and call these operations; nothing here needs a screen.
class CamPosition {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        VariableTable& vars;
        VariableDisplay& display;
        Connection& connection;
        CamCalibration& calibration;
        UserInterface& ui;
        Clock& clock;
        Messages& msg;
    };
    explicit CamPosition(Services s) : s_(s) {}

    bool port_open() const { return s_.link.comport != 0; }
    // The configuration of variables 27 and 29 as the table holds them.
    PumpConfiguration configuration() const;
    CamCounts current() const;

    // Reads 53 and 54 and refreshes their controls; with `show`, shows them under "Var 53,54".
    CamCounts read_53_54_update(bool show);

    // Writes the defaults of the configuration in 27 and 29 (zarnctl's cal-defaults): no
    // question. False without a port or when the write did not reach the controller.
    bool write_configuration_defaults();

    // The model panel's reset: the defaults of that pump model, asked twice, then written and
    // stored. 1 written, 0 nothing to change, -1 cancelled or failed.
    int reset_to_model_defaults(const std::string& pump_size, bool over_center, bool ccw);

    // --- the digital calibration panel
    // Reads 53 and 54 for the panel; false (nothing read) without a port.
    bool open_digital_calibration();
    // The two fields committed: both written.
    bool commit_fields(int value53, int value54);
    // The step buttons. A step outside 1 to 100 does nothing (0); otherwise 53 moves by it
    // (down for kStepDown, up for kStepUp; the other way round on an over-center pump), 54 is
    // written unchanged, and both are read back (1; -1 when the write failed).
    enum StepButton { kStepDown, kStepUp };
    int tweak(StepButton button, int step);
    // The panel closed: 53 and 54 read again.
    void close_digital_calibration() { read_53_54_update(false); }

    // --- the minimum-position adjustment
    struct MinimumAdjustment {
        CamCounts start;
        CamCounts current;
        // The step shown: 50, or -50 for a CCW standard pump.
        int shown_step = 0;
        std::string status;
        bool open = false;
    };
    static constexpr int kMinimumStep = 50;
    static constexpr int kMinimumReach = 100;
    // False, after the message for a CCW over-center pump, or without a port.
    bool open_minimum_adjustment();
    // One step of 53 toward the pump's minimum: 1 written, 0 refused at the limit, -1 failed.
    int adjust_minimum();
    // Back to the values from the opening, after a question: 1 written, 0 nothing, -1 failed.
    int reset_minimum();
    void close_minimum_adjustment();
    const MinimumAdjustment& minimum() const { return minimum_; }

    // --- the user displacement calibration from voltages measured at pin 9
    // The checks and the question before the voltages are asked: true to go on.
    bool begin_user_calibration();
    // The voltage entry's OK: false, after the message, for values that cannot be right.
    bool voltages_accepted(double pin9, double offset);
    // Writes the counts of the measured voltages and reads them back; false when the write failed.
    bool apply_user_calibration(double pin9, double offset);

private:
    bool write_pair(CamCounts counts, double wait);

    Services s_;
    MinimumAdjustment minimum_;
};

}  // namespace zarn
