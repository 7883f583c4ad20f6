#pragma once

#include <array>
#include <string>

#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The bias (variable 43) tuned so that a pump commanded to half displacement runs at 50 %:
// the controller is put in a test state, the measured displacement is judged after every
// live pass, and the bias is stepped by 100 counts at each interval until the displacement
// has stayed within 2 % of 50 % for the hold time. Closing restores the controller's
// settings and, when saving, copies the tuned bias into its related variables.
//
// Panel closed -> open (test state, not tuning) -> tuning (start) -> complete (closes with
// save) or stopped (save, do not save, exit: closes).
class VbiasAutotune {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        VariableTable& vars;
        VariableDisplay& display;
        UserInterface& ui;
        Clock& clock;
        Messages& msg;
    };
    explicit VbiasAutotune(Services s) : s_(s) {}

    static constexpr double kTarget = 50.0;
    static constexpr int kBiasStep = 100;
    // The lamps: 0 off, 1 within 2 %, 2 within 5 %, 3 further off.
    enum Lamp { kLampOff, kLampWithin2, kLampWithin5, kLampOff5 };
    // The ranges the options file keeps the two times in.
    static constexpr int kMaxInterval = 10;
    static constexpr int kMaxHoldTime = 60;

    // Puts the controller in the test state; false (nothing left changed that the person is
    // not told of) without a port or when the link went away on the way.
    bool open();
    // Start: tuning runs from the next live pass.
    void start();
    // Judges one live pass's measured displacement (the main loop calls it after every pass).
    void evaluate(double measured_percent);
    // The one-second tick: the countdown to the next step and the time within 2 %.
    void tick();
    // Save, do not save, exit, or completion: tuning stops and the controller's settings come
    // back; with `save` the tuned bias is written to 43, 143, 184 and 234, without it 43 gets
    // its value from before. False when the link went away on the way (the person is told
    // which settings did not reach the controller).
    bool close(bool save);

    // The panel's two fields; false (nothing changed) outside 0..kMaxInterval, 0..kMaxHoldTime.
    bool set_interval(int seconds);
    bool set_hold_time(int seconds);
    // Taken from the options file when it is read: no notice.
    void load_timing(int interval, int hold_time);

    bool is_open() const { return open_; }
    bool tuning() const { return tuning_; }
    bool tuned() const { return tuned_; }
    int interval() const { return interval_; }
    int hold_time() const { return hold_time_; }
    int countdown() const { return countdown_; }
    int green_count() const { return green_count_; }
    int green_time() const { return green_time_; }
    Lamp lamp() const { return lamp_; }
    double measured() const { return measured_; }
    double diff() const { return diff_; }
    int last_bias() const { return last_bias_; }
    int bias_steps() const { return bias_steps_; }
    const std::string& status() const { return status_; }
    // Variables 44 and 45 read again (the gains button).
    std::pair<int, int> read_gains();

    // Something shown changed: after an evaluation, a tick, opening and closing.
    EventList<> changed;
    // The person changed the interval or the hold time: the options file keeps them.
    EventList<> timing_changed;

private:
    void reset_evaluation();
    // A write that reached the controller; false once the link went away.
    bool write(int number, int value, double wait_after);

    Services s_;
    bool open_ = false;
    bool tuning_ = false;
    bool tuned_ = false;
    int interval_ = 5;
    int hold_time_ = 12;
    int countdown_ = 0;
    int green_count_ = 0;
    int green_time_ = 0;
    Lamp lamp_ = kLampOff;
    double measured_ = 0.0;
    double diff_ = 0.0;
    int last_bias_ = 0;
    int bias_steps_ = 0;
    std::string status_;
    // 20, 40, 41, 44, 45 and 43 as they were before the tune.
    static constexpr std::array<int, 6> kSaved = {20, 40, 41, 44, 45, 43};
    std::array<int, 6> saved_{};
};

}  // namespace zarn
