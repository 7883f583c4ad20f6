// The cam calibration panels opened from the calibration tools: the minimum-position
// adjustment, the scaled-displacement view and the user calibration from measured voltages,
// each checked against what the simulated controller was sent.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "desktop_fixture.h"
#include "support/frame_steps.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;
using Steps = std::vector<std::string>;

class CamCalibrationPanelsTest : public testing::DesktopFixture {
protected:
    // Connected to a controller with these counts and configuration.
    DesktopProgram& connect(int min53, int max54, int over_center = 0, int ccw = 0) {
        DesktopProgram& p = make("", true);
        for (auto [number, value] : {std::pair{53, min53}, {54, max54}, {27, over_center}, {29, ccw}})
            p.simulator()->set_value(number, value);
        EXPECT_EQ(p.start(), 1);
        return p;
    }
    // A tool of the calibration tools button's menu.
    void choose(const char* tool) {
        auto* tools = find<QToolButton>("calibration_tools_button");
        ASSERT_NE(tools, nullptr);
        ASSERT_TRUE(tools->isEnabled());
        QAction* action = tools->menu()->findChild<QAction*>(tool);
        ASSERT_NE(action, nullptr) << tool;
        action->trigger();
    }
    QDialog* panel(const char* name) { return program->window()->findChild<QDialog*>(name); }
    template <typename T>
    T* in(QWidget* parent, const char* name) {
        T* widget = parent->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    size_t mark() { return frames_so_far(); }
    Steps steps_since(size_t first) {
        return test::frame_steps(program->simulator()->counters().frame_log, first);
    }
    std::string last_message() {
        return program->ui().message_panel()->findChild<QLabel*>("message_text")->text().toStdString();
    }
    static void press(const char* label, const char* title) {
        when_modal([label, title](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle().toStdString(), title);
            button_named(dialog, label)->click();
        });
    }
};

// A step writes 53 through the calibration write with the minimum panel's waits, sets the
// switch off again and reads both back; two steps are allowed from the opening value.
TEST_F(CamCalibrationPanelsTest, TheMinimumAdjustmentStepsTwiceAndResetsAfterAYes) {
    connect(2252, 778);
    choose("tool_minimum");
    QDialog* min = panel("digcalminPanel");
    ASSERT_TRUE(min && min->isVisible());
    EXPECT_EQ(in<QLabel>(min, "min_step")->text(), "50");
    struct Press {
        const char* button;
        const char* answer;  // the reset question's; null: none asked
        Steps steps;
        int min53;
    };
    const Steps step_to_2302{"64=1", "20=11", "53=2302", "54=778", "64=0", "64=0", "read 53", "read 54"};
    const Steps step_to_2352{"64=1", "20=11", "53=2352", "54=778", "64=0", "64=0", "read 53", "read 54"};
    const Steps back_to_2252{"64=1", "20=11", "53=2252", "54=778", "64=0", "64=0", "read 53", "read 54"};
    const Press presses[] = {
        {"min_adjust", nullptr, step_to_2302, 2302}, {"min_adjust", nullptr, step_to_2352, 2352},
        {"min_adjust", nullptr, {}, 2352},           {"min_reset", "No", {}, 2352},
        {"min_reset", "Yes", back_to_2252, 2252},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(::testing::Message() << p.button << " to " << p.min53);
        if (p.answer) press(p.answer, "DISPL MIN POS ADJ");
        const size_t first = mark();
        QTest::mouseClick(in<QPushButton>(min, p.button), Qt::LeftButton);
        testing::expect_all_dialogs_answered();
        EXPECT_EQ(steps_since(first), p.steps);
        EXPECT_EQ(program->simulator()->value(53), p.min53);
        EXPECT_EQ(in<QLabel>(min, "min_current")->text().toStdString(),
                  "53 = " + std::to_string(p.min53) + "   54 = 778");
        EXPECT_FALSE(in<QLabel>(min, "min_status")->isVisible());
    }
    EXPECT_EQ(last_message(), "\nMAX ADJUSTMENT REACHED");
    QTest::mouseClick(in<QPushButton>(min, "min_close"), Qt::LeftButton);
    EXPECT_FALSE(min->isVisible());
}

