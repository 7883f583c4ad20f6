/*
 * Checks the program's cam position and displacement calibration procedures against a simulated
 * ZARN controller whose 53 and 54 start at 2252 and 778. Every calibration write shows in the
 * frames as 64=1, 20=11, the new 53 and 54, then 64=0, with waits between them that the simulated
 * clock measures. mark() restarts both the frame cut and the clock, so steps() and elapsed() cover
 * one procedure. Scripted ui answers decide each question, and an injected hang-up tests a lost
 * link. A scaled-calibration case runs twice, and a controller of another model ends the file.
 */
#include <gtest/gtest.h>

#include "support/frame_steps.h"
#include "support/sim_fixture.h"
#include "variables/scaling.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;

// The calibration procedures against the simulated ZARN controller, its settings read.
class CamPositionSession : public SimFixture {
protected:
    // 53 and 54 go into the simulator before the definitions load and the variables are read, so
    // the program also starts holding 2252 and 778. The mark then leaves the connection's frames
    // out of every check.
    void SetUp() override {
        controller().set_value(53, 2252);
        controller().set_value(54, 778);
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        mark();
    }
    // From here on the frames and the time are the procedure's.
    void mark() {
        frames_before = controller().counters().frame_log.size();
        started = clock.timer();
    }
    Steps steps() { return frame_steps(controller().counters().frame_log, frames_before); }
    double elapsed() { return clock.timer() - started; }
    // A setting as both the controller and the program hold it.
    void set_both(int number, int value) {
        controller().set_value(number, value);
        system.variables.find(number)->value = value;
    }

    CamPosition& cam() { return system.cam_position; }
    size_t frames_before = 0;
    double started = 0.0;
};

// Each write is a value frame, 0.02 s, the write frame and 0.01 s.
constexpr double kWrite = 0.03;

TEST_F(CamPositionSession, TheCalibrationWriteHoldsTheControllerInCalibrationWhileBothValuesGoIn) {
    EXPECT_TRUE(system.calibration.set_cmd_53_54(2000, 900, 0));
    EXPECT_EQ(steps(), (Steps{"64=1", "20=11", "53=2000", "54=900", "64=0"}));
    // Five writes and four waits give 5 × 0.03 + 4 × 0.2 = 0.95 s. With 0.5 as the wait, it is
    // 0.15 + 2.0 = 2.15 s.
    EXPECT_NEAR(elapsed(), 5 * kWrite + 4 * 0.2, 1e-6);
    EXPECT_EQ(controller().value(53), 2000);
    EXPECT_EQ(controller().value(54), 900);
    EXPECT_EQ(controller().value(64), 0);

    // The minimum-position waits.
    mark();
    EXPECT_TRUE(system.calibration.set_cmd_53_54(2100, 900, 0, 0.5));
    EXPECT_NEAR(elapsed(), 5 * kWrite + 4 * 0.5, 1e-6);
}

TEST_F(CamPositionSession, ALinkLostDuringTheCalibrationWriteStopsItAndSaysWhatStateTheControllerMayBeIn) {
    // The controller hangs up on the value frame of 20 = 11.
    controller().faults.hang_up_after = 3;
    // Only 64=1 went in, so 53 keeps 2252. The message names mode 11, and the Complete text never
    // appears.
    EXPECT_FALSE(system.calibration.set_cmd_53_54(2000, 900, 1));
    EXPECT_EQ(steps(), (Steps{"64=1"}));
    EXPECT_EQ(controller().value(53), 2252);
    EXPECT_TRUE(ui.logged("message: CALIBRATION ERROR | The link to the controller was lost"));
    EXPECT_TRUE(ui.logged("(control mode 11)"));
    EXPECT_EQ(
        std::count(ui.panel_texts.begin(), ui.panel_texts.end(), "Setting calibration variables...Complete"),
        0);
}

