// The model code entry and the two test procedures, reached from the main window's Model & tests
// button as a person does, against the in-process simulator on the virtual clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "desktop_fixture.h"
#include "gui/calibration/vbias_tune_panel.h"
#include "gui/production/board_test_panel.h"
#include "gui/production/model_entry_panel.h"
#include "gui/production/production_panel.h"
#include "gui/production/test_modes_button.h"
#include "support/wire_steps.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::button_named;
using testing::choose_when_asked;
using testing::press_when_asked;
using testing::when_modal;
using Steps = std::vector<std::string>;

constexpr const char* kCode = "ZX060PA-BCDR-000-EP0-123456";

void type_code(const char* code) {
    when_modal([code](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("text_field");
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, code);
        button_named(dialog, "OK")->click();
    });
}

class TestModesTest : public testing::DesktopFixture {
protected:
    DesktopProgram& begin(const char* command_line = "") {
        make(command_line, true);
        program->simulator()->set_text(7, kCode);
        program->simulator()->set_value(20, 1);
        EXPECT_EQ(program->start(), 1);
        return *program;
    }
    TestModesButton* modes() { return program->window()->test_modes(); }
    // Opens the button's menu with a click and picks its n-th entry with the arrow keys.
    void choose(int entry) {
        auto* button = find<QToolButton>("test_modes_button");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTimer::singleShot(0, [entry] {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i <= entry; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(button, Qt::LeftButton);
    }
    template <typename T>
    T* in(QWidget* parent, const char* name) {
        T* widget = parent->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(QWidget* parent, const char* name) {
        auto* button = in<QPushButton>(parent, name);
        ASSERT_TRUE(button->isVisible()) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString text_of(QWidget* parent, const char* name) { return in<QLabel>(parent, name)->text(); }
    Steps steps_since(size_t from) {
        return test::wire_steps(program->simulator()->counters().frame_log, from);
    }
};

// A wrong code is asked again, a cancel leaves everything as it was; the production code opens the
// production test at level 4, and its user mode button leaves it.
TEST_F(TestModesTest, TheProductionTestOpensFromTheMainWindowBehindItsCode) {
    begin();
    System& s = program->system();
    ASSERT_EQ(s.access.access_level, 1);
    ProductionPanel* panel = modes()->production_panel();

    type_code("plumbago");
    press_when_asked("Cancel", "ENTER PASSWORD FOR PRODUCTION TP");
    choose(1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(s.access.access_level, 1);
    EXPECT_EQ(s.flags.production_test_mode, 0);

    type_code("plumage");
    choose(1);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(text_of(panel, "pt_title"), "PRODUCTION TP");
    EXPECT_EQ(s.access.access_level, 4);
    EXPECT_EQ(s.flags.production_test_mode, 1);

    press_when_asked("No", "USER MODE");
    click(panel, "pt_user_mode");
    EXPECT_TRUE(panel->isVisible());
    press_when_asked("Yes", "USER MODE");
    click(panel, "pt_user_mode");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(s.flags.production_test_mode, 0);
}

// The main window's close box ends the program only from a test's selection panel: halfway
// through a pump it is not even asked.
TEST_F(TestModesTest, TheCloseBoxAsksToQuitOnlyFromTheSelectionPanel) {
    begin();
    System& s = program->system();
    ProductionPanel* panel = modes()->production_panel();
    type_code("plumage");
    choose(1);
    ASSERT_TRUE(panel->isVisible());
    press_when_asked("OK", "PUMP MODEL CODE");
    click(panel, "pt_begin");
    ASSERT_EQ(s.production.panel(), ProductionTest::Panel::model_code);

    // A question here would stay unanswered: fail at once instead of after the usual wait.
    testing::set_unanswered_question_limit(500);
    program->window()->close();
    EXPECT_EQ(s.flags.program_running, 1);
    EXPECT_TRUE(program->window()->isVisible());
    testing::set_unanswered_question_limit(30000);

    press_when_asked("Cancel", "CANCEL BUTTON PRESSED");
    click(panel, "pt_cancel");
    ASSERT_EQ(s.production.panel(), ProductionTest::Panel::mode_selection);
    press_when_asked("Cancel");
    program->window()->close();
    testing::expect_all_dialogs_answered();
    EXPECT_EQ(s.flags.program_running, 1);
}

// Started in the production test mode, the program shows the production test's mode selection.
TEST_F(TestModesTest, StartedInTheProductionModeTheTestIsShownAtOnce) {
    begin("dev ptmode");
    EXPECT_TRUE(modes()->production_panel()->isVisible());
    EXPECT_EQ(text_of(modes()->production_panel(), "pt_title"), "PRODUCTION TP");
}

// The model panel's controller buttons share one shape: a question, then what the controller is
// told. A cancel tells it nothing.
TEST_F(TestModesTest, TheModelPanelButtonsAskThenTellTheController) {
    begin();
    System& s = program->system();
    s.access.access_level = 4;
    choose_when_asked(dir / "backup.pmp");
    choose(0);
    ModelEntryPanel* panel = modes()->model_entry_panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(in<QLineEdit>(panel, "pt_model_code")->text(), kCode);
    EXPECT_EQ(text_of(panel, "pt_control_mode"), "2: Pressure");

    struct Case {
        const char* button;
        std::vector<std::pair<const char*, const char*>> answers;
        Steps first;  // what the controller is told first, in order
    };
    const Case cases[] = {
        {"pt_reset_mode", {{"RESET CONTROL MODE", "Cancel"}}, {}},
        {"pt_reset_mode",
         {{"RESET CONTROL MODE", "OK"}, {"RESET CONTROL MODE - CONFIRM CHANGE", "OK"}},
         {"20=2", "21=60", "27=0", "28=1", "29=0", "57=200", "20=2"}},
        {"pt_reset_mode", {{"RESET CONTROL MODE - NO CHANGE", "OK"}}, {}},
        {"pt_default_masks", {{"Set Error Mask", "Cancel"}}, {}},
        {"pt_default_masks",
         {{"Set Error Mask", "OK"}},
         {"read 423", "read 281", "read 282", "read 283", "read 284", "read 285", "read 286"}},
        {"pt_all_off", {{"STATUS CODES OFF", "Cancel"}}, {}},
        {"pt_all_off",
         {{"STATUS CODES OFF", "OK"}},
         {"281=0", "280=0", "282=0", "400=0", "401=4095", "280=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << " answered " << c.answers.back().second);
        for (const auto& [title, button] : c.answers) press_when_asked(button, title);
        const size_t from = frames_so_far();
        click(panel, c.button);
        testing::expect_all_dialogs_answered();
        Steps told = steps_since(from);
        if (told.size() > c.first.size()) told.resize(c.first.size());
        EXPECT_EQ(told, c.first);
    }
    // Error detection off passes through mode 100 and comes back to the mode it found.
    EXPECT_EQ(program->simulator()->value(20), 2);
    EXPECT_EQ(program->simulator()->value(286), 0);
}

// A new model code typed into the panel opened from the main window: the warning below level 4,
// the backup, the set button only for a valid code, and the configuration with the controller's
// own masks and the store.
TEST_F(TestModesTest, ANewModelCodeIsEnteredAfterTheWarningAndTheBackup) {
    begin();
    press_when_asked("Yes", "CHANGE MODEL CODE");
    choose_when_asked(dir / "backup.pmp");
    choose(0);
    ModelEntryPanel* panel = modes()->model_entry_panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(fs::exists(dir / "backup.pmp"));

    auto* code = in<QLineEdit>(panel, "pt_model_code");
    code->clear();
    QTest::keyClicks(code, "zx027");
    EXPECT_EQ(code->text(), "ZX027");
    EXPECT_EQ(text_of(panel, "pt_valid"), "INVALID");
    EXPECT_FALSE(in<QPushButton>(panel, "pt_set")->isEnabled());
    code->clear();
    QTest::keyClicks(code, "zx045xa-bcdl-000-el0-654321");
    EXPECT_EQ(text_of(panel, "pt_valid"), "VALID");
    EXPECT_EQ(text_of(panel, "pt_control_mode"), "9: Load Sensing & Press");
    EXPECT_EQ(text_of(panel, "pt_gains"), "225, 225, 300, 400");

    press_when_asked("OK", "SET MODEL CODE");
    click(panel, "pt_set");
    EXPECT_FALSE(panel->isVisible());
    sim::Simulator& controller = *program->simulator();
    EXPECT_EQ(controller.text(7), "ZX045XA-BCDL-000-EL0-654321");
    EXPECT_EQ(controller.value(20), 9);
    EXPECT_EQ(controller.value(21), 45);
    EXPECT_EQ(controller.value(27), 1);
    EXPECT_EQ(program->system().flags.production_test_mode, 0);
}

// The board test from the main window: its code, the steps in order with the buttons each places,
// the gains from the voltages typed, a calibration run on the step panel, the end of the test
// declined, back to the selection, and the level-5 right click that leaves the test.
TEST_F(TestModesTest, TheBoardTestWalksItsStepsOnOnePanel) {
    begin();
    System& s = program->system();
    type_code("checkroutines");
    choose(2);
    BoardTestPanel* panel = modes()->board_test_panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(s.access.access_level, 3);
    EXPECT_EQ(text_of(panel, "bt_title"), "BOARD TEST");

    click(panel, "bt_step_1");
    EXPECT_EQ(text_of(panel, "bt_title"), "RS232 CONNECTION");
    EXPECT_FALSE(in<QPushButton>(panel, "bt_connect")->isEnabled());  // connected already
    EXPECT_TRUE(in<QPushButton>(panel, "bt_set_zarn")->isVisible());
    EXPECT_FALSE(in<QPushButton>(panel, "bt_mode_1")->isVisible());

    click(panel, "bt_next");
    EXPECT_EQ(text_of(panel, "bt_title"), "DISPLACEMENT COMMAND CALIBRATION");
    size_t from = frames_so_far();
    click(panel, "bt_mode_1");
    EXPECT_EQ(steps_since(from), Steps{"20=1"});
    click(panel, "bt_cal_displacement_command");
    for (const char* label : {"BEGIN", "SET 0V", "SET 5V"}) {
        EXPECT_EQ(in<QPushButton>(panel, "bt_cal_action")->text(), label);
        click(panel, "bt_cal_action");
    }
    EXPECT_FALSE(in<QWidget>(panel, "bt_calibration")->isVisible());
    Steps told = steps_since(from);
    EXPECT_NE(std::find(told.begin(), told.end(), "write 55"), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), "write 56"), told.end());

    click(panel, "bt_next");
    click(panel, "bt_next");
    EXPECT_EQ(text_of(panel, "bt_title"), "PRESSURE TRANSDUCER CALIBRATION");
    auto* p1 = in<QDoubleSpinBox>(panel, "bt_pressure_1");
    ASSERT_TRUE(p1->isVisible());
    EXPECT_FALSE(in<QDoubleSpinBox>(panel, "bt_displacement_1")->isVisible());
    // The simulated controller is a ZARN: its inputs are measured at 4.5 V and 0.5 V, and it has no
    // load sense input.
    ASSERT_TRUE(s.board_test.zarn());
    EXPECT_FALSE(in<QDoubleSpinBox>(panel, "bt_load_1")->isEnabled());
    type_into(p1, "4.0");
    type_into(in<QDoubleSpinBox>(panel, "bt_pressure_2"), "1.0");
    // 4.0 V x 2.7 / (4.0 V - 1.0 V)
    EXPECT_EQ(text_of(panel, "bt_system_gain"), "3.600");
    type_into(p1, "1.0");
    EXPECT_EQ(text_of(panel, "bt_system_gain"), "--");

    click(panel, "bt_next");
    click(panel, "bt_next");
    click(panel, "bt_next");
    EXPECT_EQ(text_of(panel, "bt_title"), "TEMPERATURE AND SPEED TRANSDUCER VERIFICATION");
    press_when_asked("Cancel", "END OF PCB TEST");
    click(panel, "bt_next");
    EXPECT_EQ(s.board_test.step(), 7);

    for (int i = 0; i < 7; ++i) click(panel, "bt_back");
    EXPECT_EQ(text_of(panel, "bt_title"), "BOARD TEST");
    EXPECT_TRUE(in<QPushButton>(panel, "bt_step_3")->isVisible());

    click(panel, "bt_step_6");
    // Below level 5 the right click does nothing.
    QTest::mouseClick(in<QPushButton>(panel, "bt_exit"), Qt::RightButton);
    EXPECT_TRUE(panel->isVisible());
    s.access.access_level = 5;
    press_when_asked("Yes", "EXIT MODE");
    QTest::mouseClick(in<QPushButton>(panel, "bt_exit"), Qt::RightButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(s.flags.pcbtest_mode, 0);
    EXPECT_EQ(s.flags.program_running, 1);
}

}  // namespace
}  // namespace zarn