TEST_F(CamCalibrationPanelsTest, TheMinimumAdjustmentFollowsTheConfiguration) {
    struct Case {
        int over_center, ccw, max54;
        bool opens;
        const char* shown_step;
        int min53_after;  // after one step from 2252
    };
    const Case cases[] = {
        {0, 0, 778, true, "50", 2302},
        {0, 1, 3726, true, "-50", 2202},
        // 3000 is still a CW maximum.
        {1, 0, 3000, true, "50", 2302},
        {1, 1, 3726, false, "", 2252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.over_center << c.ccw);
        connect(2252, c.max54, c.over_center, c.ccw);
        if (!c.opens) press("OK", "DISPL MIN POS ADJ");
        choose("tool_minimum");
        testing::expect_all_dialogs_answered();
        QDialog* min = panel("digcalminPanel");
        EXPECT_EQ(min->isVisible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(in<QLabel>(min, "min_step")->text().toStdString(), c.shown_step);
            QTest::mouseClick(in<QPushButton>(min, "min_adjust"), Qt::LeftButton);
        }
        EXPECT_EQ(program->simulator()->value(53), c.min53_after);
        program.reset();
    }
}

// The scaled-displacement view: live data definition 601 while it is open, a count out of
// range refused with the controller's value shown again, and the scaled switch that holds the
// view open while it is on.
TEST_F(CamCalibrationPanelsTest, TheScaledViewRefusesCountsOutOfRangeAndHoldsItselfOpenWhileScaled) {
    DesktopProgram& p = connect(2252, 778);
    System& s = p.system();
    const int definition_before = s.channels.loaded_data_cmdval;
    ASSERT_NE(definition_before, 601);
    choose("tool_scaled");
    QDialog* view = panel("dcaladjPanel");
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(s.channels.loaded_data_cmdval, 601);
    EXPECT_EQ(s.variables.disp_cal.user_disp_cal_mode, 1);
    EXPECT_EQ(in<QSpinBox>(view, "scaled_count")->value(), 2026);  // 0.9 x 2252
    EXPECT_EQ(in<QLabel>(view, "scaled_percent")->text(), "10.0");
    EXPECT_EQ(in<QLabel>(view, "scaled_entry_text")->text().toStdString(),
              "Enter counts for scaled displacement\nValue entered must be less than 2252");

    struct Entry {
        const char* field;
        const char* typed;
        Steps steps;
        int shown;  // in the field afterwards
        const char* message;
    };
    const Entry entries[] = {
        {"scaled_min53", "4001", {}, 2252, "Entered Min FB counts = 4001\nOut of range"},
        {"scaled_max54", "-1", {}, 778, "Entered Max FB counts = -1\nOut of range"},
        {"scaled_count", "4500", {}, 2026, "Entered Scaled Min FB counts = 4500\nOut of range"},
        {"scaled_min53", "2200", {"64=1", "20=11", "53=2200", "54=778", "64=0"}, 2200, nullptr},
        // The switch is off: the scaled count is kept, not written.
        {"scaled_count", "1980", {}, 1980, nullptr},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(::testing::Message() << e.field << " " << e.typed);
        const size_t first = mark();
        type_into(in<QSpinBox>(view, e.field), e.typed);
        EXPECT_EQ(steps_since(first), e.steps);
        EXPECT_EQ(in<QSpinBox>(view, e.field)->value(), e.shown);
        if (e.message) {
            EXPECT_EQ(last_message(), e.message);
        }
    }

    // Cancel leaves the switch off and writes nothing; OK writes the scaled count as 53.
    auto* scaled = in<QCheckBox>(view, "scaled_switch");
    size_t first = mark();
    press("Cancel", "User Calibration");
    QTest::mouseClick(scaled, Qt::LeftButton);
    EXPECT_FALSE(scaled->isChecked());
    EXPECT_EQ(steps_since(first), Steps{});
    first = mark();
    press("OK", "User Calibration");
    QTest::mouseClick(scaled, Qt::LeftButton);
    testing::expect_all_dialogs_answered();
    EXPECT_TRUE(scaled->isChecked());
    EXPECT_EQ(steps_since(first), (Steps{"64=1", "20=11", "53=1980", "54=778", "64=0"}));
    EXPECT_FALSE(in<QPushButton>(view, "scaled_close")->isEnabled());
    EXPECT_FALSE(in<QPushButton>(view, "scaled_user_cal")->isEnabled());
    view->close();
    EXPECT_TRUE(view->isVisible());

    // Off again: the pump's own counts go back.
    first = mark();
    press("OK", "User Calibration");
    QTest::mouseClick(scaled, Qt::LeftButton);
    testing::expect_all_dialogs_answered();
    EXPECT_FALSE(scaled->isChecked());
    EXPECT_EQ(steps_since(first), (Steps{"64=1", "20=11", "53=2200", "54=778", "64=0"}));
    QTest::mouseClick(in<QPushButton>(view, "scaled_close"), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(s.channels.loaded_data_cmdval, definition_before);
    EXPECT_EQ(s.variables.disp_cal.user_disp_cal_mode, 0);
}

// A new scaled count that did not reach the controller (it hangs up on the value frame of 53)
// leaves the scaled switch off and the view closable, after the two messages that say so.
TEST_F(CamCalibrationPanelsTest, AScaledCountNotWrittenLeavesTheSwitchOffAndTheViewClosable) {
    DesktopProgram& p = connect(2252, 778);
    choose("tool_scaled");
    QDialog* view = panel("dcaladjPanel");
    ASSERT_TRUE(view && view->isVisible());
    auto* scaled = in<QCheckBox>(view, "scaled_switch");
    press("OK", "User Calibration");
    QTest::mouseClick(scaled, Qt::LeftButton);
    testing::expect_all_dialogs_answered();
    ASSERT_TRUE(scaled->isChecked());
    ASSERT_FALSE(in<QPushButton>(view, "scaled_close")->isEnabled());

    p.simulator()->faults.hang_up_after = 5;
    press("OK", "CALIBRATION ERROR");
    press("OK", "User Calibration");
    type_into(in<QSpinBox>(view, "scaled_count"), "1900");
    testing::expect_all_dialogs_answered();
    EXPECT_FALSE(scaled->isChecked());
    EXPECT_TRUE(in<QPushButton>(view, "scaled_close")->isEnabled());
    EXPECT_TRUE(in<QPushButton>(view, "scaled_user_cal")->isEnabled());
    QTest::mouseClick(in<QPushButton>(view, "scaled_close"), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
}

// The voltages are checked on OK; values that cannot be right are said and the entry stays.
// The counts of 2.5 V with no offset on a CW standard pump: 53 = 2252, 54 = 676. Enter in a
// field commits it and presses no button: the voltages go in only with OK.
TEST_F(CamCalibrationPanelsTest, TheUserCalibrationChecksTheVoltagesAndWritesTheirCounts) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> tries;  // pin 9, offset; the last decides
        bool cancelled;
        int min53, max54;
    };
    const Case cases[] = {
        {{{"2.5", "0"}}, false, 2252, 676},
        {{{"0.4", "0"}, {"5.1", "0"}, {"1.0", "1.5"}, {"2.5", "0"}}, false, 2252, 676},
        // 3.0 V with an offset of 0.2 V: D = 0.3, counts(2.8) = 2528, counts(1.09) = 953.
        {{{"3.0", "0.2"}}, false, 2528, 953},
        {{{"2.5", "0"}}, true, 2100, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tries.size() << " " << c.tries.back().first);
        connect(2100, 900);
        std::vector<std::string> refusals;
        const auto enter_voltages = [&](QWidget* entry) {
            ASSERT_EQ(entry->objectName(), "voltage_entry");
            for (size_t i = 0; i < c.tries.size(); ++i) {
                type_into(entry->findChild<QDoubleSpinBox*>("pin9_voltage"), c.tries[i].first);
                // Enter after the pin 9 voltage did not end the entry.
                ASSERT_TRUE(entry->isVisible());
                type_into(entry->findChild<QDoubleSpinBox*>("offset_voltage"), c.tries[i].second);
                ASSERT_TRUE(entry->isVisible());
                const bool last = i + 1 == c.tries.size();
                if (last && c.cancelled) {
                    QTest::mouseClick(entry->findChild<QPushButton*>("voltage_cancel"), Qt::LeftButton);
                    return;
                }
                if (!last) {
                    when_modal([&](QWidget* refused) {
                        refusals.push_back(refused->windowTitle().toStdString());
                        button_named(refused, "OK")->click();
                    });
                }
                QTest::mouseClick(entry->findChild<QPushButton*>("voltage_ok"), Qt::LeftButton);
                EXPECT_EQ(entry->isVisible(), !last);
            }
        };
        // The voltage entry comes after the question, never in its place.
        when_modal([&](QWidget* question) {
            EXPECT_EQ(question->windowTitle().toStdString(), "BEGIN USER DISPLACEMENT CALIBRATION");
            when_modal(enter_voltages);
            button_named(question, "OK")->click();
        });
        const size_t first = mark();
        choose("tool_user_cal");
        testing::expect_all_dialogs_answered();
        EXPECT_EQ(refusals, std::vector<std::string>(c.tries.size() - 1, "USER DISPLACEMENT CALIBRATION"));
        Steps writes;
        for (const std::string& step : steps_since(first))
            if (step.find('=') != std::string::npos) writes.push_back(step);
        if (c.cancelled) {
            EXPECT_EQ(writes, Steps{});
        } else {
            EXPECT_EQ(writes, (Steps{"64=1", "20=11", "53=" + std::to_string(c.min53),
                                     "54=" + std::to_string(c.max54), "64=0"}));
        }
        EXPECT_EQ(program->simulator()->value(53), c.min53);
        EXPECT_EQ(program->simulator()->value(54), c.max54);
        program.reset();
    }
}

}  // namespace
}  // namespace zarn
