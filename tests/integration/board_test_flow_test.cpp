/*
 * Drives the production board test against one simulated controller board, step by step and button
 * by button, and checks the titles, questions and frames the controller receives. The fixture's
 * start() puts a controller model in 33, connects, reads the pump variables and starts the test,
 * then marks the frame log. take() returns only the frames since the last mark. Scripted ui
 * answers settle each question in order, 1 for OK and 0 for cancel, and file answers choose where
 * settings are saved. The gain functions, computed from two measured voltages, are checked on
 * their own at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "production/board_test.h"
#include "support/sim_fixture.h"
#include "support/wire_steps.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;
using B = BoardTest::Button;

// A board test bench: the core's board test against one simulated controller board.
class BoardBench : public SimFixture {
protected:
    // The model goes into 33 before connecting, so the pump-variable read sees it. The settings
    // folder exists before the test starts, since the end step saves board.pmp there.
    void start(int controller_model) {
        controller().set_value(33, controller_model);
        connect();
        ASSERT_EQ(system.tx.read_pump_variables(1), Transactions::kReadComplete);
        std::filesystem::create_directories(dir / "settings");
        test.start();
        mark();
    }
    // mark() records the frame-log length, and take() returns the steps since then and marks
    // again, so back-to-back takes never overlap.
    void mark() { from = controller().counters().frame_log.size(); }
    Steps take() {
        Steps s = wire_steps(controller().counters().frame_log, from);
        mark();
        return s;
    }

    // dialog is declared before test, so it is already built when test's initialiser names it.
    // Reordering these members would hand test a dialog not yet constructed.
    AnalogCalibration dialog{
        {system.variables, system.tx, system.display, system.cam_position, system.messages, clock}};
    BoardTest test{{system.variables, system.tx, system.link, system.connection, system.display,
                    system.access, system.settings, dialog, system.flags, system.messages, ui, clock}};
    size_t from = 0;
};

TEST_F(BoardBench, StepsOneToSevenThenTheEndStoresAndWritesTheSettingsFile) {
    start(2);
    test.open_step(1);
    EXPECT_TRUE(test.next_enabled());
    EXPECT_FALSE(test.enabled(B::connect));  // a port is open
    std::vector<std::string> titles;
    // kMaxStep - 1 calls to next() plus the last title give seven titles, so kMaxStep is 7 here.
    for (int i = 1; i < BoardTest::kMaxStep; ++i) {
        titles.push_back(BoardTest::step_title(test.step()));
        test.next();
    }
    titles.push_back(BoardTest::step_title(test.step()));
    EXPECT_EQ(titles,
              (Steps{"RS232 CONNECTION", "DISPLACEMENT COMMAND CALIBRATION", "PRESSURE COMMAND CALIBRATION",
                     "PRESSURE TRANSDUCER CALIBRATION", "DISPLACEMENT TRANSDUCER CALIBRATION",
                     "VALVE COIL DRIVER CKT. CALIBRATION", "TEMPERATURE AND SPEED TRANSDUCER VERIFICATION"}));
    mark();

    ui.answers = {0};  // END OF PCB TEST: CANCEL shows the last step again
    // On the last step next() asks before ending instead of moving to another step.
    test.next();
    EXPECT_EQ(test.step(), 7);
    EXPECT_EQ(take(), (Steps{"read 33", "read 34"}));  // the variant read as the step opens

    ui.answers = {1, 1};  // END OF PCB TEST, PCB TEST COMPLETE
    ui.file_answers = {dir / "settings" / "board.pmp"};
    test.next();
    // Both OKs and the chosen file end the test: the step is 0, 140=0 and a write of 70 reach the
    // controller, and the settings file is on disk.
    EXPECT_EQ(test.step(), 0);
    EXPECT_EQ(take(), (Steps{"140=0", "write 70"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "settings" / "board.pmp"));
}

TEST_F(BoardBench, BackFromStepOneAndReturnGoToTheSelectionPanel) {
    start(2);
    test.open_step(1);
    // Back from step 1 returns to the selection panel (step 0), and back from step 4 goes to step
    // 3. return_to_selection keeps the step when answered 1 and goes to 0 when answered 0.
    test.back();
    EXPECT_EQ(test.step(), 0);
    test.open_step(4);
    test.back();
    EXPECT_EQ(test.step(), 3);
    ui.answers = {1};  // TEST MAY NOT BE COMPLETE: OK continues
    test.return_to_selection();
    EXPECT_EQ(test.step(), 3);
    ui.answers = {0};
    test.return_to_selection();
    EXPECT_EQ(test.step(), 0);
}

TEST_F(BoardBench, PotButtonsWriteWhatTheirQuestionSaysForEachControllerKind) {
    start(1);  // ZARN
    test.open_step(4);
    EXPECT_TRUE(test.zarn());
    EXPECT_EQ(test.voltage_labels(),
              (Steps{"voltage at 4.5V", "voltage at 0.5V", "voltage at 4.5V", "voltage at 0.5V"}));
    mark();
    ui.answers = {1};
    ASSERT_TRUE(test.press(B::set_130_133));
    EXPECT_EQ(ui.log.back(), "confirm: SET VARS 130-131 | Press OK to set variable 130 and 131 to 128");
    EXPECT_EQ(take(), (Steps{"130=128", "131=128"}));
    // press() returns false for a button that belongs to another step and writes nothing.
    EXPECT_FALSE(test.press(B::set_134_135));  // a button of step 5

    test.open_step(5);
    mark();
    ui.answers = {1};
    ASSERT_TRUE(test.press(B::set_134_135));
    EXPECT_EQ(ui.log.back(),
              "confirm: SET VARS 134,135 to 128 | Press OK to set variables 134,135 to a value of 128");
    EXPECT_EQ(take(), (Steps{"134=128", "135=128"}));

    test.open_step(6);
    mark();
    ui.answers = {1, 0};
    // All nine writes below come from the first press; the second, declined, adds none.
    ASSERT_TRUE(test.press(B::set_43_45_zero));
    ASSERT_TRUE(test.press(B::reset_43_45));  // declined: nothing written
    EXPECT_EQ(take(),
              (Steps{"43=0", "44=0", "45=0", "400=0", "401=4096", "402=0", "403=4096", "280=0", "281=0"}));
}

TEST_F(BoardBench, CommandCalibrationWritesItsTwoCommandsAndCancelLeavesTheFirst) {
    start(2);
    test.open_step(2);
    ASSERT_TRUE(test.press(B::calibrate_displacement_command));
    ASSERT_TRUE(dialog.is_open());
    mark();
    // Three action presses complete the displacement command calibration and write 55 and 56. For
    // the torque command, two presses and a cancel leave only the first write, 244.
    EXPECT_EQ(dialog.press_action(), AnalogCalibration::Result::open);
    EXPECT_EQ(dialog.action_label(), "SET 0V");
    EXPECT_EQ(dialog.press_action(), AnalogCalibration::Result::open);
    EXPECT_EQ(dialog.press_action(), AnalogCalibration::Result::completed);
    EXPECT_EQ(take(), (Steps{"write 55", "write 56"}));
    ASSERT_FALSE(ui.panel_texts.empty());
    EXPECT_EQ(ui.panel_texts.back(), "\nDisplacement Command Calibrated");

    test.open_step(3);
    ASSERT_TRUE(test.press(B::calibrate_torque_command));
    mark();
    dialog.press_action();
    dialog.press_action();
    EXPECT_EQ(dialog.cancel(), AnalogCalibration::Result::cancelled);
    EXPECT_EQ(take(), (Steps{"write 244"}));
}

TEST(BoardTestGains, FromTwoMeasuredVoltages) {
    struct Case {
        double v1, v2;
        bool zarn;
        double system, load, displacement;
    };
    // system: V2 * 1.35 / (V2 - V1), ZARN V1 * 2.7 / (V1 - V2); load as the first; displacement as ZARN's.
    const Case cases[] = {
        {0.5, 4.5, false, 1.51875, 1.51875, -0.3375},
        {4.5, 0.5, true, 3.0375, -0.16875, 3.0375},
    };
    // Case one: 4.5 × 1.35 / 4 = 1.51875 and 0.5 × 2.7 / -4 = -0.3375. Case two: 4.5 × 2.7 / 4 =
    // 3.0375 and 0.5 × 1.35 / -4 = -0.16875.
    for (const Case& c : cases) {
        EXPECT_NEAR(*system_pressure_gain(c.v1, c.v2, c.zarn), c.system, 1e-9);
        EXPECT_NEAR(*load_gain(c.v1, c.v2), c.load, 1e-9);
        EXPECT_NEAR(*displacement_gain(c.v1, c.v2), c.displacement, 1e-9);
    }
    // Equal voltages give no gain rather than an infinite one.
    EXPECT_FALSE(system_pressure_gain(2.0, 2.0, false));
    EXPECT_FALSE(system_pressure_gain(2.0, 2.0, true));
    EXPECT_FALSE(load_gain(1.0, 1.0));
    EXPECT_FALSE(displacement_gain(1.0, 1.0));
}

}  // namespace
}  // namespace zarn::test
