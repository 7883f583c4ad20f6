/*
 * Runs two live-data subcommands. Monitor makes live passes until a pass count, a running time, a
 * lost link or a signal ends it. It prints each pass as a table redrawn in place, a one-line
 * summary or a JSON object, and can start a CSV data log before the loop and stop it after. Status
 * makes one pass and prints the active status codes, or the raw status words when the codes cannot
 * be decoded. The declare functions bind CLI11 options into shared argument objects and hand them
 * to bind_steps with the run function. The interrupted flag is shared by the signal handler and
 * the monitor loop.
 */
#include "cli/monitor_commands.h"

#include <atomic>
#include <csignal>
#include <optional>
#include <ostream>

#include "cli/json_output.h"
#include "cli/number_options.h"
#include "cli/terminal.h"
#include "runtime/text_format.h"

namespace zarn::cli {

namespace {

// Written by the signal handler and read by the monitor loop. It is atomic so the handler's write
// is seen by the loop.
std::atomic<bool> interrupted{false};

// Only sets the flag. The loop sees it at the top of its next pass, so the current pass finishes
// and the log is still stopped and saved.
void on_interrupt(int) { interrupted = true; }

struct MonitorArgs {
    std::optional<int> count;       // passes
    std::optional<double> seconds;  // running time
    std::string csv;                // data log file
    std::optional<int> interval;    // seconds between log rows; every pass without
    bool json = false;              // one JSON object a pass
};

// {"pass":n,"channels":[{"name":..,"value":..,"unit":..,"percent":..},...]}
std::string pass_json(const ChannelTable& channels, int pass) {
    // The pass number comes first, then each enabled channel in table order. A pass with no
    // enabled channel gives "channels":[].
    std::string out = "{\"pass\":" + std::to_string(pass) + ",\"channels\":[";
    // Tracks whether a comma is needed. Skipped channels do not clear it, so the commas stay
    // correct whichever channels are disabled.
    bool first = true;
    for (int i = 0; i < channels.atod_data_points; ++i) {
        const PumpChannel& ch = channels.pump_data[i];
        if (!ch.enabled) continue;
        out += (first ? "" : ",") + std::string("{\"name\":") + json_string(ch.name) +
               ",\"value\":" + json_number(ch.shown_value(), ch.precision) +
               ",\"unit\":" + json_string(ch.shown_unit()) + ",\"percent\":" + json_number(ch.percent, 1) +
               "}";
        first = false;
    }
    return out + "]}";
}

// Fixed-width columns: name padded to 28, value right-aligned in 10 with the channel's precision,
// unit padded to 6, percent with one decimal. Example: precision 2 and value 3.14159 give "
// 3.14".
std::string table_line(const PumpChannel& ch) {
    return strformat("%-28s %10.*f %-6s %6.1f%%", ch.name.c_str(), ch.precision, ch.shown_value(),
                     ch.shown_unit().c_str(), ch.percent);
}

int run_monitor(CommandContext& c, const MonitorArgs& options) {
    System& s = c.system;
    if (!options.csv.empty()) {
        // Without --interval the log keeps whatever time setting it already had. The interval is
        // set before start_log so the first rows already use it.
        if (options.interval) s.log.set_log_time(*options.interval, 0, 0, 0);
        s.log.start_log(options.csv);
    }
    // Cleared on every run, since an earlier signal in the same process would otherwise end this
    // run before its first pass.
    interrupted = false;
    // Ctrl-C, a kill and a closed terminal all end the run and save the log.
    const auto previous_int = std::signal(SIGINT, on_interrupt);
    // The previous handlers are kept so they can be put back once the loop ends, however it ends.
    const auto previous_term = std::signal(SIGTERM, on_interrupt);
#ifdef SIGHUP
    const auto previous_hup = std::signal(SIGHUP, on_interrupt);
#endif
    // Redrawing needs both stderr and stdin to be terminals and no JSON. Otherwise each pass is
    // one plain line, which suits a pipe or a file.
    const bool redraw = !options.json && stderr_is_terminal() && stdin_is_terminal();
    const double start = s.clock.timer();
    // datatimer_tick runs once per whole second since start and catches up after a slow pass.
    // Example: next_tick is start+1 and a pass ends 3.4 s after start, so ticks fire for 1, 2 and
    // 3 and next_tick becomes start+4.
    double next_tick = start + 1.0;
    int passes = 0, drawn_lines = 0, status = kExitOk;
    while (!interrupted) {
        // Both limits are checked before a pass, so --count 0 or --seconds 0 ends the run with no
        // pass made.
        if (options.count && passes >= *options.count) break;
        if (options.seconds && s.clock.timer() - start >= *options.seconds) break;
        // kPassStopped means live data was stopped and already explained. Any other negative value
        // is a lost connection. Zero or more is a good pass.
        const int pass = s.live.live_pass();
        // The message why live data stopped is on the error stream already.
        if (pass == LiveData::kPassStopped) {
            status = kExitFailed;
            break;
        }
        if (pass < 0) {
            c.err << "CONNECTION LOST: no live data after two reconnection attempts\n";
            status = kExitFailed;
            break;
        }
        // Counts only good passes, so the JSON "pass" and the plain "pass n:" start at 1.
        ++passes;
        while (s.clock.timer() >= next_tick) {
            s.live.datatimer_tick();
            next_tick += 1.0;
        }
        if (options.json) {
            c.out << pass_json(s.channels, passes) << "\n" << std::flush;
            // Skips the table output. The count, time and signal checks still run at the top of
            // the loop.
            continue;
        }
        std::string lines;
        int count = 0;
        for (int i = 0; i < s.channels.atod_data_points; ++i) {
            const PumpChannel& ch = s.channels.pump_data[i];
            if (!ch.enabled) continue;
            if (redraw) {
                lines += table_line(ch) + "\n";
                ++count;
            } else {
                // Without redraw the values are joined as "name=value, name=value" on one line,
                // with each channel's precision.
                lines += (lines.empty() ? "" : ", ") + ch.name + "=" +
                         strformat("%.*f", ch.precision, ch.shown_value());
            }
        }
        if (redraw) {
            // ESC [ n A moves the cursor up over the table drawn last pass so the new one
            // overwrites it. On the first pass drawn_lines is 0 and nothing moves.
            if (drawn_lines) c.out << "\x1b[" << drawn_lines << "A";
            c.out << lines << std::flush;
            drawn_lines = count;
        } else {
            c.out << "pass " << passes << ": " << lines << "\n";
        }
    }
    // Handlers are restored before the log is stopped, so a signal during the save goes to the
    // previous handler again.
    std::signal(SIGINT, previous_int);
    std::signal(SIGTERM, previous_term);
#ifdef SIGHUP
    std::signal(SIGHUP, previous_hup);
#endif
    if (!options.csv.empty()) {
        // Rows still counted in log_data_index after stopping were not written. That makes the
        // whole run fail even if every pass succeeded.
        s.log.stop_datalog();
        // A save that fails keeps its rows in memory (the data log has said why): they are lost now.
        if (s.log.log_data_index > 0) {
            c.err << s.log.log_data_index << " rows of the data log could not be saved to " << options.csv
                  << "\n";
            status = kExitFailed;
        }
    }
    return status;
}

// Makes a single live pass and decodes that pass's status codes. It has no loop and no signal
// handling.
int run_status(CommandContext& c, const bool& json) {
    System& s = c.system;
    const int pass = s.live.live_pass();
    if (pass == LiveData::kPassStopped) return kExitFailed;
    if (pass < 0) {
        c.err << "CONNECTION LOST: no live data\n";
        return kExitFailed;
    }
    // Without the whole definition file, or without a status word in the
    // block, no code can be told active or not: the raw words instead of OK.
    const std::string problem = !s.status.read_problem.empty()  ? s.status.read_problem
                                : s.status.status_words.empty() ? "the live data block holds no status word"
                                                                : "";
    if (!problem.empty()) {
        c.err << "The status codes could not be decoded: " << problem << "\n";
        if (json) {
            c.out << "{\"decoded\":false,\"status_words\":[";
            // In JSON the words are plain decimal numbers. The text form below prints them as
            // 0x%04X numbered from 1.
            for (size_t m = 0; m < s.status.status_words.size(); ++m)
                c.out << (m ? "," : "") << s.status.status_words[m];
            c.out << "]}\n";
            return kExitFailed;
        }
        for (size_t m = 0; m < s.status.status_words.size(); ++m)
            c.out << strformat("Status word %zu: 0x%04X\n", m + 1, s.status.status_words[m]);
        return kExitFailed;
    }
    int active = 0;
    if (json) c.out << "{\"decoded\":true,\"active\":[";
    // Only codes with logged equal to 1 that are active are listed. Active codes still give
    // kExitOk: the exit status tells only whether the status could be read.
    for (int n = 0; n < s.status.status_count; ++n) {
        const StatusCode& code = s.status.system_status[n];
        if (code.logged != 1 || !code.active) continue;
        if (json)
            c.out << (active ? "," : "") << "{\"code\":" << n << ",\"name\":" << json_string(code.name)
                  << "}";
        else
            c.out << n << ": " << code.name << "\n";
        ++active;
    }
    // "ok" is true exactly when no code was listed. Text mode prints the OK line only in that
    // case.
    if (json)
        c.out << "],\"ok\":" << (active == 0 ? "true" : "false") << "}\n";
    else if (active == 0)
        c.out << "Controller status:OK\n";
    return kExitOk;
}

}  // namespace

CommandRun declare_monitor(CLI::App& app) {
    auto args = std::make_shared<MonitorArgs>();
    // --count is checked by the text validator for a number of 0 or more before CLI11 stores it in
    // the int.
    app.add_option("--count", args->count, "live passes to make")->check(real_number(Bound::not_negative));
    add_real_option(app, "--seconds", args->seconds, "seconds to run", Bound::not_negative);
    app.add_option("--csv", args->csv, "record a data log to this file");
    app.add_option("--interval", args->interval, "seconds between logged rows (default every pass)")
        ->check(real_number(Bound::above_zero));
    app.add_flag("--json", args->json, "print one JSON object a pass: every channel with its name and unit");
    // No check step: every failure of monitor is found during the run.
    return bind_steps(args, nullptr, run_monitor);
}

CommandRun declare_status(CLI::App& app) {
    auto json = std::make_shared<bool>(false);
    app.add_flag("--json", *json, "print one JSON object: the active codes with their names");
    // The status command reports an unreadable status definition file itself, with the raw
    // status words; no other command reads the codes.
    CommandRun steps = bind_steps(json, nullptr, run_status);
    // Turns off ask_to_quit_without_file so a missing status definition file does not stop the
    // command. run_status then reports it through read_problem.
    steps.prepare = [](System& s) { s.status.ask_to_quit_without_file = false; };
    return steps;
}

}  // namespace zarn::cli
