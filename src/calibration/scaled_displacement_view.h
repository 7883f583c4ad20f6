#pragma once

#include <string>

#include "calibration/cam_calibration.h"
#include "calibration/pump_configuration.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/event_list.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// What the scaled-displacement view shows for a scaled minimum count s against the minimum
// feedback count m: the share of the stroke cut off, and the command range left.
struct ScaledDisplay {
    double percent = 0.0;  // 100 - s / m x 100
    double low_end = 0.0;  // (-100 over-center, else 0) - percent
    std::string range_text;
    std::string entry_text;
};
ScaledDisplay scaled_display(int scaled53, int field53, bool over_center, double eng_max);

// The scaled-displacement view of the cam calibration: the feedback counts edited with the
// pump running, and a scaled minimum count that narrows the displacement command's span while
// the view is open (the commands of the quick settings follow `VariableTable::disp_cal`).
class ScaledDisplacementView {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        VariableTable& vars;
        VariableDisplay& display;
        CamCalibration& calibration;
        UserInterface& ui;
        Messages& msg;
    };
    explicit ScaledDisplacementView(Services s) : s_(s) {}

    static constexpr int kMaxCounts = 4000;

    // False without a port. Reads 53 and 54 into the fields.
    bool open();
    // The view closed: the scaled count is kept for the next opening.
    void close();
    bool is_open() const { return s_.vars.disp_cal.user_disp_cal_mode != 0; }

    // 53 or 54 edited: both in 0..4000, else the field gets the controller's value back (false).
    bool edit_counts(int field53, int field54, bool edited_min);
    // The scaled count edited: within 0..4000, else the previous value stays (false). Written
    // as 53 while the scaled switch is on; a write that fails leaves the scaled switch off.
    bool edit_scaled(int scaled);
    // The scaled switch; it stays off when the scaled count is not below 53, the person says no
    // or the counts did not reach the controller.
    bool switch_scaled(bool on, double eng_max);

    int field53() const { return field53_; }
    int field54() const { return field54_; }
    int scaled53() const { return s_.vars.disp_cal.last_cmd53_s; }
    bool scaled_on() const { return s_.vars.disp_cal.adjust; }
    // The close button and the user calibration are held off while the scaled calibration is on.
    bool may_close() const { return !scaled_on(); }

    // The displacement command's controls are to follow a new scaled calibration: the pump
    // data definition 601 loaded again and variable 41 refreshed.
    EventList<> command_scale_changed;

private:
    bool write(int value53, int value54, const char* done);
    // A write that did not reach the controller whole: the scaled calibration is left off and the
    // person told.
    void leave_scaled_off();

    Services s_;
    int field53_ = 0;
    int field54_ = 0;
};

}  // namespace zarn
