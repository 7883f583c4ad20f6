#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "model/error_masks.h"
#include "production/production_test.h"
#include "support/sim_fixture.h"
#include "support/wire_steps.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;
using B = ProductionTest::Button;
using P = ProductionTest::Panel;

constexpr const char* kCode = "ZX060PA-BCDR-000-EP0-123456";

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One step a line, so that a failure shows where the frames part.
std::string lines(const Steps& steps) {
    std::string out;
    for (const std::string& s : steps) out += s + "\n";
    return out;
}

// A production station: the core's production test against one simulated controller.
class ProductionStation : public SimFixture {
protected:
    void SetUp() override {
        controller().set_text(7, "NOT SET");
        controller().set_value(20, 1);
        connect();
        ASSERT_EQ(system.tx.read_pump_variables(1), Transactions::kReadComplete);
        settings_folder = dir / "settings";
        std::filesystem::create_directories(settings_folder);
        mark();
    }
    void mark() { from = controller().counters().frame_log.size(); }
    Steps steps() { return wire_steps(controller().counters().frame_log, from); }
    Steps take() {
        Steps s = steps();
        mark();
        return s;
    }

    // From the mode selection panel to the calibration page of a configured pump.
    void configure_new_pump() {
        test.start();
        ASSERT_TRUE(test.press(B::begin));
        ASSERT_EQ(test.panel(), P::model_code);
        test.entry = ModelEntry{kCode, "PS123", "AS9", "12-13-2026"};
        ui.answers = {1, 1};  // SET MODEL CODE, TURN ON THE PUMP
        ASSERT_TRUE(test.press(B::set));
        ASSERT_EQ(test.panel(), P::calibration_page);
    }

    ErrorMasks masks{
        {system.variables, system.tx, system.display, system.adjust, system.messages, ui, clock}};
    PumpConfigurator configurator{{system.variables, system.tx, system.display, system.access, system.adjust,
                                   system.calibration, system.cam_position, masks, system.messages, clock}};
    AnalogCalibration dialog{
        {system.variables, system.tx, system.display, system.cam_position, system.messages, clock}};
    ProductionTest test{{system.variables, system.tx, system.link, system.connection, system.display,
                         system.access, system.adjust, system.settings, configurator, dialog, system.flags,
                         system.messages, ui, clock}};
    std::filesystem::path settings_folder;
    size_t from = 0;
};