TEST_F(CamPositionSession, TheStepButtonsMoveTheMinimumCountsByTheStepAndReadBoth) {
    struct Case {
        int over_center;
        CamPosition::StepButton button;
        int step;
        int result;
        int expected53;  // after the step, from 2252
    };
    // With 27 at 0, down lowers 53 by the step and up raises it; with 27 at 1 the directions swap.
    // Steps of 0 and 101 are refused with 0 and no frames, while 5, 10 and 100 are taken.
    const Case cases[] = {
        {0, CamPosition::kStepDown, 10, 1, 2242}, {0, CamPosition::kStepUp, 10, 1, 2262},
        {1, CamPosition::kStepDown, 10, 1, 2262}, {1, CamPosition::kStepUp, 100, 1, 2152},
        {0, CamPosition::kStepUp, 0, 0, 2252},    {0, CamPosition::kStepDown, 101, 0, 2252},
    };
    for (const Case& c : cases) {
        set_both(27, c.over_center);
        set_both(53, 2252);
        mark();
        EXPECT_EQ(cam().tweak(c.button, c.step), c.result) << c.step;
        EXPECT_EQ(controller().value(53), c.expected53) << c.over_center << " step " << c.step;
        if (c.result == 0) {
            EXPECT_EQ(steps(), Steps{});
        }
    }
    set_both(27, 0);
    set_both(53, 2252);
    mark();
    // A step of 5 from 2252 reads 53 and 54, writes 2247 with 54 as read (778) through the
    // calibration sequence, then reads both back.
    cam().tweak(CamPosition::kStepDown, 5);
    EXPECT_EQ(steps(), (Steps{"read 53", "read 54", "64=1", "20=11", "53=2247", "54=778", "64=0", "read 53",
                              "read 54"}));
}

TEST_F(CamPositionSession, TheMinimumAdjustmentTakesTwoStepsEachWayAndRefusesTheThird) {
    struct Case {
        int max54;
        int step;
    };
    // A maximum of exactly 3000 is a CW pump's.
    for (const Case& c : {Case{778, 50}, Case{3000, 50}, Case{3001, -50}}) {
        // A maximum 54 of 778 or 3000 moves 53 up by 50 per adjustment, and 3001 moves it down by
        // 50. Two adjustments are taken; the third is refused with MAX ADJUSTMENT REACHED and no
        // frames.
        set_both(53, 2252);
        set_both(54, c.max54);
        ASSERT_TRUE(cam().open_minimum_adjustment());
        EXPECT_EQ(cam().adjust_minimum(), 1);
        EXPECT_EQ(cam().adjust_minimum(), 1);
        EXPECT_EQ(controller().value(53), 2252 + 2 * c.step) << c.max54;
        mark();
        EXPECT_EQ(cam().adjust_minimum(), 0);
        EXPECT_EQ(steps(), Steps{});
        EXPECT_EQ(ui.panel_texts.back(), place_message_text("MAX ADJUSTMENT REACHED"));
        cam().close_minimum_adjustment();
    }
    // The writes: the calibration sequence with 0.5 s waits, 64 = 0 again and 1 s, then the read-back.
    set_both(53, 2252);
    set_both(54, 778);
    ASSERT_TRUE(cam().open_minimum_adjustment());
    mark();
    cam().adjust_minimum();
    // 2252 + 50 = 2302 goes in, then 64=0 is written a second time before the read-back.
    EXPECT_EQ(steps(), (Steps{"64=1", "20=11", "53=2302", "54=778", "64=0", "64=0", "read 53", "read 54"}));
}

TEST_F(CamPositionSession, TheMinimumAdjustmentResetsToItsStartOnlyWhenThePersonSaysYes) {
    ASSERT_TRUE(cam().open_minimum_adjustment());
    EXPECT_EQ(cam().minimum().shown_step, 50);
    cam().adjust_minimum();
    ui.answers = {0};
    // When declined, 53 stays at the adjusted 2302. When answered yes, it returns to 2252, its
    // value when the adjustment opened.
    EXPECT_EQ(cam().reset_minimum(), 0);
    EXPECT_EQ(controller().value(53), 2302);
    ui.answers = {1};
    EXPECT_EQ(cam().reset_minimum(), 1);
    EXPECT_EQ(controller().value(53), 2252);
    EXPECT_TRUE(ui.logged("yes_no: DISPL MIN POS ADJ | RESET CALIBRATION?"));

    set_both(27, 1);
    set_both(29, 1);
    // 27 = 1 with 29 = 1 is refused as a CCW over-centre pump.
    EXPECT_FALSE(cam().open_minimum_adjustment());
    EXPECT_TRUE(
        ui.logged("message: DISPL MIN POS ADJ | Pump configuration: CCW Overcenter\nAdjustment not allowed"));
}

