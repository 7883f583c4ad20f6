#pragma once

#include <string>

#include "dsplog/dsp_log.h"
#include "dsplog/funcgen_conversions.h"
#include "link/connection.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

// The controller's function generator (variables 120 to 124) and the high-speed log's settings
// (460 to 467) as both panels show and edit them. Every edit is written to the controller at
// once; the variable table holds what the panels show.
class FunctionGenerator {
public:
    struct Services {
        Transactions& tx;
        VariableTable& vars;
        Connection& connection;
        DspLog& log;
        UserInterface& ui;
        Clock& clock;
        Messages& messages;
    };
    explicit FunctionGenerator(Services s) : s_(s) {}

    // Reads (modes 1 and 40) or only shows (mode 0) the settings, in the controller's order,
    // with the clamps of the log's count and channel signals written back.
    void update_dsplog_controls(int mode);

    // --- what the panels show
    int function_type() const { return value_of(kFunctionType); }
    int period_ms() const { return value_of(kFunctionPeriod); }
    double get_dbl_121() const { return frequency_for_period(period_ms()); }
    // "%f[p2]Hz"
    std::string frequency_text() const;
    int amplitude_counts() const { return value_of(kFunctionAmplitude); }
    int offset_counts() const { return value_of(kFunctionOffset); }
    int amplitude_type() const;
    FuncgenSpan span() const { return funcgen_span(amplitude_type(), s_.connection.ZARN_pump == 1); }
    double get_dbl_122() const { return funcgen_percent(amplitude_counts(), span()); }
    double get_dbl_123() const { return funcgen_percent(offset_counts(), span()); }

    // --- edits; false after a message when the value cannot be used (nothing is written)
    void set_function_type(int index);
    bool set_period_ms(int period);
    bool set_amplitude_counts(int counts);
    bool set_offset_counts(int counts);
    bool set_frequency(double hertz);
    bool set_amplitude_percent(double percent);
    bool set_offset_percent(double percent);
    void set_amplitude_type(int index);
    // The mode lists: variables 20, 140 and 180.
    void set_mode_list(int number, int index);
    // The log's settings.
    bool set_sample_rate(int rate);
    bool set_sample_time(int time);
    void set_sample_count(int count);
    void set_command_select(int value);
    // The signal log channel `channel` (1 to 4) records; refused when the channel cannot record it.
    bool set_channel_signal(int channel, int signal);

    // The settings were shown anew (after a refresh or an edit).
    EventList<> settings_shown;

private:
    int value_of(int number) const;
    // Writes and keeps the value when it is within the variable's range; otherwise says so.
    bool write_checked(int number, int value, const std::string& what);
    void read(int number);
    // The variable's value kept within its rule; written back when it had to change.
    void keep(int number, int kept);
    // The log's start switch shows the run switch as the table holds it.
    void show_run_switch();

    Services s_;
};

}  // namespace zarn
