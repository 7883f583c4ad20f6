// Tuning mode from the main window: the modes that allow it, the gain groups each mode and level
// gets, the pages dimmed meanwhile, the close box held off, and the end's two questions.
#include "gui/calibration/tuning_panel.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include "desktop_fixture.h"
#include "gui/calibration/vbias_tune_panel.h"
#include "gui/program/tool_panel.h"
#include "support/frame_steps.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;
using Steps = std::vector<std::string>;

class TuningPanelTest : public testing::DesktopFixture {
protected:
    // Connected to a controller in `mode`, at an access level.
    DesktopProgram& connect(int mode, int level) {
        DesktopProgram& p = make("", true);
        p.simulator()->set_value(20, mode);
        EXPECT_EQ(p.start(), 1);
        p.system().access.access_level = level;
        p.system().access.limit_access();
        return p;
    }
    TuningPanel* panel() { return program->window()->tuning_panel(); }
    void begin(bool answered_yes) {
        when_modal([answered_yes](QWidget* question) {
            EXPECT_EQ(question->windowTitle(), "TUNING MODE");
            button_named(question, answered_yes ? "Yes" : "No")->click();
        });
        QTest::mouseClick(find<QPushButton>("tuning_button"), Qt::LeftButton);
        testing::expect_all_dialogs_answered();
    }
    bool enabled(const char* name) {
        QWidget* w = panel()->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w && w->isEnabled();
    }
    std::string last_message() {
        return program->ui().message_panel()->findChild<QLabel*>("message_text")->text().toStdString();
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
        EXPECT_EQ(enabled("tuning_extra1") && c.displacement, c.restricted);
        EXPECT_EQ(enabled("tuning_group2"), c.pressure);
        EXPECT_EQ(enabled("tuning_group3"), c.load_sense);
        EXPECT_EQ(enabled("tuning_extra3") && c.load_sense, c.extra);
        EXPECT_EQ(enabled("tuning_group4"), c.torque);
        program.reset();
    }
}

TEST_F(TuningPanelTest, AModeWithoutTuningOrANoLeavesEverythingAsItWas) {
    struct Case {
        int mode;
        bool asked;
    };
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
        EXPECT_EQ(usable_pages(),
                  "Pump Settings,Quick View,Live Data,Strip Chart,System Status,Data Log,Information,All "
                  "settings,Settings Files");
        EXPECT_EQ(test::frame_steps(program->simulator()->counters().frame_log, before), Steps{});
        program.reset();
    }
}

TEST_F(TuningPanelTest, WhileTuningOnlyTheStripChartPageIsUsableAndTheCloseBoxIsHeldOff) {
    DesktopProgram& p = connect(2, 1);
    begin(true);
    EXPECT_EQ(usable_pages(), "Strip Chart");
    EXPECT_FALSE(p.window()->vbias_panel()->isEnabled());
    EXPECT_TRUE(find<QPushButton>("store_button")->isEnabled());

    // Any question the close box brought up would be answered Cancel and counted.
    int asked = 0;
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
        EXPECT_TRUE(program->window()->vbias_panel()->isEnabled() != c.still_on);
        Steps writes;
        for (const std::string& s : test::frame_steps(program->simulator()->counters().frame_log, before))
            if (s.find('=') != std::string::npos) writes.push_back(s);
        EXPECT_EQ(writes, c.steps);
        program.reset();
    }
}

TEST_F(TuningPanelTest, AGainTypedOnThePanelIsWrittenAndTheEngineerRightClickEndsWithoutQuestions) {
    DesktopProgram& p = connect(1, 5);
    p.system().flags.devmode = 1;
    begin(true);
    const size_t before = frames_so_far();
    auto* kp = panel()->findChild<QSpinBox*>("var44");
    ASSERT_NE(kp, nullptr);
    EXPECT_EQ(kp->value(), p.simulator()->value(44));
    type_into(kp, "640");
    EXPECT_EQ(test::frame_steps(p.simulator()->counters().frame_log, before), (Steps{"44=640"}));
    EXPECT_EQ(p.simulator()->value(44), 640);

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
    EXPECT_EQ(small->pos(), on->mapToGlobal(QPoint(0, on->height())));
    const size_t before = frames_so_far();
    type_into(small->findChild<QSpinBox*>("var236"), "700");
    EXPECT_EQ(test::frame_steps(p.simulator()->counters().frame_log, before), (Steps{"236=700"}));
    QTest::mouseClick(small->findChild<QPushButton*>("devtune_close"), Qt::LeftButton);
    EXPECT_FALSE(small->isVisible());
    EXPECT_FALSE(on->isChecked());
}

}  // namespace
}  // namespace zarn
