// Tuning mode from the main window: the modes that allow it, the gain groups each mode and level
// gets, the pages dimmed meanwhile, the close box held off, and the end's two questions.
#include "gui/calibration/tuning_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "desktop_fixture.h"
#include "gui/calibration/vbias_tune_panel.h"
#include "gui/program/tool_panel.h"
#include "support/frame_steps.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::choose_when_asked;
using testing::when_modal;
using Steps = std::vector<std::string>;

// Each test connects a new program to the simulated controller. The helpers open tuning mode
// through its question, read which fields are enabled and collect the frames written since a mark,
// so each case can be compared with the writes it expects.
class TuningPanelTest : public testing::DesktopFixture {
protected:
    // Connected to a controller in `mode`, at an access level.
    DesktopProgram& connect(int mode, int level) {
        // The mode goes into the simulator's variable 20 before start, so the program finds it
        // when it connects. The cam calibration test compares value(20) with pump_control_mode.
        DesktopProgram& p = make("", true);
        p.simulator()->set_value(20, mode);
        EXPECT_EQ(p.start(), 1);
        p.system().access.access_level = level;
        // limit_access is called after the level is set, so whatever it derives from the level
        // sees the new value.
        p.system().access.limit_access();
        return p;
    }
    TuningPanel* panel() { return program->window()->tuning_panel(); }
    void begin(bool answered_yes) {
        // The handler is registered before the click because the question opens during the click.
        // expect_all_dialogs_answered then checks that the handler was used.
        when_modal([answered_yes](QWidget* question) {
            EXPECT_EQ(question->windowTitle(), "TUNING MODE");
            button_named(question, answered_yes ? "Yes" : "No")->click();
        });
        QTest::mouseClick(find<QPushButton>("tuning_button"), Qt::LeftButton);
        testing::expect_all_dialogs_answered();
    }
    bool enabled(const char* name) {
        QWidget* w = panel()->findChild<QWidget*>(name);
        // A missing name is reported as a failure and counts as disabled, so a wrong name fails
        // the case instead of dereferencing null.
        EXPECT_NE(w, nullptr) << name;
        return w && w->isEnabled();
    }
    std::string last_message() {
        return program->ui().message_panel()->findChild<QLabel*>("message_text")->text().toStdString();
    }
    static void press(const char* label, const char* title) {
        when_modal([label, title](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle().toStdString(), title);
            QPushButton* b = button_named(dialog, label);
            // An ASSERT inside the handler only leaves the handler, not the test, so the test goes
            // on after a missing button.
            ASSERT_NE(b, nullptr) << label;
            b->click();
        });
    }
    Steps writes_since(size_t first) {
        Steps writes;
        // Only steps containing '=' are kept, such as "44=640"; every other frame step is left
        // out.
        for (const std::string& s : test::frame_steps(program->simulator()->counters().frame_log, first))
            if (s.find('=') != std::string::npos) writes.push_back(s);
        return writes;
    }
    // The pages a person can still use.
    std::string usable_pages() {
        QTabWidget* tabs = program->window()->tabs();
        std::string usable;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i)) usable += (usable.empty() ? "" : ",") + tabs->tabText(i).toStdString();
        return usable;
    }
};

TEST_F(TuningPanelTest, EachModeGetsItsGainGroupsAndTheRestrictedFieldsOnlyAtTheHighestLevel) {
    struct Case {
        int mode;
        int level;
        bool displacement, restricted, pressure, load_sense, extra, torque;
    };
    // Each row gives a control mode and an access level, then the expected enabled state of each
    // gain group and of the two restricted fields.
    const Case cases[] = {
        {1, 4, true, false, false, false, false, false},   {1, 5, true, true, false, false, false, false},
        {2, 1, false, false, true, false, false, false},   {4, 2, true, false, true, false, false, true},
        {8, 1, false, false, false, true, true, false},    {9, 1, false, false, false, true, true, false},
        {31, 1, true, false, true, false, false, false},   {32, 5, true, true, true, true, true, false},
        {48, 1, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " level " << c.level);
        connect(c.mode, c.level);
        begin(true);
        ASSERT_TRUE(panel()->isVisible());
        EXPECT_EQ(enabled("tuning_group1"), c.displacement);
        // Where the displacement group is expected off, the row expects restricted false, so the
        // field's own state is not checked. Mode 1 needs tuning_extra1 disabled at level 4 and
        // enabled at level 5.
        EXPECT_EQ(enabled("tuning_extra1") && c.displacement, c.restricted);
        EXPECT_EQ(enabled("tuning_group2"), c.pressure);
        EXPECT_EQ(enabled("tuning_group3"), c.load_sense);
        // This is the same pattern for the load sense group's extra field: rows 8, 9 and 32 expect
        // it enabled, and rows without load sense do not check it.
        EXPECT_EQ(enabled("tuning_extra3") && c.load_sense, c.extra);
        EXPECT_EQ(enabled("tuning_group4"), c.torque);
        // The program is reset between cases, so the next connect starts a new program in the next
        // mode.
        program.reset();
    }
}