TEST_F(CamPositionSession, TheResetToTheModelsDefaultsAsksTwiceAndStores) {
    // Already at the defaults: said so, nothing written.
    EXPECT_EQ(cam().reset_to_model_defaults("75", false, false), 0);
    EXPECT_TRUE(
        ui.logged("message: RESET CAM POSITION - NO CHANGE | Pump configuration: CW Standard 75cc\n"
                  "Cam position calibration variables:\nCurrent var 53 = 2252  var 54 = 778\n"
                  "Default var 53 = 2252  Default var 54 = 778\n"
                  "Cam position variables are correct. No change is required\n"));
    EXPECT_EQ(steps(), Steps{});

    // A 45 cc pump: 2210 and 830. Cancelled at the first and at the second question.
    for (const std::deque<int>& answers : {std::deque<int>{0}, std::deque<int>{1, 0}}) {
        ui.answers = answers;
        // A cancel at either question returns -1 with no frames. Both OKs return 1 and write 2210
        // and 830, then 70=0.
        EXPECT_EQ(cam().reset_to_model_defaults("45", false, false), -1);
        EXPECT_EQ(steps(), Steps{});
    }
    ui.answers = {1, 1};
    EXPECT_EQ(cam().reset_to_model_defaults("45", false, false), 1);
    EXPECT_EQ(steps(), (Steps{"64=1", "20=11", "53=2210", "54=830", "64=0", "70=0"}));
    EXPECT_TRUE(ui.logged(
        "confirm: RESET CAM POSITION CALIBRATION - CONFIRM | Pump configuration: CW Standard 45cc\n"));
    EXPECT_TRUE(
        ui.logged("Click OK to reset calibration variables to default.\nChanging the Cam Position setting "
                  "may affect pump operation.\n\nPress OK to change the Cam Position.\n"));
}

TEST_F(CamPositionSession, TheConfigurationDefaultsAreWrittenFromTwentySevenAndTwentyNine) {
    controller().set_value(29, 1);
    set_both(53, 1000);
    // 29 is set on the controller only. With 53 at 1000 on both sides, the defaults written are
    // 2252 and 3726, and the settings-changed count becomes 1.
    EXPECT_TRUE(cam().write_configuration_defaults());
    EXPECT_EQ(controller().value(53), 2252);
    EXPECT_EQ(controller().value(54), 3726);
    EXPECT_EQ(system.tx.setttings_changed, 1);
}

TEST_F(CamPositionSession, TheUserCalibrationFromMeasuredVoltages) {
    // A CW standard pump at its defaults: 2.5 V and no offset give 2252 and 676.
    ui.answers = {1};
    ASSERT_TRUE(cam().begin_user_calibration());
    EXPECT_TRUE(
        ui.logged("confirm: BEGIN USER DISPLACEMENT CALIBRATION | Pump Type: Non Overcenter Right Hand\n\n"
                  "User Displacement Calibration requires measurement of voltage\nat pin 9 of the ZARN "
                  "Controller 12 pin connector\n\nWhen ready, press OK to continue with calibration "
                  "procedure"));
    // 0.4 V is rejected, and the message echoes both entries with six decimals; 2.5 V is accepted.
    EXPECT_FALSE(cam().voltages_accepted(0.4, 0.0));
    EXPECT_TRUE(
        ui.logged("message: USER DISPLACEMENT CALIBRATION | Entered voltage values are invalid\n"
                  "Entered pin 9 voltage = 0.400000\nEntered offset voltage = 0.000000"));
    EXPECT_TRUE(cam().voltages_accepted(2.5, 0.0));
    mark();
    EXPECT_TRUE(cam().apply_user_calibration(2.5, 0.0));
    // The write uses the sequence and then reads 53 and 54 back, so the program's copy of 54 is
    // 676 as well.
    EXPECT_EQ(steps(), (Steps{"64=1", "20=11", "53=2252", "54=676", "64=0", "read 53", "read 54"}));
    EXPECT_EQ(controller().value(54), 676);
    EXPECT_EQ(system.variables.find(54)->value, 676);
    EXPECT_EQ(ui.panel_texts.back(), place_message_text("Calibrating Displacement Sensor...Complete"));

    // Cancelled at the question: nothing read beyond the checks, nothing written.
    ui.answers = {0};
    mark();
    EXPECT_FALSE(cam().begin_user_calibration());
    // A cancel at the question may still read, but no step contains '=', so nothing was written.
    for (const std::string& step : steps()) EXPECT_EQ(step.find('='), std::string::npos) << step;
}

