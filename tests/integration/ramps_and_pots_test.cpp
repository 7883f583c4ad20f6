/*
 * Tests ramp times, pot writes and tuning mode against a simulated controller. RampSession seeds
 * variables 92 and 95, loads the definitions once, connects and reads, then marks the frame log so
 * steps() shows only frames sent after the mark. A test that changes a simulator fault calls
 * connect_and_read again so the system re-reads with that fault in place. TuningModeSession adds
 * in_mode, which sets mode 20 on the simulator and in the system's own copy together.
 */
#include <gtest/gtest.h>

#include "app/run_loop.h"
#include "support/frame_steps.h"
#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;

class RampSession : public SimFixture {
protected:
    void SetUp() override {
        controller().set_value(92, 1);
        controller().set_value(95, 0);
        connect_and_read();
    }
    void connect_and_read() {
        // Definitions load on the first call only; later calls just reconnect, re-read and
        // re-mark.
        if (!loaded) {
            ASSERT_TRUE(system.load_definitions());
        }
        loaded = true;
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        mark();
    }
    void mark() { frames_before = controller().counters().frame_log.size(); }
    Steps steps() { return frame_steps(controller().counters().frame_log, frames_before); }
    Ramps& ramps() { return system.ramps; }
    size_t frames_before = 0;
    bool loaded = false;
};

TEST_F(RampSession, AnAnalogRampSendsOnlyThePartsThatChanged) {
    ASSERT_EQ(ramps().use_ramp_fraction, 1);
    EXPECT_EQ(ramps().analog_limit_text(), "Ramp limit: 0.10 to 200 sec");
    // 2.505 s becomes fraction 50 on 95 and whole 2 on 92, which reads back as 2.5 s. Both parts
    // differ from the seeded 0 and 1, so both are sent.
    EXPECT_EQ(ramps().set_analog_ramp(Ramps::kAnalogUp, 2.505),
              "new f_val=50 old f_val=0\nnew n_val=2 old n_val=1\n\nFRACTION:SENT\nWHOLE #:SENT");
    EXPECT_EQ(steps(), (Steps{"95=50", "92=2"}));
    EXPECT_DOUBLE_EQ(ramps().analog_seconds(Ramps::kAnalogUp), 2.5);
    mark();
    // Sending 2.5 again changes neither part, so no frame goes out.
    EXPECT_EQ(
        ramps().set_analog_ramp(Ramps::kAnalogUp, 2.5),
        "new f_val=50 old f_val=50\nnew n_val=2 old n_val=2\n\nFRACTION: SAME VALUE NOT SENT\nWHOLE #: SAME "
        "VALUE NOT SENT");
    EXPECT_EQ(steps(), Steps{});
}

TEST_F(RampSession, AControllerWithoutTheFractionGetsWholeSecondsOnly) {
    // With reads of 95 cut, the reconnect concludes the controller has no fraction, and the limit
    // text drops to whole seconds.
    controller().faults.cut_reads = {95};
    connect_and_read();
    EXPECT_EQ(ramps().use_ramp_fraction, 0);
    EXPECT_EQ(ramps().analog_precision(), 0);
    EXPECT_EQ(ramps().analog_limit_text(), "Ramp limit: 1 to 200 sec");
    // 2.75 s sends only the whole 2, and the report marks the fraction as not available.
    const std::string report = ramps().set_analog_ramp(Ramps::kAnalogUp, 2.75);
    EXPECT_NE(report.find("\n****FRACTION N/A****"), std::string::npos) << report;
    EXPECT_EQ(steps(), (Steps{"92=2"}));
}

TEST_F(RampSession, TheCurrentLimitFieldsFollowWhetherTheControllerAnswersEightySeven) {
    EXPECT_TRUE(ramps().current_limits_available);
    // current_limits_available follows whether a read of 87 is answered on the latest connect.
    controller().faults.cut_reads = {87};
    connect_and_read();
    EXPECT_FALSE(ramps().current_limits_available);
}

TEST_F(RampSession, ADigitalTimeAndItsPartnerTakeSixtySecondsAtMost) {
    // With Dwell1 at 20 s, Up Time has 40 s left: 45 is refused without a frame, and 40 is
    // accepted.
    ASSERT_TRUE(ramps().set_digital_ramp(Ramps::kDwell1Time, 20.0));
    mark();
    EXPECT_FALSE(ramps().set_digital_ramp(Ramps::kUpTime, 45.0));
    EXPECT_EQ(steps(), Steps{});
    EXPECT_EQ(ui.panel_texts.back(), "Up Time + Dwell1 Time = 60 seconds max\n\nEnter a smaller value");
    EXPECT_TRUE(ramps().set_digital_ramp(Ramps::kUpTime, 40.0));
    // A digital time is written as whole seconds on one variable and thousandths on the next: 40
    // gives 301=40, 302=0, and 2.505 gives 305=2, 306=505.
    EXPECT_EQ(steps(), (Steps{"301=40", "302=0"}));
    mark();
    EXPECT_TRUE(ramps().set_digital_ramp(Ramps::kDownTime, 2.505));
    EXPECT_EQ(steps(), (Steps{"305=2", "306=505"}));
    EXPECT_EQ(Ramps::digital_pair_text(Ramps::kDownTime, 2.505), "cmd 305,val=2, cmd 306, val=505");
    EXPECT_DOUBLE_EQ(ramps().digital_seconds(Ramps::kDownTime), 2.505);
}

