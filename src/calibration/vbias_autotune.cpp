/*
 * Runs the vbias autotune against the controller. open saves six settings and writes a test state.
 * evaluate and tick then step the bias, and close writes the saved settings back. Every controller
 * write goes through write, which gives up on a lost port and waits after it. evaluate depends on
 * countdown_ and green_time_, which tick advances, so both the gap between steps and the hold
 * window are counted in ticks; once green_time_ reaches hold_time_, evaluate closes with save by
 * itself.
 */
#include "calibration/vbias_autotune.h"

#include <cmath>

#include "runtime/text_format.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
constexpr int kBiasDirection = 28;  // 1: a higher bias gives more displacement
// The bias's related variables, which take the tuned value when it is saved.
constexpr int kRelatedBiases[] = {143, 184, 234};
constexpr int kGainA = 44;
constexpr int kGainB = 45;
// The test state: displacement control, digital command at half displacement.
constexpr int kDisplacementControl = 1;
constexpr int kDigitalCommand = 0;
constexpr int kHalfCommand = 2050;
constexpr int kHalfCommandOverCenter = 3025;
constexpr int kTestGainA = 100;
constexpr double kCloseWait = 0.3;
}  // namespace

// The port is checked both before and after the set, so a link lost during the set returns false
// and skips the wait.
bool VbiasAutotune::write(int number, int value, double wait_after) {
    if (s_.link.port_gone()) return false;
    const WriteOperation operation(s_.tx, "Vbias tune");
    s_.tx.set_variable_int(number, value);
    if (s_.link.port_gone()) return false;
    s_.clock.delay(wait_after);
    return true;
}

bool VbiasAutotune::open() {
    if (s_.link.comport == 0 || open_) return false;
    // saved_ follows kSaved's order (20, 40, 41, 44, 45, 43); close relies on 43 being the last
    // entry.
    for (size_t i = 0; i < kSaved.size(); ++i) saved_[i] = s_.vars.find(kSaved[i])->value;
    const std::string title = "Configuring controller...";
    s_.msg.show_progress_popup(title, 1);
    // When kOverCenter's variable is 1 the half command is 3025 instead of 2050.
    const int command = s_.vars.find(kOverCenter)->value == 1 ? kHalfCommandOverCenter : kHalfCommand;
    bool whole = write(kControlMode, kDisplacementControl, 1.0);
    if (whole) {
        s_.msg.update_progress_popup("", 25);
        whole = write(kGainA, kTestGainA, 1.0);
    }
    if (whole) {
        s_.msg.update_progress_popup("", 50);
        // The && chain stops at the first failed write, so the variables after it are not written.
        whole = write(kGainB, 0, 1.0) && write(kCommandSource, kDigitalCommand, 1.0) &&
                write(kDisplacementCommand, command, 0.0);
    }
    if (whole) {
        s_.msg.update_progress_popup("", 75);
        lamp_ = kLampOff;
        whole = write(kGainA, kTestGainA, 0.025);
    }
    // On any failed step the popup closes and the person sees the saved values; open_ stays false,
    // so a later close returns false and restores nothing.
    if (!whole) {
        s_.msg.hide_progress_popup();
        s_.ui.message_box(
            "VBIAS AUTOTUNE",
            strformat("The link to the controller was lost while it was set up for the tune.\n"
                      "Its settings may be left at the tune's values. Before the tune they were:\n"
                      "20=%d 40=%d 41=%d 44=%d 45=%d 43=%d",
                      saved_[0], saved_[1], saved_[2], saved_[3], saved_[4], saved_[5]));
        return false;
    }
    read_gains();
    for (int n : {kControlMode, kCommandSource, kDisplacementCommand, kGainA, kGainB})
        s_.display.update_variable_controls(n);
    s_.msg.final_progress_popup(title + "Complete", 1);
    open_ = true;
    tuned_ = false;
    // reset_evaluation takes last_bias_ from the table's 43, which is the starting bias a caller
    // can print.
    reset_evaluation();
    return true;
}

std::pair<int, int> VbiasAutotune::read_gains() {
    s_.tx.read_pump_variable(kGainA);
    s_.tx.read_pump_variable(kGainB);
    return {s_.vars.find(kGainA)->value, s_.vars.find(kGainB)->value};
}

void VbiasAutotune::reset_evaluation() {
    countdown_ = 0;
    green_count_ = 0;
    green_time_ = 0;
    lamp_ = kLampOff;
    last_bias_ = s_.vars.find(kVbiasDisplacement)->value;
    bias_steps_ = 0;
    status_.clear();
    changed.raise();
}

void VbiasAutotune::start() {
    if (!open_) return;
    tuning_ = true;
    changed.raise();
}

void VbiasAutotune::tick() {
    if (!open_ || !tuning_) return;
    if (countdown_ > 0) --countdown_;
    // green_time_ counts ticks while green_count_ is above zero; one evaluate outside 2 % zeroes
    // green_count_, and the next tick then zeroes green_time_.
    green_time_ = green_count_ > 0 ? green_time_ + 1 : 0;
    changed.raise();
}