TEST_F(TuningPanelTest, AModeWithoutTuningOrANoLeavesEverythingAsItWas) {
    struct Case {
        int mode;
        bool asked;
    };
    // Mode 33 is refused without a question. Mode 48 is asked and answered No. Both must leave
    // tuning mode off.
    for (const Case& c : {Case{33, false}, Case{48, true}}) {
        SCOPED_TRACE(c.mode);
        connect(c.mode, 1);
        const size_t before = frames_so_far();
        if (c.asked) {
            begin(false);
        } else {
            QTest::mouseClick(find<QPushButton>("tuning_button"), Qt::LeftButton);
            // The message panel sets a short note below its top line.
            EXPECT_EQ(last_message(), "\nTuning Mode not available");
        }
        EXPECT_FALSE(program->system().tuning_mode.on());
        EXPECT_FALSE(panel()->isVisible());
        // All nine pages stay usable when tuning mode was never entered.
        EXPECT_EQ(usable_pages(),
                  "Pump Settings,Quick View,Live Data,Strip Chart,System Status,Data Log,Information,All "
                  "settings,Settings Files");
        // No step at all, not even a read, reaches the controller in either case.
        EXPECT_EQ(test::frame_steps(program->simulator()->counters().frame_log, before), Steps{});
        program.reset();
    }
}

