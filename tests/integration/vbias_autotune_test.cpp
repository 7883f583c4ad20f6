/*
 * Runs the Vbias autotune against the simulated controller, giving it each measured displacement
 * and each one-second tick by hand. SetUp writes the starting values, connects, and then marks the
 * frame log, so steps() lists only the frames sent after the latest mark(). The tests call open(),
 * then start(), then pairs of evaluate() and tick(), and finally close(false). open() writes the
 * test state, evaluate() may step bias 43 by 100 counts, tick() counts down the interval and the
 * hold time, and close(false) writes the saved values back.
 */
#include <gtest/gtest.h>

#include "runtime/text_format.h"
#include "support/frame_steps.h"
#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;

// The tune against the simulated controller, with the measured displacement handed to it as
// the live pass hands it and the one-second tick given by hand.
class VbiasSession : public SimFixture {
protected:
    void SetUp() override {
        // open() replaces these values and close(false) must write them back; 43=22600 is the bias
        // that each step and each restore is measured from.
        for (auto [number, value] : std::initializer_list<std::pair<int, int>>{
                 {20, 2}, {40, 1}, {41, 3000}, {43, 22600}, {44, 500}, {45, 8}, {28, 0}})
            controller().set_value(number, value);
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        // Marking after the connection keeps its reads out of the first steps().
        mark();
    }
    void mark() { frames_before = controller().counters().frame_log.size(); }
    Steps steps() { return frame_steps(controller().counters().frame_log, frames_before); }
    // One second of a steady displacement: a pass, then the tick.
    void second_at(double percent) {
        tune().evaluate(percent);
        tune().tick();
    }
    VbiasAutotune& tune() { return system.vbias; }
    size_t frames_before = 0;
};

TEST_F(VbiasSession, OpeningSetsTheTestStateAndClosingWithoutSaveRestoresEverything) {
    ASSERT_TRUE(tune().open());
    // The whole sequence is compared, so any reordering fails; with 27 unset the half-displacement
    // command is 41=2050, against 3025 in the over-center test.
    EXPECT_EQ(steps(), (Steps{"20=1", "44=100", "45=0", "40=0", "41=2050", "44=100", "read 44", "read 45"}));
    EXPECT_EQ(ui.panel_texts.back(), place_message_text("Configuring controller...Complete"));
    EXPECT_EQ(tune().last_bias(), 22600);

    tune().start();
    // 40 % against the 50 % target with valve type 0 steps the bias down by 100: 22600 to 22500.
    tune().evaluate(40.0);  // 10 % low, valve type 0: the bias goes down
    EXPECT_EQ(controller().value(43), 22500);
    mark();
    EXPECT_TRUE(tune().close(false));
    // Each original goes back in turn, 20 and 40 first, then 41, 44, 45, and last 43, which undoes
    // the step.
    EXPECT_EQ(steps(), (Steps{"20=2", "40=1", "41=3000", "44=500", "45=8", "43=22600"}));
    EXPECT_EQ(controller().value(43), 22600);
    EXPECT_FALSE(tune().is_open());
}

TEST_F(VbiasSession, AnOverCenterPumpIsCommandedToItsOwnHalfDisplacement) {
    controller().set_value(27, 1);
    // The program's own copy of 27 was read at connection, so it is set to match the controller.
    system.variables.find(27)->value = 1;
    ASSERT_TRUE(tune().open());
    EXPECT_EQ(controller().value(41), 3025);
    tune().close(false);
}

TEST_F(VbiasSession, TheLampsShowHowFarTheDisplacementIsFromHalf) {
    ASSERT_TRUE(tune().open());
    EXPECT_EQ(tune().lamp(), VbiasAutotune::kLampOff);
    tune().evaluate(45.0);
    EXPECT_EQ(tune().lamp(), VbiasAutotune::kLampOff) << "not tuning yet";
    tune().start();
    struct Case {
        double measured;
        VbiasAutotune::Lamp lamp;
    };
    // The bands cover |measured - 50|: 49.5 and 51.9 are within 2; a difference of exactly 2.0
    // (48.0, 52.0) already falls in the within-5 band; exactly 5.0 (45.0, 55.0) is off by 5.
    const Case cases[] = {{49.5, VbiasAutotune::kLampWithin2}, {48.0, VbiasAutotune::kLampWithin5},
                          {52.0, VbiasAutotune::kLampWithin5}, {45.0, VbiasAutotune::kLampOff5},
                          {55.0, VbiasAutotune::kLampOff5},    {51.9, VbiasAutotune::kLampWithin2}};
    for (const Case& c : cases) {
        tune().evaluate(c.measured);
        EXPECT_EQ(tune().lamp(), c.lamp) << c.measured;
    }
    tune().close(false);
}