TEST_F(CamPositionSession, TheUserCalibrationRefusesAnUnknownConfiguration) {
    controller().set_value(29, 2);
    // 29 = 2, with its maximum raised to 4, is still refused. The message asks for 0 or 1 in both
    // 27 and 29.
    system.variables.find(29)->max_value = 4;
    EXPECT_FALSE(cam().begin_user_calibration());
    EXPECT_TRUE(
        ui.logged("message: ERROR | Pump configuration could not be determined\nThe settings below "
                  "should have a value of 0 or 1\n27-Overcenter pump value=0\n29-Right/Left hand pump "
                  "value=2\n"));
}

TEST_F(CamPositionSession, TheScaledViewRefusesCountsOutOfRangeAndScalesTheCommandWhileOn) {
    ScaledDisplacementView& view = system.scaled_view;
    ASSERT_TRUE(view.open());
    EXPECT_EQ(system.variables.disp_cal.user_disp_cal_mode, 1);
    EXPECT_EQ(view.scaled53(), 2026);  // 0.9 x 2252, whole part
    mark();
    // Counts of 4001 and a scaled value of -1 are refused, leaving the fields as they were and
    // sending no frames.
    EXPECT_FALSE(view.edit_counts(4001, 778, true));
    EXPECT_EQ(view.field53(), 2252);
    EXPECT_EQ(ui.panel_texts.back(), "Entered Min FB counts = 4001\nOut of range");
    EXPECT_FALSE(view.edit_scaled(-1));
    EXPECT_EQ(view.scaled53(), 2026);
    EXPECT_EQ(steps(), Steps{});

    // 2000 of 2252: 11.19 % of the stroke cut off.
    const ScaledDisplay d = scaled_display(2000, 2252, false, 100.0);
    // (2252 - 2000) / 2252 = 252 / 2252 = 11.19 %, so the range starts at -11.
    EXPECT_NEAR(d.percent, 11.1901, 1e-4);
    EXPECT_EQ(d.range_text, "Scaled Displacement Cmd:\n-11 to 100");
    EXPECT_EQ(d.entry_text, "Enter counts for scaled displacement\nValue entered must be less than 2252");

    ASSERT_TRUE(view.edit_scaled(2000));
    // Not below 53: refused.
    ASSERT_TRUE(view.edit_counts(1900, 778, true));
    // With 53 at 1900, below the scaled 2000, switching on is refused. With 53 at 2252, a cancel
    // refuses it and an OK writes 53=2000 with 54 unchanged.
    EXPECT_FALSE(view.switch_scaled(true, 100.0));
    EXPECT_TRUE(
        ui.logged("message: User Calibration | \nCannot set scaled displacement\nPump 53 value = 1900"));
    ASSERT_TRUE(view.edit_counts(2252, 778, true));
    ui.answers = {0};
    EXPECT_FALSE(view.switch_scaled(true, 100.0));
    ui.answers = {1};
    mark();
    EXPECT_TRUE(view.switch_scaled(true, 100.0));
    EXPECT_EQ(steps(), (Steps{"64=1", "20=11", "53=2000", "54=778", "64=0"}));
    EXPECT_FALSE(view.may_close());
    // 50 % is now 100 + 3900 / (100 - 11.19) x (50 - 11.19) counts.
    EXPECT_EQ(get_qcmd_counts(system.variables, 50.0), 1804);
    ui.answers = {1};
    // Switching off with OK returns false but puts 53 back to 2252. Closing clears the mode, and a
    // reopened view remembers 2000.
    EXPECT_FALSE(view.switch_scaled(false, 100.0));
    EXPECT_EQ(controller().value(53), 2252);
    view.close();
    EXPECT_EQ(system.variables.disp_cal.user_disp_cal_mode, 0);
    ASSERT_TRUE(view.open());
    EXPECT_EQ(view.scaled53(), 2000);
    view.close();
}

// A scaled calibration whose counts did not reach the controller is left off, so that the
// commands keep the whole span and the view can be closed, and the person is told. The case:
// the scaled calibration was on before the failed write (a new scaled count) or not (switching on).
class ScaledCalibrationNotWritten : public CamPositionSession, public ::testing::WithParamInterface<bool> {};