TEST_F(TuningPanelTest, WhileTuningOnlyTheStripChartPageIsUsableAndTheCloseBoxIsHeldOff) {
    DesktopProgram& p = connect(2, 1);
    begin(true);
    EXPECT_EQ(usable_pages(), "Strip Chart");
    // While tuning, the vbias panel is disabled, but the store button stays usable.
    EXPECT_FALSE(p.window()->vbias_panel()->isEnabled());
    EXPECT_TRUE(find<QPushButton>("store_button")->isEnabled());

    // Any question the close box brought up would be answered Cancel and counted.
    int asked = 0;
    // The guard polls every 5 ms and rejects any modal dialog, so a question from the close box
    // would be counted instead of leaving the test stuck.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&asked] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++asked;
            dialog->reject();
        }
    });
    guard.start(5);
    p.window()->close();
    guard.stop();
    EXPECT_EQ(asked, 0);
    // The program is still running after the main window's close, and tuning mode and its panel
    // are untouched.
    EXPECT_EQ(p.system().flags.program_running, 1);
    EXPECT_TRUE(p.system().tuning_mode.on());
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(TuningPanelTest, TheEndAsksTwiceAndStoresOnlyAfterTheSecondYes) {
    struct Case {
        const char* end_answer;
        const char* store_answer;  // null: not asked
        bool still_on;
        Steps steps;
    };
    // The first answer ends tuning or keeps it. The second answer decides whether to store, and
    // only a second Yes produces a write.
    const Case cases[] = {
        {"No", nullptr, true, {}},
        {"Yes", "No", false, {}},
        {"Yes", "Yes", false, {"70=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.end_answer << " " << (c.store_answer ? c.store_answer : "-"));
        connect(1, 1);
        begin(true);
        const size_t before = frames_so_far();
        // Both handlers are queued before the close. The second is queued only when the first
        // answer is Yes, because a No keeps tuning on and asks nothing more.
        when_modal([&c](QWidget* question) {
            EXPECT_EQ(question->windowTitle(), "TUNING MODE");
            button_named(question, c.end_answer)->click();
        });
        if (c.store_answer) {
            when_modal([&c](QWidget* question) {
                EXPECT_EQ(question->windowTitle(), "END TUNING MODE");
                button_named(question, c.store_answer)->click();
            });
        }
        // The panel's close box is its end button.
        panel()->close();
        testing::expect_all_dialogs_answered();
        EXPECT_EQ(program->system().tuning_mode.on(), c.still_on);
        EXPECT_EQ(panel()->isVisible(), c.still_on);
        EXPECT_EQ(usable_pages() == "Strip Chart", c.still_on);
        // The vbias panel is enabled again exactly when tuning has ended.
        EXPECT_TRUE(program->window()->vbias_panel()->isEnabled() != c.still_on);
        Steps writes;
        // This is the same filter as writes_since: only steps with '=' count as writes.
        for (const std::string& s : test::frame_steps(program->simulator()->counters().frame_log, before))
            if (s.find('=') != std::string::npos) writes.push_back(s);
        EXPECT_EQ(writes, c.steps);
        program.reset();
    }
}

TEST_F(TuningPanelTest, AGainTypedOnThePanelIsWrittenAndTheEngineerRightClickEndsWithoutQuestions) {
    DesktopProgram& p = connect(1, 5);
    // This case uses level 5 with devmode set.
    p.system().flags.devmode = 1;
    begin(true);
    const size_t before = frames_so_far();
    auto* kp = panel()->findChild<QSpinBox*>("var44");
    ASSERT_NE(kp, nullptr);
    // When the panel opens, the field already holds the controller's value for variable 44.
    EXPECT_EQ(kp->value(), p.simulator()->value(44));
    type_into(kp, "640");
    // Typing one value writes exactly one step and nothing else.
    EXPECT_EQ(test::frame_steps(p.simulator()->counters().frame_log, before), (Steps{"44=640"}));
    EXPECT_EQ(p.simulator()->value(44), 640);

    // No answer is queued before the right click, so the checks after it rely on no question
    // coming up.
    QTest::mouseClick(panel()->findChild<QPushButton*>("tuning_end"), Qt::RightButton);
    EXPECT_FALSE(p.system().tuning_mode.on());
    EXPECT_FALSE(panel()->isVisible());
}

// The engineer's small tuning panel opens from its switch on the tool panel, below the switch,
// with the gains of every loop whatever the mode; a gain typed there is written.
TEST_F(TuningPanelTest, TheSmallTuningPanelShowsBelowItsSwitchAndWritesAGain) {
    DesktopProgram& p = connect(2, 5);
    ToolPanel* tools = p.tool_panel();
    tools->show();
    auto* on = tools->findChild<QPushButton*>("devtune_switch");
    ASSERT_NE(on, nullptr);
    QTest::mouseClick(on, Qt::LeftButton);
    auto* small = tools->findChild<QWidget*>("devtunePanel");
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->isVisible());
    // The panel's top-left corner is the switch's bottom-left corner in global coordinates.
    EXPECT_EQ(small->pos(), on->mapToGlobal(QPoint(0, on->height())));
    const size_t before = frames_so_far();
    type_into(small->findChild<QSpinBox*>("var236"), "700");
    EXPECT_EQ(test::frame_steps(p.simulator()->counters().frame_log, before), (Steps{"236=700"}));
    QTest::mouseClick(small->findChild<QPushButton*>("devtune_close"), Qt::LeftButton);
    EXPECT_FALSE(small->isVisible());
    // Closing the panel also unchecks its switch.
    EXPECT_FALSE(on->isChecked());
}

// Control mode 11 is the cam calibration's: a controller found in it at start is given its
// model code's mode back (here 1, the simulated controller's code selecting none), so tuning is
// offered; one that a calibration write left in it meanwhile gets "Tuning Mode not available".
TEST_F(TuningPanelTest, AControllerInTheCamCalibrationModeIsNotTuned) {
    struct Case {
        const char* what;
        bool calibrated_meanwhile;
        int mode_when_asked;
        bool asked;
    };
    const Case cases[] = {
        {"found in 11 at start", false, 1, true},
        {"left in 11 by a calibration step", true, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case starts in mode 11. The second starts in mode 1, and the minimum
        // adjustment step is what leaves the controller in 11.
        DesktopProgram& p = connect(c.calibrated_meanwhile ? 1 : 11, 2);
        if (c.calibrated_meanwhile) {
            auto* tools = find<QToolButton>("calibration_tools_button");
            ASSERT_NE(tools, nullptr);
            // The tool is reached through the calibration tools menu's action, the same way the
            // calibration tour takes its picture.
            tools->menu()->findChild<QAction*>("tool_minimum")->trigger();
            auto* min = program->window()->findChild<QDialog*>("digcalminPanel");
            ASSERT_TRUE(min && min->isVisible());
            QTest::mouseClick(min->findChild<QPushButton*>("min_adjust"), Qt::LeftButton);
            QTest::mouseClick(min->findChild<QPushButton*>("min_close"), Qt::LeftButton);
        }
        EXPECT_EQ(p.simulator()->value(20), c.mode_when_asked);
        // The simulator and the program must agree on the mode before tuning is tried.
        EXPECT_EQ(p.system().variables.pump_control_mode(), c.mode_when_asked);
        const size_t before = frames_so_far();
        if (c.asked) {
            begin(true);
            EXPECT_TRUE(enabled("tuning_group1"));
        } else {
            // A question here would be answered No and counted.
            int asked = 0;
            // The guard rejects and counts any dialog, so an unexpected question here fails the
            // count instead of blocking.
            QTimer guard;
            QObject::connect(&guard, &QTimer::timeout, [&asked] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    ++asked;
                    dialog->reject();
                }
            });
            guard.start(5);
            QTest::mouseClick(find<QPushButton>("tuning_button"), Qt::LeftButton);
            guard.stop();
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(last_message(), "\nTuning Mode not available");
            EXPECT_EQ(usable_pages(),
                      "Pump Settings,Quick View,Live Data,Strip Chart,System Status,Data Log,Information,All "
                      "settings,Settings Files");
        }
        EXPECT_EQ(p.system().tuning_mode.on(), c.asked);
        EXPECT_EQ(panel()->isVisible(), c.asked);
        // Neither case writes to the controller once the mark is taken.
        EXPECT_EQ(writes_since(before), Steps{});
        program.reset();
    }
}