void VbiasAutotune::evaluate(double measured_percent) {
    if (!open_) return;
    measured_ = measured_percent;
    if (!tuning_) {
        status_.clear();
        lamp_ = kLampOff;
        changed.raise();
        return;
    }
    // Measured 47.0 gives diff_ 3.0: a is 3, under 5 but not under 2, so the lamp is kLampWithin5
    // and green_count_ goes back to 0.
    diff_ = kTarget - measured_percent;
    const double a = std::fabs(diff_);
    if (a < 2.0) {
        lamp_ = kLampWithin2;
        ++green_count_;
    } else {
        lamp_ = a < 5.0 ? kLampWithin5 : kLampOff5;
        green_count_ = 0;
    }
    // While counting down, only the status text changes; the bias is left alone.
    if (countdown_ > 0) {
        status_ = strformat("Waiting...%d  Vbias Diff = %f", countdown_, diff_);
    } else if (green_time_ < hold_time_) {
        Variable& bias = *s_.vars.find(kVbiasDisplacement);
        last_bias_ = bias.value;
        // Within 1 % no step is made, but the countdown still restarts. With diff_ 3.0, variable
        // 28 at 1 and bias 1000, the next bias is 1100; with 28 at any other value it is 900.
        if (a > 1.0) {
            int step = diff_ < -1.0 ? -kBiasStep : kBiasStep;
            if (s_.vars.find(kBiasDirection)->value != 1) step = -step;
            const int next = bias.value + step;
            status_ = strformat("Setting Vbias to %d...", next);
            s_.tx.set_variable_int(kVbiasDisplacement, next);
            last_bias_ = next;
            ++bias_steps_;
        }
        // With interval_ 0 the countdown stays at 0, so the next evaluate may step again.
        countdown_ = interval_;
    } else {
        countdown_ = 0;
        green_count_ = 0;
        green_time_ = 0;
        tuned_ = true;
        s_.msg.show_timed_message("Vbias Auto Tuning Complete", 2);
        // close clears open_ and tuning_ and raises changed itself, so this path returns without
        // raising it again.
        close(true);
        return;
    }
    changed.raise();
}

bool VbiasAutotune::close(bool save) {
    if (!open_) return false;
    // The flags are cleared first, so a second close returns false at once.
    tuning_ = false;
    open_ = false;
    lamp_ = kLampOff;
    const std::string title = "Configuring controller...";
    s_.msg.show_progress_popup(title, 1);
    const int tuned_value = s_.vars.find(kVbiasDisplacement)->value;
    std::string not_restored;
    // Every write is tried, so a link that comes back half way still gets what it can.
    const auto put = [&](int number, int value, double wait_after) {
        if (!write(number, value, wait_after)) not_restored += strformat(" %d=%d", number, value);
    };
    // i + 1 < size leaves out the last saved entry, 43, which the branch below writes as either
    // the tuned value or the saved one.
    for (size_t i = 0; i + 1 < kSaved.size(); ++i) put(kSaved[i], saved_[i], kCloseWait);
    if (save) {
        put(kVbiasDisplacement, tuned_value, kCloseWait);
        // Only the last related variable, 234, waits kCloseWait after its write.
        for (int n : kRelatedBiases) put(n, tuned_value, n == kRelatedBiases[2] ? kCloseWait : 0.0);
    } else {
        put(kVbiasDisplacement, saved_[5], 0.0);
    }
    for (int n : {kControlMode, kCommandSource, kDisplacementCommand, kVbiasDisplacement, kGainA, kGainB, 143,
                  184, 234})
        s_.display.update_variable_controls(n);
    // Any write that failed stops here, before setttings_changed and the completion popup.
    if (!not_restored.empty()) {
        s_.msg.hide_progress_popup();
        s_.ui.message_box("VBIAS AUTOTUNE",
                          "The link to the controller was lost while its settings were "
                          "restored.\nThese did not reach it:" +
                              not_restored);
        changed.raise();
        return false;
    }
    if (save) s_.tx.setttings_changed = 1;
    s_.msg.final_progress_popup(title + "Complete", 1);
    changed.raise();
    return true;
}

bool VbiasAutotune::set_interval(int seconds) {
    if (seconds < 0 || seconds > kMaxInterval) return false;
    interval_ = seconds;
    timing_changed.raise();
    return true;
}

bool VbiasAutotune::set_hold_time(int seconds) {
    if (seconds < 0 || seconds > kMaxHoldTime) return false;
    hold_time_ = seconds;
    timing_changed.raise();
    return true;
}

// Unlike the setters, there is no range check and timing_changed is not raised.
void VbiasAutotune::load_timing(int interval, int hold_time) {
    interval_ = interval;
    hold_time_ = hold_time;
    changed.raise();
}

}  // namespace zarn