TEST_F(ProductionStation, ANewPumpFromModelCodeToSettingsFile) {
    configure_new_pump();
    EXPECT_EQ(
        lines(take()),
        lines(Steps{
            // texts and configuration of the model code
            "6=\"PS123\"", "7=\"" + std::string(kCode) + "\"", "read 7", "8=\"AS9\"", "20=2", "21=60", "27=0",
            "28=1", "29=0", "33=0", "40=1", "140=1", "180=1", "57=200", "149=553", "9=\"12-13-2026\"",
            // the model's cam counts through the calibration write
            "64=1", "20=11", "53=2252", "54=778", "64=0",
            // the gains of 60 cc with the bias group
            "44=250", "186=250", "144=250", "160=500", "161=700", "68=37500", "43=22600", "143=22600",
            "184=22600", "234=22600", "145=20", "146=1000", "148=6", "151=800", "154=300", "252=200",
            "253=400", "45=8", "44=250", "20=2", "40=1", "140=1", "180=1",
            // default commands, the masks a pressure pump does without
            "41=4000", "141=2420", "181=290", "231=2000",
            // each with its limits
            "283=0", "402=0", "403=4095", "280=0", "284=0", "404=0", "405=4095", "280=0", "283=0", "402=0",
            "403=4095", "280=0",
            // the stored code checked, the cam counts shown
            "read 7", "read 53", "read 54",
            // the production test's own: every mask off, digital command sources
            "281=0", "282=0", "283=0", "284=0", "285=0", "286=0", "40=0", "140=0", "read 53", "read 54"}));
    EXPECT_EQ(controller().text(7), kCode);
    EXPECT_EQ(ui.log.back(),
              "confirm: PRODUCTION TEST | \n\nTURN ON THE PUMP NOW\n\nWHEN PUMP IS RUNNING, PRESS OK");

    // The pump's feedback sensor reads other counts at the ends of its stroke than the size's
    // defaults: the analog calibration stores what it reads there.
    controller().model().sensor_min_counts = 2301;
    controller().model().sensor_max_counts = 801;
    int tunes = 0;
    test.vbias_tune_wanted.subscribe([&] { ++tunes; });
    ASSERT_TRUE(test.press(B::calibrate));
    EXPECT_EQ(test.panel(), P::max_current);
    ASSERT_TRUE(test.press(B::close));
    ASSERT_EQ(test.panel(), P::cam_calibration);
    const Steps labels_seen = [&] {
        Steps seen;
        for (int i = 0; i < 4; ++i) {
            seen.push_back(test.label(B::action));
            test.press(B::action);
        }
        return seen;
    }();
    EXPECT_EQ(labels_seen, (Steps{"BEGIN", "SET 0%", "OK", "SET 100%"}));
    EXPECT_EQ(test.panel(), P::test_page);
    EXPECT_EQ(tunes, 1);
    EXPECT_EQ(lines(take()), lines(Steps{"read 68", "64=0", "20=11", "write 53", "write 65", "write 54",
                                         "read 53", "read 54",
                                         // default commands of a new pump: its mode back, 41 at 50 %
                                         "68=37500", "20=2", "40=0", "41=2050", "read 44"}));
    // As entered on the main panel: the engineer panel shows the command.
    EXPECT_EQ(system.engineer.summary_number(), 41);

    ASSERT_TRUE(test.press(B::next));
    ASSERT_EQ(test.panel(), P::specification);
    EXPECT_EQ(lines(take()),
              lines(Steps{"read 159", "read 63", "read 181", "read 57", "read 149", "read 27"}));

    const std::filesystem::path file = settings_folder / "pump1.pmp";
    ui.answers = {1, 1};  // OK BUTTON PRESSED, PRODUCTION TEST COMPLETED (disconnect)
    ui.file_answers = {file};
    ASSERT_TRUE(test.press(B::finish));
    EXPECT_EQ(lines(take()), lines(Steps{"read 423", "141=2717", "140=0", "20=2",
                                         // the gains of 60 cc without the bias group
                                         "44=250", "186=250", "144=250", "160=500", "161=700", "68=37500",
                                         "145=20", "146=1000", "148=6", "151=800", "154=300", "252=200",
                                         "253=400", "45=8", "44=250", "40=1", "140=1", "180=1",
                                         // masks of the pressure mode found on the specification panel
                                         "282=0", "283=2", "write 70"}));
    EXPECT_EQ(test.panel(), P::mode_selection);
    EXPECT_EQ(test.pumps_finished, 1);
    EXPECT_EQ(test.last_settings_file, file);
    const std::string written = read_file(file);
    for (const char* line :
         {"\r\n7=ZX060PA-BCDR-000-EP0-123456\r\n", "\r\n6=PS123\r\n", "\r\n20=2\r\n", "\r\n53=2301\r\n",
          "\r\n54=801\r\n", "\r\n282=0\r\n", "\r\n283=2\r\n", "\r\n141=2717\r\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
    EXPECT_EQ(system.link.comport, 0);
}

// The scaled count kept by the scaled-displacement view belongs to the pump before: the new
// pump's view starts again from 0.9 x its own minimum count.
TEST_F(ProductionStation, AConfigurationForgetsTheScaledCountOfThePumpBefore) {
    controller().set_value(53, 3000);
    ScaledDisplacementView& view = system.scaled_view;
    ASSERT_TRUE(view.open());
    EXPECT_EQ(view.scaled53(), 2700);
    ASSERT_TRUE(view.edit_scaled(2500));
    view.close();
    configure_new_pump();
    ASSERT_TRUE(view.open());
    EXPECT_EQ(view.scaled53(), 2026);  // 0.9 x 2252, the 60 cc default
    view.close();
}

// A controller that stops answering during the configuration has not confirmed the code: the
// configuration is not complete, and the test stays on the model panel.
TEST_F(ProductionStation, AConfigurationTheControllerStopsAnsweringIsNotComplete) {
    test.start();
    ASSERT_TRUE(test.press(B::begin));
    test.entry = ModelEntry{kCode, "PS123", "AS9", "12-13-2026"};
    controller().faults.silent_after = 10;
    ui.answers = {1};  // SET MODEL CODE
    test.press(B::set);
    EXPECT_EQ(test.panel(), P::model_code);
    EXPECT_FALSE(configurator.new_pump_from_model);
    auto shown = [&](const std::string& part) {
        return std::any_of(ui.panel_texts.begin(), ui.panel_texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(shown("Configuring controller...FAILED"));
    EXPECT_FALSE(shown("Configuring controller...Complete"));
}

TEST_F(ProductionStation, TheMasksFollowTheModeFoundOnTheSpecificationPanelNotTheModelCodes) {
    controller().set_text(7, kCode);  // selects mode 2
    controller().set_value(20, 1);
    system.tx.read_pump_variable(7);
    system.tx.read_pump_variable(20);
    test.start();
    ASSERT_TRUE(test.press(B::specification));
    mark();
    ui.answers = {1, 0};  // OK BUTTON PRESSED; stay connected
    ui.file_answers = {settings_folder / "p.pmp"};
    ASSERT_TRUE(test.press(B::finish));
    const Steps s = take();
    ASSERT_GE(s.size(), 5u);
    EXPECT_EQ(Steps(s.begin(), s.begin() + 4), (Steps{"read 423", "141=2717", "140=0", "20=2"}));
    EXPECT_NE(std::find(s.begin(), s.end(), "282=4"), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), "283=0"), s.end());
    EXPECT_EQ(system.link.comport, 1);
}

TEST_F(ProductionStation, AFinishWithoutSettingsFileIsNotACompletedTest) {
    test.start();
    ASSERT_TRUE(test.press(B::specification));
    ui.answers = {1, 1, 0};  // OK BUTTON PRESSED; try again once, then give up
    ui.file_answers = {std::nullopt, std::nullopt};
    ASSERT_TRUE(test.press(B::finish));
    EXPECT_EQ(test.panel(), P::specification);
    EXPECT_EQ(test.pumps_finished, 0);
    EXPECT_EQ(ui.log.back().rfind("message: PRODUCTION TEST NOT COMPLETED", 0), 0u) << ui.log.back();

    ui.answers = {1, 0};
    ui.file_answers = {settings_folder / "again.pmp"};
    ASSERT_TRUE(test.press(B::finish));
    EXPECT_EQ(test.panel(), P::mode_selection);
    EXPECT_EQ(test.pumps_finished, 1);
    EXPECT_TRUE(std::filesystem::exists(settings_folder / "again.pmp"));
}

TEST_F(ProductionStation, ACamCalibrationCancelledAfterBeginPutsTheOperatingModeBack) {
    controller().set_value(27, 1);  // over-center
    system.tx.read_pump_variable(27);
    controller().set_value(20, 31);
    system.tx.read_pump_variable(20);
    test.start();
    ASSERT_TRUE(test.press(B::calibrate));
    ASSERT_EQ(test.panel(), P::calibration_page);
    mark();
    ASSERT_TRUE(test.press(B::calibrate));
    ASSERT_TRUE(test.press(B::close));
    test.press(B::action);
    EXPECT_EQ(test.label(B::action), "SET -100%");
    test.press(B::action);
    ASSERT_TRUE(test.press(B::cancel));
    EXPECT_EQ(test.panel(), P::calibration_page);
    // The minimum stays written; the controller leaves the calibration mode.
    EXPECT_EQ(lines(take()), lines(Steps{"read 68", "64=0", "20=11", "write 53", "20=31"}));
    EXPECT_EQ(controller().value(20), 31);
}

TEST_F(ProductionStation, CancelsAndQuestionsLeadWhereTheOperatorChose) {
    controller().set_text(7, kCode);
    system.tx.read_pump_variable(7);
    test.start();
    ui.answers = {0};  // the valid code found: CANCEL
    ASSERT_TRUE(test.press(B::begin));
    EXPECT_EQ(test.panel(), P::mode_selection);
    EXPECT_EQ(ui.log.back(),
              "confirm: PUMP MODEL CODE | Pump Size:060\nPump flow:P\nPump rotation:R\nControl 1:E\nControl "
              "2:P\nControl 3:0\nValid model code found in pump: \n" +
                  std::string(kCode) + "\n\nTo continue, select 'OK'\n");

    ui.answers = {1};
    ASSERT_TRUE(test.press(B::begin));
    ASSERT_EQ(test.panel(), P::model_code);
    EXPECT_EQ(test.entry.code, kCode);
    ui.answers = {1};  // "PUMP HAS NOT BE INTIALIZED": OK stays on the model panel
    test.press(B::cancel);
    EXPECT_EQ(test.panel(), P::model_code);
    ui.answers = {0};
    test.press(B::cancel);
    EXPECT_EQ(test.panel(), P::mode_selection);
    EXPECT_EQ(test.step(), 0);

    EXPECT_FALSE(test.press(B::finish));  // not a button of the mode selection panel
    test.press(B::test);
    ui.answers = {1};  // "Test is not complete": OK returns to the test
    test.press(B::cancel);
    EXPECT_EQ(test.panel(), P::test_page);
    ui.answers = {0};
    test.press(B::cancel);
    EXPECT_EQ(test.panel(), P::mode_selection);
    mark();
    test.entry.code = "ZX027PA";
    EXPECT_EQ(take(), Steps{});
}

TEST_F(ProductionStation, BeginWithoutAControllerAsksUntilTheOperatorStops) {
    system.connection.disconnect_from_pump();
    system.ports.clear();
    test.start();
    ui.answers = {1, 0};  // retry once, then CANCEL
    ASSERT_TRUE(test.press(B::begin));
    EXPECT_EQ(test.panel(), P::mode_selection);
    EXPECT_EQ(test.step(), 0);
    EXPECT_EQ(
        ui.log.back(),
        "confirm: PUMP MODEL CODE | \nPUMP WAS NOT FOUND\nMake sure pump is connected to the comport\n\n"
        "Select OK to connect, CANCEL to return\n");
}

}  // namespace
}  // namespace zarn::test