// The pressure loop's gains saved from the panel: the file chosen, the question, the
// description, and a file of the control mode's tuning set with the controller's values.
TEST_F(TuningPanelTest, TheSaveButtonWritesTheModesGainsToTheFileChosen) {
    DesktopProgram& p = make("", true);
    p.simulator()->set_value(20, 2);
    // These ten pressure loop gains are set in the simulator before start, so the program reads
    // them when it connects in mode 2.
    const std::pair<int, int> gains[] = {{143, 22500}, {144, 310}, {145, 21},   {146, 990}, {147, 4},
                                         {148, 7},     {151, 780}, {152, 1900}, {153, 3},   {154, 290}};
    for (auto [number, value] : gains) p.simulator()->set_value(number, value);
    ASSERT_EQ(p.start(), 1);
    p.system().access.access_level = 1;
    p.system().access.limit_access();
    begin(true);

    // The file goes to the test's temporary folder. choose_when_asked answers the file dialog with
    // this path.
    const std::filesystem::path file = dir / "pressure gains.tun";
    choose_when_asked(file);
    // The title is matched character for character as the program shows it.
    press("Yes", "Pump Tuning Paramters File");
    when_modal([](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("text_field");
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, "Bench 7 pressure");
        button_named(dialog, "OK")->click();
    });
    const size_t before = frames_so_far();
    QTest::mouseClick(panel()->findChild<QPushButton*>("tuning_save"), Qt::LeftButton);
    testing::expect_all_dialogs_answered();

    // The file starts with a description header and its text. Each gain follows as a ":N" line and
    // an "N=value" line, every line ends in CRLF, and an empty line ends the file. The gains
    // appear in number order: 143 to 148, then 151 to 154.
    EXPECT_EQ(test::read_file(file),
              ":File Description:\r\n:Bench 7 pressure\r\n"
              ":143\r\n143=22500\r\n:144\r\n144=310\r\n:145\r\n145=21\r\n:146\r\n146=990\r\n"
              ":147\r\n147=4\r\n:148\r\n148=7\r\n:151\r\n151=780\r\n:152\r\n152=1900\r\n"
              ":153\r\n153=3\r\n:154\r\n154=290\r\n\r\n");
    // Saving asks nothing of the controller and leaves tuning mode on.
    EXPECT_EQ(writes_since(before), Steps{});
    EXPECT_TRUE(p.system().tuning_mode.on());
    EXPECT_TRUE(panel()->isVisible());
}

// A tuning file chosen on the panel is sent, and the panel's fields show the values it brought.
// The gains are settings of level 2 and above.
TEST_F(TuningPanelTest, TheLoadButtonSendsTheFileChosenAndTheFieldsShowItsValues) {
    // The gains are level 2 settings, so level 2 is the lowest level that can load them.
    DesktopProgram& p = connect(2, 2);
    begin(true);
    const std::filesystem::path folder = p.system().tuning.tuning_settings_folder;
    // The tuning folder is created first, since the program may not have made it yet.
    std::filesystem::create_directories(folder);
    test::write_file(folder / "bench.tun",
                     ":File Description:\r\n:Bench\r\n:144\r\n144=410\r\n:145\r\n145=31\r\n\r\n");
    when_modal([](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), "file_chooser");
        auto* files = dialog->findChild<QListWidget*>("file_list");
        // value(0) gives null when nothing matches, so the ASSERT catches a file missing from the
        // list.
        QListWidgetItem* item = files->findItems("bench.tun", Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        // The item is clicked at its centre in the list's viewport, the way a person picks it.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(item).center());
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
    });
    const size_t before = frames_so_far();
    QTest::mouseClick(panel()->findChild<QPushButton*>("tuning_load"), Qt::LeftButton);
    testing::expect_all_dialogs_answered();

    // The writes come in the file's order, one per gain in the file.
    EXPECT_EQ(writes_since(before), (Steps{"144=410", "145=31"}));
    EXPECT_EQ(p.simulator()->value(144), 410);
    EXPECT_EQ(p.simulator()->value(145), 31);
    EXPECT_EQ(panel()->findChild<QSpinBox*>("var144")->value(), 410);
    EXPECT_EQ(panel()->findChild<QSpinBox*>("var145")->value(), 31);
    EXPECT_TRUE(p.system().tuning_mode.on());
    EXPECT_TRUE(panel()->isVisible());
}

}  // namespace
}  // namespace zarn
