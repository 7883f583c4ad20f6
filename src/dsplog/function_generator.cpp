/*
 * Implements FunctionGenerator's reads and writes of the function generator and log variables.
 * Getters read the variable table and convert counts and periods to percent and hertz. Setters
 * validate, write through Transactions, then either rerun update_dsplog_controls or raise
 * settings_shown so the panels redraw. With mode 1 or 40, update_dsplog_controls requests each
 * variable under a progress popup and writes back clamped values; any other mode only re-shows the
 * table. Range checks use the table's min_value and max_value, so write_checked writes only a
 * variable the table holds.
 */
#include "dsplog/function_generator.h"

#include <cmath>

#include "dsplog/dsp_signals.h"
#include "runtime/text_format.h"

namespace zarn {

namespace {
constexpr const char* kTitle = "ZARN/OLVE GUI";
// Control mode and the three command sources, requested before the log's own variables.
constexpr int kModeLists[] = {kControlMode, kPressureCommandSource, kLoadSenseCommandSource, kCommandSource};
}  // namespace

int FunctionGenerator::value_of(int number) const {
    const Variable* v = s_.vars.find(number);
    // A variable missing from the table reads as 0, and the getters convert that like any other
    // value.
    return v ? v->value : 0;
}

int FunctionGenerator::amplitude_type() const {
    return amplitude_type_index(value_of(kFunctionAmplitudeType));
}

std::string FunctionGenerator::frequency_text() const { return format_real(get_dbl_121(), 2) + "Hz"; }

void FunctionGenerator::read(int number) { s_.tx.read_pump_variable(number); }

void FunctionGenerator::keep(int number, int kept) {
    // Writes only when the table differs from the clamped value, so an in-range setting sends
    // nothing.
    if (value_of(number) != kept) s_.tx.set_variable_int(number, kept);
}

void FunctionGenerator::show_run_switch() {
    s_.log.run_switch = value_of(kDspLogRun);
    // Raised after the copy, so listeners see the new switch value.
    s_.log.run_switch_changed.raise();
}

void FunctionGenerator::update_dsplog_controls(int mode) {
    // Modes 1 and 40 read alike; any other mode, 0 included, only shows the table.
    const bool reading = mode == 1 || mode == 40;
    if (reading) s_.messages.show_progress_popup("Reading function generator settings...", 0);
    // Requests a variable only when reading, so in show mode the get calls do nothing; reading
    // sends the requests in the order of these calls.
    auto get = [&](int number) {
        if (reading) read(number);
    };
    for (int number : kModeLists) get(number);
    // Read from the controller, the log's run switch goes off, and its count and signals are kept
    // within their ranges on the controller too; a refresh only shows what the table holds.
    get(kDspLogRun);
    if (reading) keep(kDspLogRun, 0);
    show_run_switch();
    get(kDspSampleTime);
    get(kDspSampleRate);
    get(kDspSampleCount);
    // A stored count of 9000 is written back as 5000; 3000 stays, and nothing is sent.
    if (reading) keep(kDspSampleCount, clamp_sample_count(value_of(kDspSampleCount)));
    for (int k = 1; k <= kDspChannelCount; ++k) {
        const int number = kDspChannelSignal1 + k - 1;
        get(number);
        // An out-of-range signal is written back as the channel's default; on channel 4, 0 becomes
        // 9.
        if (reading) keep(number, clamp_channel_signal(k, value_of(number)));
    }
    for (int number :
         {kFunctionType, kFunctionPeriod, kFunctionAmplitude, kFunctionOffset, kFunctionAmplitudeType})
        get(number);
    s_.clock.delay(0.01);
    if (reading) s_.messages.hide_progress_popup();
    // Raised in both modes, after the popup is hidden.
    settings_shown.raise();
}

bool FunctionGenerator::write_checked(int number, int value, const std::string& what) {
    const Variable* v = s_.vars.find(number);
    // An unknown variable fails quietly: no message and no settings_shown.
    if (!v) return false;
    // Bounds are inclusive: with a range of 1 to 1000, 1000 is written, and 0 and 1001 get a
    // message and a redraw from the table.
    if (value < v->min_value || value > v->max_value) {
        s_.ui.message_box(kTitle, strformat("%s %d is outside %d to %d: nothing was written", what.c_str(),
                                            value, v->min_value, v->max_value));
        settings_shown.raise();
        return false;
    }
    s_.tx.set_variable_int(number, value);
    return true;
}

void FunctionGenerator::set_function_type(int index) {
    if (!write_checked(kFunctionType, index, "Function type")) return;
    // After a type change the panels are only re-shown (mode 0), without a read.
    update_dsplog_controls(0);
}

bool FunctionGenerator::set_period_ms(int period) {
    if (!write_checked(kFunctionPeriod, period, "Period (ms)")) return false;
    settings_shown.raise();
    return true;
}

bool FunctionGenerator::set_amplitude_counts(int counts) {
    if (!write_checked(kFunctionAmplitude, counts, "Amplitude (counts)")) return false;
    settings_shown.raise();
    return true;
}

bool FunctionGenerator::set_offset_counts(int counts) {
    if (!write_checked(kFunctionOffset, counts, "Offset (counts)")) return false;
    settings_shown.raise();
    return true;
}

bool FunctionGenerator::set_frequency(double hertz) {
    // Rejects NaN, infinities, zero and negatives before period_ms_for_frequency divides by the
    // frequency.
    if (!std::isfinite(hertz) || hertz <= 0) {
        s_.ui.message_box(kTitle, "The frequency must be above 0 Hz: nothing was written");
        settings_shown.raise();
        return false;
    }
    // 4 Hz gives 250 ms, and 0.3 Hz gives 3334 ms.
    const int period = period_ms_for_frequency(hertz);
    // The label ends with the period, so a refusal shows the frequency, its period and the allowed
    // range.
    if (!write_checked(
            kFunctionPeriod, period,
            strformat("A frequency of %s Hz gives a period (ms) of", format_real(hertz, 2).c_str())))
        return false;
    // The controller may have fitted the log's sample time, rate and count to the new period.
    for (int number : {kDspSampleTime, kDspSampleRate, kDspSampleCount}) read(number);
    settings_shown.raise();
    return true;
}

bool FunctionGenerator::set_amplitude_percent(double percent) {
    // NaN fails isfinite; 0 and 100 are both allowed.
    if (!std::isfinite(percent) || percent < 0 || percent > 100) {
        s_.ui.message_box(kTitle, "The amplitude must be 0 to 100 %: nothing was written");
        settings_shown.raise();
        return false;
    }
    // Converted on the current type's span: 25 % on a ZARN controller's pressure span gives 410 +
    // 25 x 2063 / 100 = 925.75, truncated to 925.
    return set_amplitude_counts(funcgen_counts(percent, span()));
}

bool FunctionGenerator::set_offset_percent(double percent) {
    if (!std::isfinite(percent) || percent < 0 || percent > 100) {
        s_.ui.message_box(kTitle, "The offset must be 0 to 100 %: nothing was written");
        settings_shown.raise();
        return false;
    }
    return set_offset_counts(funcgen_counts(percent, span()));
}

void FunctionGenerator::set_amplitude_type(int index) {
    // Any index other than 1 is taken as 0.
    index = index == 1 ? 1 : 0;
    // The percents come from the old span before the type changes, so each keeps its percent on
    // the new span: 50 % (2050 counts on 100 to 4000) becomes 1441 on 410 to 2473.
    const double amplitude = get_dbl_122();
    const double offset = get_dbl_123();
    const FuncgenSpan next = funcgen_span(index, s_.connection.ZARN_pump == 1);
    s_.tx.set_variable_int(kFunctionAmplitude, funcgen_counts(amplitude, next));
    s_.tx.set_variable_int(kFunctionOffset, funcgen_counts(offset, next));
    // Variable 124 holds the index plus one, which amplitude_type_index reads back as the same
    // index: 2 means pressure and 1 displacement. These three writes skip the range check.
    s_.tx.set_variable_int(kFunctionAmplitudeType, index + 1);
    // Mode 40 reads everything back, including the new counts.
    update_dsplog_controls(40);
}

void FunctionGenerator::set_mode_list(int number, int index) {
    // Written without a range check; only settings_shown is raised, with no read-back.
    s_.tx.set_variable_int(number, index);
    settings_shown.raise();
}

bool FunctionGenerator::set_sample_rate(int rate) {
    if (!write_checked(kDspSampleRate, rate, "Sample rate")) return false;
    update_dsplog_controls(1);
    return true;
}

bool FunctionGenerator::set_sample_time(int time) {
    if (!write_checked(kDspSampleTime, time, "Sample time")) return false;
    update_dsplog_controls(1);
    return true;
}

void FunctionGenerator::set_sample_count(int count) {
    // Clamped instead of refused, and written without the table's range check.
    s_.tx.set_variable_int(kDspSampleCount, clamp_sample_count(count));
    update_dsplog_controls(1);
}

void FunctionGenerator::set_command_select(int value) {
    if (!write_checked(kCommandSource, value, "Data select command")) return;
    update_dsplog_controls(1);
}

bool FunctionGenerator::set_channel_signal(int channel, int signal) {
    if (!channel_may_record(channel, signal)) {
        s_.ui.message_box(kTitle,
                          channel == kDspChannelCount
                              ? strformat("Log channel 4 records signal 4, 8, 9, 15 or 19, not %d", signal)
                              : strformat("Log channel %d records signals 1 to 20 but 4, 8, 9, 15 and 19, "
                                          "not %d",
                                          channel, signal));
        settings_shown.raise();
        return false;
    }
    // Channel k's variable is kDspChannelSignal1 + k - 1.
    s_.tx.set_variable_int(kDspChannelSignal1 + channel - 1, signal);
    update_dsplog_controls(1);
    return true;
}

}  // namespace zarn