TEST_F(VbiasSession, TheBiasStepsAtEachIntervalTheWayTheValveTypeAsks) {
    struct Case {
        int valve_type;  // variable 28
        double measured;
        int bias;
    };
    // Valve type 1 raises the bias when the displacement is low (45 % gives 22700) and lowers it
    // when high; type 0 does the reverse.
    const Case cases[] = {{1, 45.0, 22700}, {1, 55.0, 22500}, {0, 45.0, 22500}, {0, 55.0, 22700}};
    for (const Case& c : cases) {
        controller().set_value(28, c.valve_type);
        system.variables.find(28)->value = c.valve_type;
        ASSERT_TRUE(tune().open());
        tune().start();
        tune().evaluate(c.measured);
        EXPECT_EQ(controller().value(43), c.bias) << c.valve_type << " at " << c.measured;
        EXPECT_EQ(tune().status(), strformat("Setting Vbias to %d...", c.bias));
        // A step restarts the countdown at the interval, 5.
        EXPECT_EQ(tune().countdown(), 5);
        // Within the interval: waiting, no step.
        mark();
        // One tick takes the countdown to 4, and an evaluate within the interval sends no frame.
        tune().tick();
        tune().evaluate(c.measured);
        EXPECT_EQ(steps(), Steps{});
        EXPECT_EQ(tune().status().rfind("Waiting...4  Vbias Diff = ", 0), 0u) << tune().status();
        // Each close restores 22600, so every case starts from the same bias.
        tune().close(false);
        EXPECT_EQ(controller().value(43), 22600);
    }
}

TEST_F(VbiasSession, WithinOnePercentNoStepIsMadeAndTheCountdownRestarts) {
    ASSERT_TRUE(tune().open());
    tune().start();
    mark();
    // 49.2 is within 1 % of 50: no frame is sent, the countdown goes back to 5 and no step is
    // counted.
    tune().evaluate(49.2);
    EXPECT_EQ(steps(), Steps{});
    EXPECT_EQ(tune().countdown(), 5);
    EXPECT_EQ(tune().bias_steps(), 0);
    tune().close(false);
}

TEST_F(VbiasSession, ASteadyDisplacementWithinTwoPercentCompletesAfterTheHoldTimeAndSaves) {
    controller().set_value(43, 22600);
    ASSERT_TRUE(tune().open());
    tune().start();
    tune().evaluate(49.5);
    mark();
    // The countdown reaches 0 at 5, 10 and 15 s; only at 15 s has the green time reached 12 s.
    for (int second = 1; second <= 14; ++second) {
        tune().tick();
        tune().evaluate(49.5);
        EXPECT_TRUE(tune().is_open()) << second;
    }
    // The green time has counted each of the 14 ticks while the displacement stayed within 2 %.
    EXPECT_EQ(tune().green_time(), 14);
    tune().tick();
    tune().evaluate(49.5);
    EXPECT_FALSE(tune().is_open());
    EXPECT_TRUE(tune().tuned());
    // The restore runs first, then the tuned bias is written to 143, 184 and 234.
    EXPECT_EQ(steps(), (Steps{"20=2", "40=1", "41=3000", "44=500", "45=8", "43=22600", "143=22600",
                              "184=22600", "234=22600"}));
    EXPECT_NE(std::find(ui.panel_texts.begin(), ui.panel_texts.end(),
                        place_message_text("Vbias Auto Tuning Complete")),
              ui.panel_texts.end());
    // The saved bias is flagged as changed settings, so a later quit or disconnect offers to store
    // it.
    EXPECT_EQ(system.tx.setttings_changed, 1);
}

TEST_F(VbiasSession, ALinkLostWhileClosingNamesTheSettingsThatDidNotComeBack) {
    ASSERT_TRUE(tune().open());
    // Hangs up on the value frame of 41: 20 and 40 come back, the rest do not.
    controller().faults.hang_up_after = 5;
    EXPECT_FALSE(tune().close(false));
    EXPECT_TRUE(
        ui.logged("message: VBIAS AUTOTUNE | The link to the controller was lost while its settings were "
                  "restored.\nThese did not reach it: 41=3000 44=500 45=8 43=22600"));
}

TEST_F(VbiasSession, TheIntervalAndHoldTimeAreKeptInTheOptionsFile) {
    // 11 and -1 are refused, and the interval stays at its 5.
    EXPECT_FALSE(tune().set_interval(11));
    EXPECT_FALSE(tune().set_hold_time(-1));
    EXPECT_EQ(tune().interval(), 5);
    EXPECT_TRUE(tune().set_interval(3));
    EXPECT_TRUE(tune().set_hold_time(20));
    EXPECT_EQ(system.options.autotune_interval, 3);
    // A setter that succeeds writes the options file at once.
    const std::string file = read_file(system.options.options_filename());
    EXPECT_NE(file.find("autotune_interval=3"), std::string::npos) << file;
    EXPECT_NE(file.find("autotune_holdtime=20"), std::string::npos) << file;

    // Read back at the next start.
    system.options.autotune_interval = 5;
    system.options.options_load_file();
    EXPECT_EQ(tune().interval(), 3);
    EXPECT_EQ(tune().hold_time(), 20);
}

}  // namespace
}  // namespace zarn::test
