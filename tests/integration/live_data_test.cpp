/*
 * Integration tests of the live data loop against a simulated pump controller. Each test drives
 * live_pass through the fixture's system, then checks the scaled channels, the inspector text,
 * fault reporting, retries after dropped or cut blocks, the CSV data log and the live history.
 * LiveDataSession's SetUp has to pass first: definitions loaded, the link connected and data
 * command 600 loaded, so every pass reads that command's block. LiveBlockSize keeps that setup,
 * paces the controller like a 38400 baud line, and collects the message popups the UI logged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/text_format.h"
#include "support/log_csv.h"
#include "support/sim_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

// Leaves the system connected and reading data command 600 before each test body; its helpers run
// passes and find channels by display name.
class LiveDataSession : public SimFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        // Every test depends on data command 600, which the block-size test below describes as 17
        // channels in 34 bytes.
        ASSERT_EQ(system.channels.loaded_data_cmdval, 600);
    }
    void run_passes(int n) {
        // Each pass has to return 1. An ASSERT inside a void helper only returns from the helper,
        // so a failed pass is reported but the calling test keeps running.
        for (int i = 0; i < n; ++i) ASSERT_EQ(system.live.live_pass(), 1);
    }
    // Linear search that returns the first channel with that name. An unknown name throws, so a
    // mistyped channel fails the test instead of reading some default.
    const PumpChannel& channel(const std::string& name) {
        for (const PumpChannel& ch : system.channels.pump_data)
            if (ch.name == name) return ch;
        throw std::runtime_error("no channel " + name);
    }
};

TEST_F(LiveDataSession, ScaledValuesAgreeWithTheSimulatedPump) {
    controller().set_value(33, 2);  // an OLVE controller reads its own speed sensor
    system.connection.check_ZARN_pump(true);
    // Several passes run before anything is compared, so the checked values come from a running
    // loop rather than from a single read.
    run_passes(20);
    const sim::PumpModel& pump = controller().model();
    // Index 0 of scaled_value is compared with the model's bar, rpm and degC fields, so index 0
    // holds those units for these channels.
    EXPECT_NEAR(channel("Pressure Feedback").scaled_value[0], pump.pressure_bar, 0.5);
    EXPECT_NEAR(channel("Pump Speed").scaled_value[0], pump.speed_rpm, 1.0);
    EXPECT_NEAR(channel("Case Temperature").scaled_value[0], pump.case_temperature_c, 0.5);
    // Index 1 is checked against bar x 14.5038, which is psi. The 8 psi tolerance covers the 0.5
    // bar tolerance above once that is converted (0.5 x 14.5 is about 7.3).
    EXPECT_NEAR(channel("Pressure Feedback").scaled_value[1], pump.pressure_bar * 14.5038, 8);
    EXPECT_EQ(system.live.pump_enabled_data, 1);
    EXPECT_EQ(system.live.controller_ready_data, 1);
    EXPECT_EQ(system.live.data_errors, 0);
}

TEST_F(LiveDataSession, TheInspectorShowsEachStepOfTheChosenChannelsScaling) {
    // Index 4 is Pressure Feedback, the same index the history test names kPressureFeedback.
    system.live.inspector_channel = 4;
    run_passes(1);
    const PumpChannel& ch = channel("Pressure Feedback");
    const std::string shown = ui.text_of(ctrl(toolPanel, tool::inspector_text));
    // The first line of the inspector text is the channel name.
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "Pressure Feedback");
    // For this channel the as-used count is expected to equal the raw count. The whole inspector
    // text is streamed on failure so the log shows what was displayed.
    EXPECT_NE(shown.find(strformat("raw %d, as used %d\n", ch.raw, ch.raw)), std::string::npos) << shown;
    EXPECT_NE(shown.find(strformat("counts %d to %d", ch.count_min, ch.count_max)), std::string::npos)
        << shown;
    // The plotted percent has to equal strip_percent_data at the same index, which ties the
    // inspector to what the strip chart receives.
    EXPECT_NE(shown.find(strformat("percent %g, plotted %g", ch.percent, system.live.strip_percent_data[4])),
              std::string::npos)
        << shown;
}

TEST_F(LiveDataSession, AZarnControllerShowsTheTypedSpeed) {
    // For a ZARN controller the override takes the place of the speed that was read, so one pass
    // gives exactly the typed 1500.
    system.live.zarn_position7_override = 1500;
    run_passes(1);
    EXPECT_EQ(channel("Pump Speed").scaled_value[0], 1500);
}

TEST_F(LiveDataSession, TheDisplacementFollowsItsCommand) {
    // Command 41 gets 100 + 39 x 60 = 2440, which means 100 counts plus 39 counts per percent, and
    // the displacement is expected to settle near 60 %.
    system.tx.send_command_data(41, 100 + 39 * 60);  // 60 %
    run_passes(150);                                 // well over a second of passes
    EXPECT_NEAR(channel("Displacement Feedback").scaled_value[0], 60, 1.0);
    EXPECT_NEAR(system.live.pump_displacement_percent, 60, 1.0);
}

TEST_F(LiveDataSession, AFaultOfTheSimulatedPumpIsReportedAndLogged) {
    run_passes(2);
    ASSERT_TRUE(controller().set_fault("Over pressure", true));
    run_passes(1);
    EXPECT_EQ(system.status.active_count, 1);
    // Two log entries are expected, and only the second is checked. It records the activation.
    ASSERT_EQ(system.status.status_log.size(), 2u);
    // rfind(prefix, 0) == 0 is a starts-with check. The activation time follows the prefix.
    EXPECT_EQ(system.status.status_log[1].rfind("Controller status code 8:Over pressure\nACTIVATED at ", 0),
              0u);
    EXPECT_EQ(ui.text_of(ctrl(mainPanel, mainp::status_line2)), "WARNING! 1 ERROR REPORTED!");
    // Clearing the fault on the simulator is enough: the next pass drops the active count back to
    // zero.
    controller().set_fault("Over pressure", false);
    run_passes(1);
    EXPECT_EQ(system.status.active_count, 0);
}

TEST_F(LiveDataSession, ALostLinkIsRetriedTwiceThenCountsAsLost) {
    run_passes(2);
    // Every frame is dropped from here on, so no retry can rescue the pass.
    controller().faults.drop_probability = 1.0;
    // -1 means the pass ended with the link lost, after two retries and a reconnection attempt
    // that returned 0.
    EXPECT_EQ(system.live.live_pass(), -1);
    EXPECT_EQ(system.connection.connection_status, connection_lost);
    EXPECT_EQ(system.live.data_retries, 2);
    EXPECT_NE(system.live.diagnostics_text.find("After data error, attempt_reconnection returned 0"),
              std::string::npos);
    // Once the link is lost the next pass returns 0 instead of -1, so the loss is reported by one
    // pass only.
    EXPECT_EQ(system.live.live_pass(), 0);
}

TEST_F(LiveDataSession, AShortGlitchIsRecoveredByTheRetry) {
    run_passes(1);
    // Only the next frame is dropped. The retry reads the block, so the pass still returns 1 but
    // counts one data error.
    controller().faults.drop_next = 1;
    EXPECT_EQ(system.live.live_pass(), 1);
    EXPECT_EQ(system.live.data_errors, 1);
    EXPECT_EQ(system.connection.connection_status, connected);
}

TEST_F(LiveDataSession, ADataLogRecordsThePlottedChannels) {
    ASSERT_EQ(system.log.start_log(dir / "run.csv"), 1);
    run_passes(5);
    system.log.stop_datalog();
    const std::string file = read_file(dir / "run.csv");
    EXPECT_EQ(file.rfind("ZARER LOGGED DATA FILE,File date,", 0), 0u);
    EXPECT_NE(file.find("\n ,Displacement Feedback,"), std::string::npos);
    int rows = 0;
    for (char c : file) rows += c == '\n';
    // Three header lines plus one row per pass: 5 passes give 8 newline characters.
    EXPECT_EQ(rows, 3 + 5);
}

// The history both charts draw takes every pass read, of every trace, whether its channel is on
// the chart or not, and is emptied when the person takes the link down (a lost link keeps it).
TEST_F(LiveDataSession, TheLiveHistoryTakesEveryPassOfEveryTraceUntilTheLinkIsTakenDown) {
    constexpr int kPressureFeedback = 4;
    const LiveHistory& history = system.live_history;
    std::vector<double> plotted, bar, psi;
    auto pass = [&] {
        run_passes(1);
        plotted.push_back(system.live.strip_percent_data[kPressureFeedback]);
        bar.push_back(system.channels.pump_data[kPressureFeedback].scaled_value[0]);
        psi.push_back(system.channels.pump_data[kPressureFeedback].scaled_value[1]);
    };
    pass();
    pass();
    // Switching the trace off for two passes must leave no gap in the history.
    system.plots.choose_plot_channel(kPressureFeedback, 0);
    ASSERT_EQ(system.channels.pump_data[kPressureFeedback].trace_on, 0);
    pass();
    pass();
    system.plots.choose_plot_channel(kPressureFeedback, 1);
    pass();

    // Five entries, one per pass, including the two passes taken while the trace was off.
    ASSERT_EQ(history.plotted().size(), 5);
    for (int back = 0; back < 5; ++back) {
        // back counts from the newest pass: back 0 is the value pushed last, back 4 the first one.
        const std::size_t at = plotted.size() - 1 - back;
        EXPECT_EQ(history.plotted().value_at(kPressureFeedback, back), plotted[at]) << back;
        // value_at(unit, channel, back) is compared with scaled_value[0] for unit 0 and
        // scaled_value[1] for unit 1.
        EXPECT_EQ(history.value_at(0, kPressureFeedback, back), bar[at]) << back;
        EXPECT_EQ(history.value_at(1, kPressureFeedback, back), psi[at]) << back;
    }
    // A nonzero pressure keeps the comparisons above from passing on values that are all zero.
    EXPECT_GT(bar.back(), 0.0) << "the simulated pump holds pressure";

    system.connection.disconnect_from_pump();
    // After a deliberate disconnect the history is empty, and a lookup returns nullopt rather than
    // a stale value.
    EXPECT_EQ(history.plotted().size(), 0);
    EXPECT_EQ(history.value_at(0, kPressureFeedback, 0), std::nullopt);
}

// The controller on a line paced at 38400 baud, as on a cable: the bytes of a block longer than
// its definition come after the expected ones, one every 0.26 ms.
class LiveBlockSize : public LiveDataSession {
protected:
    // This runs before the inherited SetUp, so the paced controller is already in place when SetUp
    // connects.
    LiveBlockSize() {
        sim::SimConfig paced;
        paced.pace = true;
        add_controller("sim", 1, paced);
    }
    // Keeps only the UI log lines that start with "message: ", in their order, so a test can
    // compare exactly the popups that were shown.
    std::vector<std::string> messages() const {
        std::vector<std::string> shown;
        for (const std::string& line : ui.log)
            if (line.rfind("message: ", 0) == 0) shown.push_back(line);
        return shown;
    }
};

TEST_F(LiveBlockSize, OnlyABlockOfTheDefinedSizeIsAPassAndAnyOtherSizeStopsLiveDataOnce) {
    const std::string advice = " Load the definition file that matches the controller's software.";
    const std::string defined =
        " for data command 600; cmddef/cancmd600.csv describes 17 channels (34 bytes).";
    struct Case {
        int change;
        int result;
        std::string message;
        int retries;
        int rows;  // two passes before the change and two after
    };
    // change is the number of bytes added to the 34-byte block: 2 gives 36, 6 gives 40, -2 gives
    // 32. Only 0 still produces passes.
    const Case cases[] = {
        {0, 1, "", 0, 4},
        // A longer block comes again however often it is asked for: no retry.
        {2, LiveData::kPassStopped, "The controller sent 36 bytes" + defined + advice, 0, 2},
        {6, LiveData::kPassStopped, "The controller sent 40 bytes" + defined + advice, 0, 2},
        // A shorter one is asked for again after an ACK, twice, and comes as short each time.
        {-2, LiveData::kPassStopped, "The controller sent 32 bytes" + defined + advice, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Undoes what the previous case left behind: the size fault, live data switched off, the
        // retry count and the logged messages. Each case therefore starts connected and reading.
        controller().faults.block_size_change = 0;
        system.connection.get_data_on = 1;
        system.live.data_retries = 0;
        ui.log.clear();
        const std::filesystem::path csv = dir / strformat("change %d.csv", c.change);
        ASSERT_EQ(system.log.start_log(csv), 1);
        // Two good passes, each writing a log row, before the block size changes.
        run_passes(2);
        controller().faults.block_size_change = c.change;
        EXPECT_EQ(system.live.live_pass(), c.result);
        // Stopped, live data stays off: no more reads, no second message.
        const int reads = system.live.data_reads;
        EXPECT_EQ(system.live.live_pass(), c.result == 1 ? 1 : 0);
        // data_reads grows by one only when live data stayed on.
        EXPECT_EQ(system.live.data_reads, reads + (c.result == 1 ? 1 : 0));
        EXPECT_EQ(system.connection.get_data_on, c.result == 1 ? 1 : 0);
        // The live data switch on the comtool panel follows get_data_on.
        EXPECT_EQ(ui.values[std::make_pair(int(comtoolPanel), int(comtool::live_data_switch))],
                  c.result == 1 ? 1 : 0);
        // A block of the wrong size stops live data but leaves the link connected, unlike a lost
        // link.
        EXPECT_EQ(system.connection.connection_status, connected);
        EXPECT_EQ(system.live.data_retries, c.retries);
        const std::vector<std::string> expected_messages =
            c.message.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"message: LIVE DATA STOPPED | " + c.message};
        EXPECT_EQ(messages(), expected_messages);
        // Stopping saved the rows read before; none holds a value of a block of another size.
        EXPECT_EQ(system.log.log_status, c.result == 1 ? 1 : 0);
        system.log.stop_datalog();
        const std::vector<double> temperatures = log_column(read_file(csv), "Case Temperature");
        // 4 rows in the good case (2 + 2); 2 rows when the stop leaves out the pass of the
        // odd-sized block.
        EXPECT_EQ(temperatures.size(), static_cast<size_t>(c.rows));
        // The pump starts at 40 degC and warms towards 55 over 900 s: seconds in, it is still at 40.
        for (double t : temperatures) EXPECT_NEAR(t, 40.0, 0.5);
    }
}

TEST_F(LiveBlockSize, ABlockCutShortIsNoPassAndAddsNoRow) {
    struct Case {
        const char* name;
        std::function<void(sim::SimFaults&)> fault;
        int result;
        int rows;
    };
    const Case cases[] = {
        // Cut once: the retry reads it whole, and that pass makes the one row.
        {"cut once", [](sim::SimFaults& f) { f.short_next = 1; }, 1, 1},
        // Cut every time, the ACK too: the link counts as lost.
        {"cut always", [](sim::SimFaults& f) { f.short_every = 1; }, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults and link state are reset for each case, because the previous case may have left
        // the link lost.
        controller().faults = sim::SimFaults{};
        system.connection.connection_status = connected;
        const std::filesystem::path csv = dir / (std::string(c.name) + ".csv");
        ASSERT_EQ(system.log.start_log(csv), 1);
        c.fault(controller().faults);
        EXPECT_EQ(system.live.live_pass(), c.result);
        // A cut block shows no popup in either case, unlike a whole block of the wrong size.
        EXPECT_TRUE(messages().empty());
        system.log.stop_datalog();
        // 1 row when the retry recovers the block, 0 when the link is lost.
        EXPECT_EQ(log_column(read_file(csv), "Case Temperature").size(), static_cast<size_t>(c.rows));
    }
}

}  // namespace
}  // namespace zarn::test