TEST_F(RampSession, TheDigitalRampResetAsksAndPutsEveryTimeAtTenSeconds) {
    controller().set_value(303, 4);
    // Declining the confirm returns 0 and sends nothing.
    ui.answers = {0};
    EXPECT_EQ(ramps().reset_digital_ramps(), 0);
    EXPECT_EQ(steps(), Steps{});
    ui.answers = {1};
    EXPECT_EQ(ramps().reset_digital_ramps(), 1);
    Steps expected{"301=10", "302=0", "303=10", "304=0", "305=10", "306=0", "307=10", "308=0"};
    // After the four times are written, all of 301 to 310 are read back.
    for (int n = 301; n <= 310; ++n) expected.push_back("read " + std::to_string(n));
    EXPECT_EQ(steps(), expected);
    for (auto ramp : Ramps::kDigitalRamps) EXPECT_DOUBLE_EQ(ramps().digital_seconds(ramp), 10.0);
    EXPECT_TRUE(
        ui.logged("confirm: RESET RAMP | \nPress OK to reset digital ramp settings to factory default:\n"));
}

TEST_F(RampSession, TheDigitalRampCalibrationReadsItsFourVariablesAndTheOkStores) {
    // Without the OK only the four calibration variables are read. With it, 70=0 is sent as well,
    // the same write that storing at the end of tuning mode sends.
    ramps().calibrate_digital_ramps(false);
    EXPECT_EQ(steps(), (Steps{"read 311", "read 312", "read 313", "read 314"}));
    mark();
    ramps().calibrate_digital_ramps(true);
    EXPECT_EQ(steps(), (Steps{"read 311", "read 312", "read 313", "read 314", "70=0"}));
    EXPECT_TRUE(
        ui.logged("message: DIGITAL RAMP | \n\nPin 10 must be set LOW for Digital Ramp Calibration. "));
}

TEST_F(RampSession, PotsAndTheLoadSenseRangeAreWrittenAsEntered) {
    // With 132 cut, read_pots holds a value at index 0 and none at index 2.
    controller().faults.cut_reads = {132};
    const auto pots = system.board_calibration.read_pots();
    EXPECT_TRUE(pots[0].has_value());
    EXPECT_FALSE(pots[2].has_value());
    mark();
    EXPECT_TRUE(system.board_calibration.set_pot(131, 120));
    // 136 is refused and sends no frame; only 131 and the load-sense pair appear.
    EXPECT_FALSE(system.board_calibration.set_pot(136, 120));
    system.board_calibration.set_load_sense(400, 2400);
    EXPECT_EQ(steps(), (Steps{"131=120", "194=400", "195=2400"}));
    // setttings_changed is raised by these writes.
    EXPECT_EQ(system.tx.setttings_changed, 1);
}

class TuningModeSession : public RampSession {
protected:
    void in_mode(int mode) {
        controller().set_value(20, mode);
        // Setting both copies avoids a read, so the frame log gains nothing from the mode change.
        system.variables.find(20)->value = mode;
    }
};

TEST_F(TuningModeSession, OnlyATunableModeBeginsAndItsGroupsAreSetOnce) {
    // Mode 33 is refused with a message. Mode 4 needs a yes, and succeeds once access_level is 4.
    in_mode(33);
    EXPECT_FALSE(system.tuning_mode.begin_click());
    EXPECT_EQ(ui.panel_texts.back(), place_message_text("Tuning Mode not available"));
    in_mode(4);
    ui.answers = {0};
    EXPECT_FALSE(system.tuning_mode.begin_click());
    EXPECT_FALSE(system.tuning_mode.on());
    ui.answers = {1};
    system.access.access_level = 4;
    EXPECT_TRUE(system.tuning_mode.begin_click());
    EXPECT_TRUE(ui.logged("yes_no: TUNING MODE | Enter Controller Tuning Mode?"));
    EXPECT_EQ(system.tuning_mode.groups(), (GainGroups{true, false, true, false, false, true}));
    // The groups are fixed when tuning mode begins: switching to mode 8 afterwards leaves them
    // unchanged.
    in_mode(8);
    EXPECT_EQ(system.tuning_mode.groups(), (GainGroups{true, false, true, false, false, true}));
    // Ended explicitly so tuning mode is not left on after the test.
    system.tuning_mode.end_tuning_mode();
}

TEST_F(TuningModeSession, TheCloseBoxWaitsForTheEndOfTuningModeWhichOffersTheStore) {
    in_mode(1);
    ui.answers = {1};
    ASSERT_TRUE(system.tuning_mode.begin_click());
    RunLoop loop(system);
    // Closing the main panel while tuning mode is on neither asks to quit nor stops the program.
    loop.mainpanel_close();
    EXPECT_FALSE(ui.logged("Quit program?"));
    EXPECT_EQ(system.flags.program_running, 1);

    struct Case {
        std::deque<int> answers;
        bool ended;
        Steps frames;
    };
    // {0} declines ending; {1, 0} ends without storing; {1, 1} ends and stores, sending 70=0.
    const Case cases[] = {{{0}, false, {}}, {{1, 0}, true, {}}, {{1, 1}, true, {"70=0"}}};
    for (const Case& c : cases) {
        // Tuning mode is entered again only if the previous case ended it.
        if (!system.tuning_mode.on()) {
            ui.answers = {1};
            ASSERT_TRUE(system.tuning_mode.begin_click());
        }
        mark();
        ui.answers = c.answers;
        EXPECT_EQ(system.tuning_mode.end_click(), c.ended);
        EXPECT_EQ(system.tuning_mode.on(), !c.ended);
        EXPECT_EQ(steps(), c.frames);
    }
    EXPECT_TRUE(ui.logged("yes_no: END TUNING MODE | Save all settings to NOVRAM?"));
}

}  // namespace
}  // namespace zarn::test
