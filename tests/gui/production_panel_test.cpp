// The production test's window driven as an operator drives it, against the in-process simulator
// on the virtual clock: every button clicked, every question answered in its dialog.
#include "gui/production/production_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <fstream>
#include <sstream>

#include "desktop_fixture.h"
#include "gui/calibration/vbias_tune_panel.h"
#include "gui/production/test_modes_button.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::button_named;
using testing::choose_when_asked;
using testing::press_when_asked;
using testing::when_modal;

// Fixture for the production panel; each test sets panel before it calls click or shown.
class ProductionPanelTest : public testing::DesktopFixture {
protected:
    // Both ASSERTs return only from this helper, not from the test, but they still record the
    // failure; a hidden button counts as one the operator cannot press.
    void click(const char* name) {
        auto* button = panel->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString shown(const char* name) { return panel->findChild<QLabel*>(name)->text(); }

    // The main window's own production test window.
    ProductionPanel* panel = nullptr;
};

TEST_F(ProductionPanelTest, AnOperatorTakesANewPumpFromItsModelCodeToItsSettingsFile) {
    // Text 7, which later holds the model code, is set to NOT SET before the program starts.
    make("dev", true);
    program->simulator()->set_text(7, "NOT SET");
    ASSERT_EQ(program->start(), 1);
    panel = program->window()->test_modes()->production_panel();
    panel->open_panel();
    EXPECT_EQ(shown("pt_title"), "PRODUCTION TP");

    click("pt_begin");
    EXPECT_EQ(shown("pt_title"), "PRODUCTION TP - ENTER  MODEL NUMBER");
    auto* code = panel->findChild<QLineEdit*>("pt_model_code");
    code->clear();
    QTest::keyClicks(code, "zx027");
    // Lowercase typing is expected to come out as uppercase in the field.
    EXPECT_EQ(code->text(), "ZX027");
    // A code this short is INVALID and keeps the set button disabled.
    EXPECT_EQ(shown("pt_valid"), "INVALID");
    EXPECT_FALSE(panel->findChild<QPushButton*>("pt_set")->isEnabled());
    code->clear();
    QTest::keyClicks(code, "zx060pa-bcdr-000-ep0-123456");
    EXPECT_EQ(shown("pt_valid"), "VALID");
    // The pump size, flow and rotation are read from the valid code.
    EXPECT_EQ(shown("pt_size_text"), "Pump Size:060\nPump flow:P\nPump rotation:R");
    auto* serial = panel->findChild<QLineEdit*>("pt_pump_serial");
    serial->clear();
    QTest::keyClicks(serial, "PS-1");

    // Both answers are queued before the click, because the click blocks inside each modal dialog
    // until it is answered.
    press_when_asked("OK", "SET MODEL CODE");
    press_when_asked("OK", "PRODUCTION TEST");  // turn on the pump now
    click("pt_set");
    EXPECT_EQ(shown("pt_title"), "PRODUCTION TP - CALIBRATION");
    EXPECT_EQ(program->simulator()->text(7), "ZX060PA-BCDR-000-EP0-123456");
    EXPECT_EQ(program->simulator()->text(6), "PS-1");

    click("pt_calibrate");
    click("pt_close");  // the maximum current panel
    // The one action button is expected to step through these labels, one click per step.
    for (const char* label : {"BEGIN", "SET 0%", "OK", "SET 100%"}) {
        EXPECT_EQ(panel->findChild<QPushButton*>("pt_action")->text(), label);
        click("pt_action");
    }
    EXPECT_EQ(shown("pt_title"), "PRODUCTION TP - PUMP TEST");
    // The new pump's bias is tuned next; the operator leaves the tune for now.
    VbiasTunePanel* vbias = program->window()->vbias_panel();
    // Reaching the pump test opens the bias tune panel, which must be shut before the panel goes
    // on.
    ASSERT_TRUE(vbias->isVisible());
    QTest::mouseClick(vbias->findChild<QPushButton*>("vbias_exit"), Qt::LeftButton);
    EXPECT_FALSE(vbias->isVisible());
    click("pt_next");
    EXPECT_EQ(shown("pt_title"), "PRODUCTION TP - SPECIFICATION");

    const fs::path file = dir / "pump-1.pmp";
    // Answers in the order the finish step asks: acknowledge, choose the file, then Cancel.
    press_when_asked("OK", "OK BUTTON PRESSED");
    choose_when_asked(file);
    press_when_asked("Cancel", "PRODUCTION TEST COMPLETED");  // stay connected
    click("pt_finish");
    EXPECT_EQ(shown("pt_title"), "PRODUCTION TP");
    EXPECT_EQ(program->system().production.pumps_finished, 1);
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    // The settings file is expected to contain the model code and field 283 as CRLF key=value
    // lines.
    EXPECT_NE(written.str().find("\r\n7=ZX060PA-BCDR-000-EP0-123456\r\n"), std::string::npos);
    EXPECT_NE(written.str().find("\r\n283=2\r\n"), std::string::npos);
    EXPECT_EQ(program->simulator()->value(20), 2);
}

}  // namespace
}  // namespace zarn
