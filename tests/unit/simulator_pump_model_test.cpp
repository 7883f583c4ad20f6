/*
 * Tests the pump model behind the simulator's live data blocks. The tests cover the displacement
 * lag, pressure under each control mode and load, the state and mode words in each block layout,
 * slow case-temperature drift, seeded noise on speed and voltage, pressure scaling per model,
 * torque by pump size, and what survives a power-up. Each case starts a fresh simulator from
 * shipped(), sets variables and lets virtual time pass with wait. It then checks both
 * simulator->model() and words of a block returned by read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "unit/simulator_live_fixture.h"

namespace zarn::test {
namespace {

using SimulatorPumpModel = SimulatorLiveFixture;

TEST_F(SimulatorPumpModel, DisplacementFeedbackFollowsItsCommandWithALagOfATimeConstant) {
    const double after_one = 1.0 - std::exp(-1.0);  // of the step, a time constant after it
    struct Case {
        const char* what;
        int over_center;
        int from;
        int to;
        double idle_before_write;
        double percent;
        int counts;  // of the feedback at data position 1
    } cases[] = {
        {"one way, 0 to 100 %", 0, 100, 4000, 0.0, 100 * after_one, 2565},
        {"written a while after the last read", 0, 100, 4000, 0.4, 100 * after_one, 2565},
        {"over center, 0 to -100 %", 1, 2050, 100, 0.0, -100 * after_one, 817},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(shipped());
        // In the over-center case, a command of 2050 is the 0 % start and 100 drives toward -100
        // %. The case names bear this out.
        set_values({{20, 1}, {27, c.over_center}, {41, c.from}});
        read(600);
        // The idle case expects the same result, so the lag is counted from the write, not from
        // the last read 0.4 s earlier.
        wait(c.idle_before_write);
        write(41, c.to);
        // 1 - e^-1 is about 0.632, so 0.15 s after a step to 100 % the model should read 63.2 %.
        wait(0.15);
        const LiveBytes block = read(600);
        EXPECT_NEAR(simulator->model().displacement_percent, c.percent, 0.5);
        EXPECT_NEAR(word(block, 1), c.counts, 20);
        EXPECT_EQ(word(block, 0), c.to) << "the command goes as variable 41 holds it";
        // After 0.75 s in all, five of the test's time constants, e^-5 leaves about 0.7 % of the
        // step, which is inside the 1.0 tolerance on the full value.
        wait(0.6);
        read(600);
        EXPECT_NEAR(simulator->model().displacement_percent, c.percent / after_one, 1.0);
    }
}

TEST_F(SimulatorPumpModel, PressureFollowsTheControlModeAndTheLoad) {
    struct Case {
        const char* what;
        int mode;
        double load;
        std::vector<std::pair<int, int>> settings;
        double pressure;
        int pump_mode;
    } cases[] = {
        {"displacement: the load at full displacement", 1, 150, {}, 150.0, 0},
        {"displacement, another load", 1, 220, {}, 220.0, 0},
        {"displacement against the maximum pressure", 1, 150, {{159, 1000}}, 96.05, 0},
        {"pressure: the command of variable 141", 2, 150, {}, 327.21, 1},
        {"load sense: the load plus the margin of variable 181", 8, 150, {}, 197.21, 3},
        {"LS_Q_Sigma", 48, 150, {}, 197.21, 3},
        {"flow with a pressure limit below the load", 31, 150, {{141, 1000}}, 96.05, 1},
        {"torque limit: 37.1 N m holds 31.1 bar", 4, 150, {{231, 400}}, 31.08, 4},
        {"torque limit above the load's torque", 4, 150, {}, 150.0, 0},
        {"cam calibration", 11, 150, {}, 150.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimConfig config = shipped();
        config.load_bar = c.load;
        start(config);
        // Variables 141 and 159 are counts on the feedback scale 410 + bar x 2580 / 420. By that
        // scale, 2420 is 327.21 bar, 2990 is 420 bar and 1000 is 96.05 bar. The margin 181 = 290
        // has no offset: 290 x 420 / 2580 = 47.21 bar, and 150 + 47.21 = 197.21.
        set_values(
            {{20, c.mode}, {21, 75}, {27, 0}, {41, 4000}, {141, 2420}, {159, 2990}, {181, 290}, {231, 2000}});
        for (const auto& [number, value] : c.settings) simulator->set_value(number, value);
        // Displacement is forced to 100 % so the 2 s wait does not depend on the displacement lag.
        simulator->model().displacement_percent = 100.0;
        read(600);
        wait(2.0);
        const LiveBytes block = read(600);
        const sim::PumpModel& m = simulator->model();
        EXPECT_NEAR(m.pressure_bar, c.pressure, 0.01);
        EXPECT_EQ(m.pump_mode, c.pump_mode);
        EXPECT_EQ(word(block, 12), c.pump_mode);
        // Word 4 is the pressure feedback; for example, 150 bar gives 410 + 150 x 2580 / 420,
        // which is about 1331 counts.
        EXPECT_NEAR(word(block, 4), 410 + c.pressure * 2580 / 420, 0.5);
        EXPECT_NEAR(m.load_sense_bar, c.load, 0.01) << "the load's own pressure";
    }
}

TEST_F(SimulatorPumpModel, TheStateWordsAreValidInEveryModeAtTheirPositions) {
    struct Case {
        int command;
        int model;
        int enabled, ready, mode;  // data positions
    } cases[] = {
        {600, kOlve, 10, 11, 12}, {601, kOlve, 10, 11, 12}, {603, kOlve, 10, 11, 12},
        {605, kOlve, 10, 11, 12}, {700, kKx07, 7, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        start(shipped(c.model));
        std::set<int> modes_seen;
        // All control modes are written in turn on one running simulator, each with 1 s to settle
        // before the block is read.
        for (int control_mode : {1, 2, 4, 5, 8, 10, 11, 31, 32, 48}) {
            write(20, control_mode);
            wait(1.0);
            // Blocks 600 to 605 hold the enabled, ready and mode words at positions 10 to 12, and
            // block 700 holds them at 7 to 9.
            const LiveBytes block = read(c.command);
            EXPECT_EQ(word(block, c.enabled), 1);
            EXPECT_EQ(word(block, c.ready), 1);
            EXPECT_EQ(word(block, c.mode), simulator->model().pump_mode);
            EXPECT_LE(word(block, c.mode), 4);
            modes_seen.insert(word(block, c.mode));
        }
        EXPECT_EQ(modes_seen, (std::set<int>{0, 1, 2, 3, 4}))
            << "mode 10 meets its torque limit, mode 4 does not";
    }
}

// The cases fit 40 + 15 x (1 - e^(-t/900)). At 60 s this gives 40.97 and at 900 s it gives 49.48.
// Three hours is twelve time constants, which leaves 55.0 within the 0.01 tolerance.
TEST_F(SimulatorPumpModel, TheCaseTemperatureDriftsSlowlyFrom40Towards55) {
    struct Case {
        double after;
        double temperature;
    } cases[] = {{0.0, 40.0}, {60.0, 40.97}, {900.0, 49.48}, {3 * 3600.0, 55.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        start(shipped());
        read(600);
        wait(c.after);
        read(600);
        EXPECT_NEAR(simulator->model().case_temperature_c, c.temperature, 0.01);
    }
}

TEST_F(SimulatorPumpModel, SpeedAndVoltageStayNearTheirSettingsWithNoiseFromTheSeed) {
    auto run = [&](std::uint32_t seed) {
        sim::SimConfig config = shipped();
        config.seed = seed;
        start(config);
        std::vector<LiveBytes> blocks;
        for (int i = 0; i < 100; ++i) {
            wait(0.05);
            blocks.push_back(read(600));
        }
        return blocks;
    };
    const std::vector<LiveBytes> first = run(7);
    std::set<int> speeds;
    for (const LiveBytes& block : first) {
        speeds.insert(word(block, 7));
        // Word 9, read on the scale 0.012482 x counts - 4.30103, must stay within 0.07 of 24.
        EXPECT_NEAR(word(block, 9) * 0.012482 - 4.30103, 24.0, 0.07);
    }
    EXPECT_GE(*speeds.begin(), 1797);
    EXPECT_LE(*speeds.rbegin(), 1803);
    // At least five distinct speeds in 100 blocks shows that the value is noisy rather than fixed.
    EXPECT_GE(speeds.size(), 5u);
    // The same seed must repeat every block exactly, while another seed must change them.
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(SimulatorPumpModel, AZarnControllerSendsPressuresOnItsTransducerScale) {
    struct Case {
        int model;
        int pressure_range;
        double command_bar;  // variable 141 = 1441 on the controller's own scale
        int command_counts;
        int feedback_counts;  // 150 bar
    } cases[] = {
        {kZarn, 280, 174.92, 2712, 2384},  // 410 + bar x 3685 / 280
        {kZarn, 400, 174.92, 2021, 1792},
        {kZarn, 100, 174.92, 4095, 4095},  // beyond the transducer's range
        {kOlve, 280, 167.84, 1441, 1331},  // the definition's own scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " range " << c.pressure_range);
        start(shipped(c.model));
        pin();
        // 141 = 1441 counts; on the definition's own scale that is (1441 - 410) x 420 / 2580 =
        // 167.84 bar, the Olve case.
        set_values({{34, c.pressure_range}, {141, 1441}});
        // The pressure is set directly, so word 4 is 150 bar on each model's scale. For the Zarn
        // at range 280 that is 410 + 150 x 3685 / 280, about 2384.
        simulator->model().pressure_bar = 150.0;
        const LiveBytes block = read(600);
        EXPECT_NEAR(simulator->model().inputs.pressure_command_bar, c.command_bar, 0.01);
        EXPECT_EQ(word(block, 3), c.command_counts);
        EXPECT_EQ(word(block, 4), c.feedback_counts);
        EXPECT_EQ(word(block, 13), 760) << "load sense keeps the definition's scale";
    }
}

TEST_F(SimulatorPumpModel, TorqueGoesAsAShareOfThePumpSizesRatedTorque) {
    struct Case {
        int pump_size;
        int actual_counts;  // 200 bar at 38 %
    } cases[] = {{75, 978}, {45, 981}, {140, 977}, {250, 1745}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pump_size);
        start(shipped());
        pin();
        simulator->set_value(21, c.pump_size);
        const LiveBytes block = read(603);
        EXPECT_EQ(word(block, 19), 2000) << "the command as variable 231 holds it";
        // With word 19 held at 2000, only the pump size changes word 20.
        EXPECT_EQ(word(block, 20), c.actual_counts);
    }
}

TEST_F(SimulatorPumpModel, ThePumpAndItsFaultsOutliveAPowerUp) {
    start(shipped());
    simulator->set_fault("Over pressure", true);
    simulator->model().load_bar = 90.0;
    simulator->power_up(clock.timer());
    // receive takes whatever the power-up sent, so that the block read next comes on its own.
    receive();
    // Word 16 still carries the over-pressure fault that was set before the power-up.
    EXPECT_EQ(word(read(600), 16), 0x1100);
    // The load set on the model is kept through the power-up.
    EXPECT_EQ(simulator->model().load_bar, 90.0);
}

}  // namespace
}  // namespace zarn::test
