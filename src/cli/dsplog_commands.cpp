/*
 * Declares the dsplog command, with its setup, start and read subcommands, and the funcgen
 * command, each on a shared args struct that CLI11 fills and that goes to bind_steps with a check
 * function and a run function. The check functions test the given numbers against the minimum and
 * maximum of the controller's variables. parse_signals, run from check_dsplog, also fills the
 * signals vector that run_setup writes, so setup's channels change only when the check has parsed
 * --signals. Every run refreshes the log controls first, then writes settings through the
 * FunctionGenerator or starts or reads the log and saves it as CSV.
 */
#include "cli/dsplog_commands.h"

#include <optional>
#include <ostream>
#include <sstream>

#include "cli/link_reports.h"
#include "cli/number_options.h"
#include "dsplog/dsp_signals.h"
#include "runtime/text_format.h"
#include "runtime/utf8_path.h"

namespace zarn::cli {

namespace {

// The three subcommand pointers are tested with operator bool to learn which subcommand was given;
// start and read both write into out, raw and signed_data.
struct DsplogArgs {
    CLI::App* setup = nullptr;
    CLI::App* start = nullptr;
    CLI::App* read = nullptr;
    std::string signals_text;
    // Parsed from signals_text by the check.
    mutable std::vector<int> signals;
    std::optional<int> count, rate, time;
    std::optional<double> wait;
    std::string out;
    bool raw = false;
    bool signed_data = false;
};

// Accepts value only inside the inclusive bounds of variable `number`: with bounds 1 to 10, 10
// passes and 11 prints "... 11 is outside 1 to 10".
bool within_range(CommandContext& c, int number, int value, const char* what) {
    const Variable& v = *c.system.variables.find(number);
    if (value >= v.min_value && value <= v.max_value) return true;
    c.err << what << " " << value << " is outside " << v.min_value << " to " << v.max_value << "\n";
    return false;
}

// Clearing first keeps a repeated check from appending to the last parse.
bool parse_signals(CommandContext& c, const DsplogArgs& a) {
    std::stringstream in(a.signals_text);
    std::string part;
    a.signals.clear();
    while (std::getline(in, part, ',')) {
        int signal = 0;
        // The round trip through to_string rejects any part that is not a plain decimal, such as
        // "06", " 6", "+6" or "6x", and an empty part between two commas fails the scan.
        if (scan(part, "%d", signal) != 1 || std::to_string(signal) != part) {
            c.err << "--signals takes four signal numbers, as 1,2,6,9\n";
            return false;
        }
        a.signals.push_back(signal);
    }
    // "1,2,6,9" gives four numbers and passes; three or five numbers fail here with the same
    // message.
    if (a.signals.size() != kDspChannelCount) {
        c.err << "--signals takes four signal numbers, as 1,2,6,9\n";
        return false;
    }
    // Channels are 1-based; the last channel has its own allowed set, so it gets its own message.
    for (int k = 1; k <= kDspChannelCount; ++k) {
        if (channel_may_record(k, a.signals[k - 1])) continue;
        c.err << (k == kDspChannelCount
                      ? strformat("Log channel 4 records signal 4, 8, 9, 15 or 19, not %d\n",
                                  a.signals[k - 1])
                      : strformat("Log channel %d records signals 1 to 20 but 4, 8, 9, 15 and 19, not %d\n",
                                  k, a.signals[k - 1]));
        return false;
    }
    return true;
}

int check_dsplog(CommandContext& c, const DsplogArgs& a) {
    // Only setup has numbers to check; start and read have no values to test here.
    if (*a.setup) {
        if (!a.signals_text.empty() && !parse_signals(c, a)) return kExitUsage;
        if (a.rate && !within_range(c, kDspSampleRate, *a.rate, "Sample rate")) return kExitUsage;
        if (a.time && !within_range(c, kDspSampleTime, *a.time, "Sample time")) return kExitUsage;
        // Only a negative count is refused here; the upper bound is not tested in this check.
        if (a.count && *a.count < 0) {
            c.err << "Sample count " << *a.count << " is below 0\n";
            return kExitUsage;
        }
    }
    return kExitOk;
}

void print_log_settings(CommandContext& c) {
    const DspLog& log = c.system.dsp.log;
    c.out << "sample time=" << log.sample_time() << "\n"
          << "sample rate=" << log.sample_rate() << "\n"
          << "sample count=" << log.sample_count() << "\n";
    for (int k = 1; k <= kDspChannelCount; ++k) {
        const int signal = log.channel_signal(k);
        // channel_signal is a 1-based signal number, hence the index signal - 1 into dsp_sdata.
        c.out << "channel " << k << "=" << signal << " " << log.dsp_sdata[signal - 1].name << "\n";
    }
    c.out << "bytes per channel=" << log.get_bytes_to_read() << "\n";
}

// Writes time, rate and count, then each parsed channel; with no --signals the vector is empty and
// no channel is written. The controls are refreshed afterwards so the printout shows what the
// controller holds after the writes.
int run_setup(CommandContext& c, const DsplogArgs& a) {
    FunctionGenerator& generator = c.system.dsp.generator;
    if (a.time) generator.set_sample_time(*a.time);
    if (a.rate) generator.set_sample_rate(*a.rate);
    if (a.count) generator.set_sample_count(*a.count);
    for (int k = 1; k <= static_cast<int>(a.signals.size()); ++k)
        generator.set_channel_signal(k, a.signals[k - 1]);
    generator.update_dsplog_controls(1);
    print_log_settings(c);
    return report_port_gone(c) ? kExitFailed : kExitOk;
}

// Reads the four blocks and writes the file, as the desktop's read and write do.
int read_and_write(CommandContext& c, const DsplogArgs& a, int result) {
    DspLog& log = c.system.dsp.log;
    // A refused read writes no file; any other result writes the CSV, including a short read.
    if (result == DspLog::kReadRefused) return kExitFailed;
    if (!log.write_csv(path_from_utf8(a.out), a.raw)) return kExitFailed;
    c.out << "Wrote " << a.out << ": " << log.plotted_samples << " samples of";
    for (int k = 0; k < kDspChannelCount; ++k)
        c.out << (k ? ", " : " ") << log.dsp_sdata[log.dsplog_dataindex[k] - 1].name;
    c.out << (a.raw ? " (raw counts)\n" : " (scaled)\n");
    // On a short read the file is still written, then each channel whose block has fewer bytes
    // than get_bytes_to_read is named: with 4000 expected and 3000 received, "3000 of 4000 bytes",
    // and the exit is failed.
    if (result == DspLog::kReadShort) {
        for (int k = 0; k < kDspChannelCount; ++k) {
            const int got = static_cast<int>(log.data[k].bytes.size());
            if (got < log.get_bytes_to_read())
                c.err << "The block of channel " << k + 1 << " came short: " << got << " of "
                      << log.get_bytes_to_read() << " bytes (the missing samples are 0)\n";
        }
        return kExitFailed;
    }
    return kExitOk;
}

int run_dsplog(CommandContext& c, const DsplogArgs& a) {
    System& s = c.system;
    // Every subcommand first reads the pump size variable and refreshes the log controls, so
    // setup, start and read all begin from the controller's current values.
    s.tx.read_pump_variable(kPumpSize);
    s.dsp.generator.update_dsplog_controls(1);
    if (*a.setup) return run_setup(c, a);
    // Set before start_log or read_log so the samples of the signed signals are read with this
    // choice.
    s.dsp.log.signed_data = a.signed_data;
    if (*a.start) {
        // --wait is in seconds and is truncated: 2.7 waits 2; without it the controller's sample
        // time is used.
        const int wait = a.wait ? static_cast<int>(*a.wait) : s.dsp.log.sample_time();
        return read_and_write(c, a, s.dsp.log.start_log(wait, false));
    }
    return read_and_write(c, a, s.dsp.log.read_log());
}

void add_read_options(CLI::App& app, DsplogArgs& a) {
    app.add_option("--out", a.out, "the CSV file to write")->required();
    app.add_flag("--raw", a.raw, "raw counts instead of scaled values");
    app.add_flag("--signed", a.signed_data, "read the signed signals' samples as signed numbers");
}

struct FuncgenArgs {
    CLI::App* set = nullptr;
    std::optional<int> type;
    std::optional<double> freq, amplitude, offset;
    std::optional<std::string> amplitude_type;
};

int check_funcgen(CommandContext& c, const FuncgenArgs& a) {
    if (a.type && !within_range(c, kFunctionType, *a.type, "Function type")) return kExitUsage;
    // Negative percents are already refused by Bound::not_negative when parsing, so only the upper
    // limit is tested: 100 passes, 100.5 fails.
    for (const auto& [value, what] : {std::pair{a.amplitude, "Amplitude"}, {a.offset, "Offset"}}) {
        if (value && *value > 100) {
            c.err << what << " " << format_real(*value, 2) << " % is above 100 %\n";
            return kExitUsage;
        }
    }
    // The range check is on the period in ms that the frequency gives, not on the frequency, so
    // the message reports the frequency and the period derived from it.
    if (a.freq) {
        const int period = period_ms_for_frequency(*a.freq);
        if (!within_range(
                c, kFunctionPeriod, period,
                strformat("A frequency of %s Hz gives a period (ms) of", format_real(*a.freq, 2).c_str())
                    .c_str()))
            return kExitUsage;
    }
    return kExitOk;
}

int run_funcgen(CommandContext& c, const FuncgenArgs& a) {
    System& s = c.system;
    FunctionGenerator& generator = s.dsp.generator;
    s.connection.check_ZARN_pump(true);
    generator.update_dsplog_controls(1);
    // Each setter is called before `&& written`, so a failed write does not skip the later ones;
    // written only records that at least one returned false.
    bool written = true;
    // Without set the command only prints the generator's current settings.
    if (*a.set) {
        if (a.type) generator.set_function_type(*a.type);
        if (a.freq) written = generator.set_frequency(*a.freq) && written;
        // Before the percents: they are given over the span of the new type.
        if (a.amplitude_type) generator.set_amplitude_type(*a.amplitude_type == "pressure" ? 1 : 0);
        if (a.amplitude) written = generator.set_amplitude_percent(*a.amplitude) && written;
        if (a.offset) written = generator.set_offset_percent(*a.offset) && written;
        generator.update_dsplog_controls(1);
    }
    // The values that get_dbl_122 and get_dbl_123 return are printed as the amplitude and offset
    // percents, beside their counts.
    const int type = generator.function_type();
    c.out << "type=" << type << " " << function_type_name(type) << "\n"
          << "frequency=" << generator.frequency_text() << " (period " << generator.period_ms() << " ms)\n"
          << "amplitude=" << format_real(generator.get_dbl_122(), 2) << " % (" << generator.amplitude_counts()
          << " counts)\n"
          << "offset=" << format_real(generator.get_dbl_123(), 2) << " % (" << generator.offset_counts()
          << " counts)\n"
          << "amplitude type=" << (generator.amplitude_type() == 1 ? "pressure" : "displacement") << "\n";
    // Fails when the port went away or any setter reported failure, even though the settings are
    // still printed.
    return report_port_gone(c) || !written ? kExitFailed : kExitOk;
}

}  // namespace

CommandRun declare_dsplog(CLI::App& app) {
    auto args = std::make_shared<DsplogArgs>();
    // Exactly one of setup, start and read must be given; funcgen does not require set.
    app.require_subcommand(1);
    args->setup = app.add_subcommand("setup", "write the log's settings and print what the controller holds");
    args->setup->add_option("--signals", args->signals_text, "the four channels' signals, as 1,2,6,9");
    args->setup->add_option("--count", args->count, "samples per channel (kept within 2000 to 5000)");
    args->setup->add_option("--rate", args->rate, "samples per second");
    args->setup->add_option("--time", args->time, "the sample time: the seconds to wait before reading");
    args->start = app.add_subcommand("start", "start recording, wait, then read as read does");
    add_real_option(*args->start, "--wait", args->wait, "seconds to wait (default: the sample time)",
                    Bound::not_negative);
    // start and read share the read options, so --out is required for both; they write the same
    // args, and only one subcommand runs.
    add_read_options(*args->start, *args);
    args->read = app.add_subcommand("read", "read the four recorded blocks into a CSV file");
    add_read_options(*args->read, *args);
    return bind_steps(args, check_dsplog, run_dsplog);
}

CommandRun declare_funcgen(CLI::App& app) {
    auto args = std::make_shared<FuncgenArgs>();
    args->set = app.add_subcommand("set", "change the generator's settings, then print them");
    args->set->add_option("--type", args->type,
                          "the function type: 0 sine, 1 square, 2 triangle, 3 ramp, 4 off");
    add_real_option(*args->set, "--freq", args->freq, "the frequency in Hz", Bound::above_zero);
    add_real_option(*args->set, "--amplitude", args->amplitude, "the amplitude in percent",
                    Bound::not_negative);
    add_real_option(*args->set, "--offset", args->offset, "the offset in percent", Bound::not_negative);
    args->set
        ->add_option("--amplitude-type", args->amplitude_type,
                     "what the amplitude and offset are percents of: displacement or pressure (the amplitude "
                     "and offset in percent are kept unless given)")
        ->check(CLI::IsMember({"displacement", "pressure"}));
    return bind_steps(args, check_funcgen, run_funcgen);
}

}  // namespace zarn::cli