TEST_P(ScaledCalibrationNotWritten, IsLeftOffAndSaid) {
    const bool on_before = GetParam();
    ScaledDisplacementView& view = system.scaled_view;
    ASSERT_TRUE(view.open());
    ASSERT_TRUE(view.edit_scaled(2000));
    if (on_before) {
        ui.answers = {1};
        ASSERT_TRUE(view.switch_scaled(true, 100.0));
        ASSERT_EQ(get_qcmd_counts(system.variables, 50.0), 1804);
    }
    mark();
    // Silent from the value frame of 53 on: 64 = 1 and 20 = 11 went in (two frames each).
    controller().faults.hang_up_after = 5;
    if (on_before) {
        EXPECT_FALSE(view.edit_scaled(1900));
    } else {
        ui.answers = {1};
        EXPECT_FALSE(view.switch_scaled(true, 100.0));
    }
    EXPECT_EQ(steps(), (Steps{"64=1", "20=11"}));
    // Both paths end the same way: scaled calibration off, the view closable, a 50 % command back
    // to the full span, and two messages.
    EXPECT_FALSE(view.scaled_on());
    EXPECT_TRUE(view.may_close());
    // 100 + 39 x 50: the whole span again.
    EXPECT_EQ(get_qcmd_counts(system.variables, 50.0), 2050);
    EXPECT_TRUE(ui.logged("message: CALIBRATION ERROR | The link to the controller was lost"));
    EXPECT_TRUE(
        ui.logged("message: User Calibration | \nThe scaled calibration is off: the new counts did "
                  "not reach the controller."));
    view.close();
    EXPECT_EQ(system.variables.disp_cal.user_disp_cal_mode, 0);
}

// Bool() runs the test twice: once with the scaled calibration on before the failed write, and
// once with it being switched on.
INSTANTIATE_TEST_SUITE_P(WhileOnOrSwitchingOn, ScaledCalibrationNotWritten, ::testing::Bool());

TEST_F(CamPositionSession, TheSimulatedControllerTakesTheCountsOnlyInCalibrationAndReportsThroughThem) {
    // Outside the calibration state a write of 53 is ignored.
    system.tx.set_variable_int(53, 2000);
    // A write of 53 takes only once the calibration state is entered the way the sequence enters
    // it; 64 = 1 alone leaves 2252.
    EXPECT_EQ(controller().value(53), 2252);
    system.tx.set_variable_int(64, 1);
    system.tx.set_variable_int(53, 2000);
    EXPECT_EQ(controller().value(53), 2252) << "64 alone is not the calibration state";
    system.tx.set_variable_int(64, 0);

    // The cam at 38 % of its stroke: 2252 - 1474 x 0.38 = 1691.88 sensor counts. Calibrated to the
    // sensor, that reads 38 %; with 53 at 2000 it reads (1691.88 - 2000) / (778 - 2000) = 25.2 %.
    sim::PumpModel& pump = controller().model();
    pump.displacement_percent = 38.0;
    EXPECT_NEAR(pump.reported_displacement_percent(), 38.0, 1e-9);
    EXPECT_TRUE(system.calibration.set_cmd_53_54(2000, 778, 0));
    EXPECT_EQ(controller().value(53), 2000);
    // Left in calibration mode, the controller holds the cam where it is.
    pump.displacement_percent = 38.0;
    EXPECT_NEAR(pump.sensor_counts(), 1691.88, 1e-9);
    // 1474 is 2252 - 778. After 53 becomes 2000, the same 1691.88 counts give -308.12 / -1222 =
    // 25.2144 %.
    EXPECT_NEAR(pump.reported_displacement_percent(), 25.2144, 1e-4);
}

class OlveCamPositionSession : public SimFixture {};

TEST_F(OlveCamPositionSession, TheUserCalibrationIsOnlyForTheZarnController) {
    // The default controller is replaced by one configured as model 2 before the definitions load
    // and the connection reads.
    controllers.clear();
    sim::SimConfig config;
    config.model = 2;
    add_controller("sim", 1, config);
    ASSERT_TRUE(system.load_definitions());
    system.connection.connect_read_variables();
    EXPECT_FALSE(system.cam_position.begin_user_calibration());
    EXPECT_TRUE(ui.logged("message: ERROR | This procedure is only for ZARN controller"));
}

}  // namespace
}  // namespace zarn::test
