#pragma once

#include <string>

#include "calibration/ramp_times.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The controller's ramp times in seconds: the analog up and down ramps (92 + 95 / 100,
// 94 + 96 / 100) and the four digital ramp times (301 to 308, whole + thousandths), their
// entry, the digital ramps' calibration and reset, and what is learnt of the controller after
// every full read (whether it knows the analog fraction, whether it has current limits).
class Ramps {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        VariableTable& vars;
        VariableDisplay& display;
        ProgramFlags& flags;
        UserInterface& ui;
        Clock& clock;
        Messages& msg;
    };
    explicit Ramps(Services s) : s_(s) {}

    enum AnalogRamp { kAnalogUp, kAnalogDown };
    enum DigitalRamp { kUpTime, kDwell1Time, kDownTime, kDwell2Time };
    static constexpr DigitalRamp kDigitalRamps[] = {kUpTime, kDwell1Time, kDownTime, kDwell2Time};

    // --- after every full read of the controller's settings
    // use_ramp_fraction: the controller answers a read of 95 (asked twice at most).
    void check_rampcmd();
    // The analog ramp fields' decimals and limit text follow use_ramp_fraction.
    int analog_precision() const { return use_ramp_fraction ? 2 : 0; }
    std::string analog_limit_text() const;
    // current_limits_available: the controller answers a read of 87 (asked twice at most).
    void init_iminmax_controls();
    void after_full_read();

    int use_ramp_fraction = 0;
    bool current_limits_available = true;

    // --- analog ramps
    double analog_seconds(AnalogRamp ramp) const;
    // Writes what changed of the two parts (the fraction first, and only with
    // use_ramp_fraction) and returns the report of both steps.
    std::string set_analog_ramp(AnalogRamp ramp, double seconds);

    // --- digital ramps
    static const char* digital_name(DigitalRamp ramp);
    double digital_seconds(DigitalRamp ramp) const;
    // "cmd 301,val=2, cmd 302, val=505" for the time entered.
    static std::string digital_pair_text(DigitalRamp ramp, double seconds);
    // Writes both parts; false (nothing sent, the person told for 3 s) when the time and its
    // partner's would exceed 60 s, or while a long procedure holds the input.
    bool set_digital_ramp(DigitalRamp ramp, double seconds);
    // Reads 301 to 310 and refreshes their controls.
    void read_digital_ramp_values();
    // The controller calibrates its digital ramps on reads of 311 to 314. With `prompt_and_store`
    // (the panel's OK) the person is reminded of pin 10 first and the settings are stored after.
    void calibrate_digital_ramps(bool prompt_and_store);
    // After the question, every digital time back to 10 s: 1 done, 0 cancelled.
    int reset_digital_ramps();

private:
    static int whole_variable(DigitalRamp ramp) { return 301 + 2 * static_cast<int>(ramp); }
    static DigitalRamp partner(DigitalRamp ramp);
    bool port_open() const { return s_.link.comport != 0; }
    // A read answered whole (asked twice at most).
    bool answers(int number);

    Services s_;
};

}  // namespace zarn
