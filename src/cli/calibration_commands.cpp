/*
 * Implements the calibration commands: cam count defaults and setting, a vbias autotune run, and
 * the ramp times. Each declare function binds a shared argument struct to its CLI options. It
 * pairs a check step, which only validates and returns kExitUsage, with a run step that works
 * through the System. run_vbias_tune drives VbiasAutotune itself: it pulls live passes and issues
 * one-second ticks from the clock, and when it stops early it closes the tune without saving.
 */
#include "cli/calibration_commands.h"

#include <atomic>
#include <csignal>
#include <optional>
#include <ostream>

#include "cli/link_reports.h"
#include "cli/number_options.h"
#include "runtime/text_format.h"
#include "variables/variable_numbers.h"

namespace zarn::cli {

namespace {

// An atomic flag, so the loop sees the value the signal handler sets.
std::atomic<bool> interrupted{false};
void on_interrupt(int) { interrupted = true; }

void print_counts(CommandContext& c) {
    const CamCounts now = c.system.cam_position.read_53_54_update(false);
    c.out << "53=" << now.min53 << "\n54=" << now.max54 << "\n";
}

int run_cal_defaults(CommandContext& c) {
    const PumpConfiguration config = c.system.cam_position.configuration();
    const CamCounts d = default_counts(config);
    c.out << configuration_text(config) << "\n";
    if (!c.system.cam_position.write_configuration_defaults()) {
        // default_counts supplies the numbers for this message only; the writing is done by
        // write_configuration_defaults.
        c.err << "The calibration counts " << d.min53 << " and " << d.max54 << " were not written whole\n";
        return kExitFailed;
    }
    print_counts(c);
    return kExitOk;
}

struct CalSetArgs {
    int min53 = 0;
    int max54 = 0;
};

int check_cal_set(CommandContext& c, const CalSetArgs& a) {
    // Both counts are checked against the table's limits before anything is sent; a value below
    // min_value or above max_value stops with kExitUsage.
    for (auto [number, value] :
         {std::pair{kMinDisplacementCounts, a.min53}, std::pair{kMaxDisplacementCounts, a.max54}}) {
        const Variable& v = *c.system.variables.find(number);
        if (value < v.min_value || value > v.max_value) {
            c.err << "Variable " << number << ": " << value << " is outside " << v.min_value << ".."
                  << v.max_value << "\n";
            return kExitUsage;
        }
    }
    return kExitOk;
}

int run_cal_set(CommandContext& c, const CalSetArgs& a) {
    // Because || short-circuits, report_port_gone is consulted only when set_cmd_53_54 succeeded.
    if (!c.system.calibration.set_cmd_53_54(a.min53, a.max54, 0) || report_port_gone(c)) return kExitFailed;
    c.system.tx.setttings_changed = 1;
    const CamCounts now = c.system.cam_position.read_53_54_update(false);
    c.out << "53=" << now.min53 << "\n54=" << now.max54 << "\n";
    // The counts are read back, so a value the controller changed or ignored fails the command
    // even though the write went through.
    if (now.min53 != a.min53 || now.max54 != a.max54) {
        c.err << "The controller did not take the calibration counts\n";
        return kExitFailed;
    }
    return kExitOk;
}

struct VbiasArgs {
    bool save = false;
    std::optional<int> interval;
    std::optional<int> hold;
    std::optional<double> timeout;
};

int check_vbias_tune(CommandContext& c, const VbiasArgs& a) {
    // Only options actually given are checked; an absent one keeps the tune's own time.
    if (a.interval && (*a.interval < 0 || *a.interval > VbiasAutotune::kMaxInterval)) {
        c.err << "--interval " << *a.interval << " is outside 0 to " << VbiasAutotune::kMaxInterval
              << " seconds\n";
        return kExitUsage;
    }
    if (a.hold && (*a.hold < 0 || *a.hold > VbiasAutotune::kMaxHoldTime)) {
        c.err << "--hold " << *a.hold << " is outside 0 to " << VbiasAutotune::kMaxHoldTime << " seconds\n";
        return kExitUsage;
    }
    return kExitOk;
}

const char* lamp_text(VbiasAutotune::Lamp lamp) {
    switch (lamp) {
        case VbiasAutotune::kLampWithin2:
            return "within 2 %";
        case VbiasAutotune::kLampWithin5:
            return "within 5 %";
        case VbiasAutotune::kLampOff5:
            return "5 % or more off";
        default:
            return "off";
    }
}

int run_vbias_tune(CommandContext& c, const VbiasArgs& a) {
    System& s = c.system;
    VbiasAutotune& tune = s.vbias;
    // What the tune saves and restores, and which way the bias moves the cam.
    for (int n : {20, 27, 28, 40, 41, 43, 44, 45, 143, 184, 234}) s.tx.read_pump_variable(n);
    // Options not given keep the tune's current times; load_timing raises no timing_changed.
    tune.load_timing(a.interval.value_or(tune.interval()), a.hold.value_or(tune.hold_time()));
    if (!tune.open()) {
        c.err << "The controller could not be set up for the tune\n";
        return kExitFailed;
    }
    const double start = s.clock.timer();
    c.out << strformat("vbias tune: interval %d s, hold %d s, bias %d\n", tune.interval(), tune.hold_time(),
                       tune.last_bias());
    tune.start();
    // The handlers are installed only after open succeeds and are put back after the loop,
    // whichever way it ends.
    interrupted = false;
    const auto previous_int = std::signal(SIGINT, on_interrupt);
    const auto previous_term = std::signal(SIGTERM, on_interrupt);
    double next_tick = start + 1.0;
    int shown_steps = 0, status = kExitOk;
    std::string stop_reason;
    while (tune.is_open()) {
        if (interrupted) {
            stop_reason = "stopped";
            break;
        }
        if (a.timeout && s.clock.timer() - start >= *a.timeout) {
            stop_reason = strformat("no convergence within %s s", format_real(*a.timeout, 0).c_str());
            break;
        }
        // A negative pass ends the run as a lost link.
        const int pass = s.live.live_pass();
        if (pass < 0) {
            c.err << "CONNECTION LOST: no live data\n";
            stop_reason = "link lost";
            break;
        }
        // A step line is printed only when bias_steps changes; is_open keeps it from printing
        // after completion has closed the tune.
        if (tune.bias_steps() != shown_steps && tune.is_open()) {
            shown_steps = tune.bias_steps();
            c.out << strformat("%6.1f s  step %d: bias %d  displacement %.1f %%\n", s.clock.timer() - start,
                               shown_steps, tune.last_bias(), tune.measured());
        }
        // Catches up every whole second missed: with the timer at start + 3.4 and next_tick at
        // start + 1, three ticks run back to back and next_tick ends at start + 4.
        while (s.clock.timer() >= next_tick) {
            s.live.datatimer_tick();
            tune.tick();
            next_tick += 1.0;
            // The test runs after next_tick advances, so a progress line follows the ticks made at
            // 4 s, 9 s, 14 s and so on.
            if (tune.is_open() && static_cast<int>(next_tick - start) % 5 == 0)
                c.out << strformat("%6.1f s  displacement %.1f %%  %s  within 2 %% for %d s\n",
                                   s.clock.timer() - start, tune.measured(), lamp_text(tune.lamp()),
                                   tune.green_time());
        }
    }
    std::signal(SIGINT, previous_int);
    std::signal(SIGTERM, previous_term);
    const double took = s.clock.timer() - start;
    // Every early stop restores the saved bias; the message reports variable 43 as the table holds
    // it after close(false).
    if (!stop_reason.empty()) {
        tune.close(false);
        c.err << "vbias tune " << stop_reason << " after " << format_real(took, 1) << " s and "
              << tune.bias_steps() << " bias steps; the bias is back at "
              << s.variables.find(kVbiasDisplacement)->value << "\n";
        return kExitFailed;
    }
    // A tune that closed without being marked tuned still fails the command.
    if (!tune.tuned()) return kExitFailed;
    c.out << strformat("vbias tuned: %d after %.1f s and %d bias steps\n",
                       s.variables.find(kVbiasDisplacement)->value, took, tune.bias_steps());
    // The settings are stored only after a completed tune, and only with --save.
    if (a.save) {
        s.tx.save_to_novram();
        c.out << "stored\n";
    }
    // A port lost during the run or the save turns an otherwise complete tune into a failure.
    if (report_port_gone(c)) status = kExitFailed;
    return status;
}

// The ramp names of the command line, in the order printed.
struct RampName {
    const char* name;
    bool analog;
    int which;
};
// The order of this table sets the order of the printout.
constexpr RampName kRampNames[] = {
    {"analog-up", true, Ramps::kAnalogUp}, {"analog-down", true, Ramps::kAnalogDown},
    {"up", false, Ramps::kUpTime},         {"dwell1", false, Ramps::kDwell1Time},
    {"down", false, Ramps::kDownTime},     {"dwell2", false, Ramps::kDwell2Time},
};

void print_ramps(CommandContext& c) {
    Ramps& r = c.system.ramps;
    for (const RampName& n : kRampNames) {
        if (n.analog) {
            const auto ramp = static_cast<Ramps::AnalogRamp>(n.which);
            c.out << strformat("%-12s %s s\n", n.name,
                               format_real(r.analog_seconds(ramp), r.analog_precision()).c_str());
        } else {
            c.out << strformat(
                "%-12s %s s\n", n.name,
                format_real(r.digital_seconds(static_cast<Ramps::DigitalRamp>(n.which)), 3).c_str());
        }
    }
    // Without ramp fractions, analog ramps are only held in whole seconds.
    if (!r.use_ramp_fraction) c.out << "The controller keeps whole seconds of the analog ramps\n";
}

struct RampsArgs {
    CLI::App* set = nullptr;
    std::string name;
    std::optional<double> seconds;
};

const RampName* find_ramp(const std::string& name) {
    for (const RampName& n : kRampNames)
        if (name == n.name) return &n;
    return nullptr;
}

int check_ramps(CommandContext& c, const RampsArgs& a) {
    // Printing alone needs no check; only the set subcommand names a ramp.
    if (!a.set->parsed()) return kExitOk;
    if (!find_ramp(a.name)) {
        c.err << "No ramp is called " << a.name << ": analog-up, analog-down, up, dwell1, down or dwell2\n";
        return kExitUsage;
    }
    return kExitOk;
}

int run_ramps(CommandContext& c, const RampsArgs& a) {
    Ramps& r = c.system.ramps;
    r.after_full_read();
    if (a.set->parsed()) {
        // find_ramp cannot return null here, because check_ramps already refused unknown names.
        const RampName& n = *find_ramp(a.name);
        const double seconds = *a.seconds;
        if (n.analog) {
            // Analog ramps need 0.10 to 200 s when fractions are kept, otherwise 1 to 200 s; for
            // example, 0.5 s fails without fractions.
            const double lowest = r.use_ramp_fraction ? 0.10 : 1.0;
            if (seconds < lowest || seconds > 200.0) {
                c.err << r.analog_limit_text() << "\n";
                return kExitFailed;
            }
            c.out << r.set_analog_ramp(static_cast<Ramps::AnalogRamp>(n.which), seconds) << "\n";
        } else if (!r.set_digital_ramp(static_cast<Ramps::DigitalRamp>(n.which), seconds)) {
            // The reason was shown as a message.
            return kExitFailed;
        }
        if (report_port_gone(c)) return kExitFailed;
    }
    print_ramps(c);
    return kExitOk;
}

}  // namespace

CommandRun declare_cal_defaults(CLI::App&) { return run_only(run_cal_defaults); }

CommandRun declare_cal_set(CLI::App& app) {
    auto args = std::make_shared<CalSetArgs>();
    app.add_option("N53", args->min53, "feedback counts at 0 % displacement")->required();
    app.add_option("N54", args->max54, "feedback counts at 100 % displacement")->required();
    return bind_steps(args, check_cal_set, run_cal_set);
}

CommandRun declare_vbias_tune(CLI::App& app) {
    auto args = std::make_shared<VbiasArgs>();
    app.add_flag("--save", args->save, "store the settings in non-volatile memory once tuned");
    app.add_option("--interval", args->interval,
                   "seconds between bias steps (default from the options file)");
    app.add_option("--hold", args->hold,
                   "seconds within 2 % before the tune is done (default from the options file)");
    add_real_option(app, "--timeout", args->timeout, "give up after this many seconds", Bound::above_zero);
    return bind_steps(args, check_vbias_tune, run_vbias_tune);
}

CommandRun declare_ramps(CLI::App& app) {
    auto args = std::make_shared<RampsArgs>();
    // The set subcommand's parsed() state is what the check and run steps test to choose between
    // setting and printing.
    args->set = app.add_subcommand("set", "set one ramp time, then print them all");
    args->set->add_option("NAME", args->name, "analog-up, analog-down, up, dwell1, down or dwell2")
        ->required();
    add_real_option(*args->set, "SECONDS", args->seconds, "the time in seconds", Bound::not_negative)
        ->required();
    return bind_steps(args, check_ramps, run_ramps);
}

}  // namespace zarn::cli
