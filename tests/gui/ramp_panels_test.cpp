// The ramp, pot and load-sense panels from the calibration tools, checked against what the
// simulated controller was sent.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QGroupBox>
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

// Fixture helpers: connect a program to the simulator, open a calibration panel from the tools
// menu, and compare the frames the simulator logged from a given index onward.
class RampPanelsTest : public testing::DesktopFixture {
protected:
    // The values go into the simulator before start, so the program finds them when it connects.
    // start must return 1 here.
    DesktopProgram& connect(std::initializer_list<std::pair<int, int>> values) {
        DesktopProgram& p = make("", true);
        for (auto [number, value] : values) p.simulator()->set_value(number, value);
        EXPECT_EQ(p.start(), 1);
        return p;
    }
    // Triggers the named action in the calibration tools button's menu, then looks the dialog up
    // by object name under the main window. The result is null when the tools button is missing,
    // or when no dialog of that name exists.
    QDialog* open(const char* tool, const char* panel) {
        auto* tools = find<QToolButton>("calibration_tools_button");
        EXPECT_NE(tools, nullptr);
        if (!tools) return nullptr;
        QAction* action = tools->menu()->findChild<QAction*>(tool);
        EXPECT_NE(action, nullptr) << tool;
        if (action) action->trigger();
        return program->window()->findChild<QDialog*>(panel);
    }
    // Frame log entries from index first on, as step strings such as "130=140" or "read 130".
    Steps steps_since(size_t first) {
        return test::frame_steps(program->simulator()->counters().frame_log, first);
    }
    std::string last_message() {
        return program->ui().message_panel()->findChild<QLabel*>("message_text")->text().toStdString();
    }
    // One typed value: the spin box's object name, the text typed, the steps it must send and the
    // value the field holds afterwards.
    struct Entry {
        const char* field;
        const char* typed;
        Steps steps;
        double shown;
    };
    // Each entry typed in turn: the frames it sent and what its field shows afterwards.
    void type_entries(QDialog* panel, const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(::testing::Message() << e.field << " " << e.typed);
            // Taken before typing, so only the frames this entry caused are compared.
            const size_t first = frames_so_far();
            auto* field = panel->findChild<QAbstractSpinBox*>(e.field);
            ASSERT_NE(field, nullptr);
            type_into(field, e.typed);
            EXPECT_EQ(steps_since(first), e.steps);
            EXPECT_EQ(field->property("value").toDouble(), e.shown);
        }
    }
};

TEST_F(RampPanelsTest, ThePotsAreWrittenWhenCommittedAndReadAllAtOnce) {
    DesktopProgram& p = connect({{130, 128}, {131, 128}, {132, 100}});
    QDialog* pots = open("tool_pots", "digpotPanel");
    ASSERT_TRUE(pots && pots->isVisible());
    type_entries(pots, {{"pot130", "140", {"130=140"}, 140}, {"pot132", "90", {"132=90"}, 90}});
    // Changed behind the program's back, so only Read all can bring 77 into field pot131.
    p.simulator()->set_value(131, 77);
    size_t first = frames_so_far();
    QTest::mouseClick(pots->findChild<QPushButton*>("pot_read_all"), Qt::LeftButton);
    // Read all reads six pots, 130 to 135, though only three were set before connecting.
    EXPECT_EQ(steps_since(first),
              (Steps{"read 130", "read 131", "read 132", "read 133", "read 134", "read 135"}));
    EXPECT_EQ(pots->findChild<QSpinBox*>("pot131")->value(), 77);
    first = frames_so_far();
    QTest::mouseClick(pots->findChild<QPushButton*>("pot_store"), Qt::LeftButton);
    // Store sends a single write of 0 to variable 70.
    EXPECT_EQ(steps_since(first), Steps{"70=0"});
    QTest::mouseClick(pots->findChild<QPushButton*>("pot_ok"), Qt::LeftButton);
    EXPECT_FALSE(pots->isVisible());
}

// 2.75 s is 2 and 75 hundredths, the fraction first; 2.5 changes only the fraction.
TEST_F(RampPanelsTest, AnAnalogRampSendsOnlyThePartsThatChangedAndSaysSo) {
    // The up time is 92 (whole seconds) with 95 (hundredths). The down time's whole part is 94. Up
    // starts at 5.00 s.
    DesktopProgram& p = connect({{92, 5}, {95, 0}, {94, 3}, {96, 0}});
    ASSERT_EQ(p.system().ramps.use_ramp_fraction, 1);
    QDialog* ramps = open("tool_analog_ramps", "arampPanel");
    ASSERT_TRUE(ramps && ramps->isVisible());
    EXPECT_EQ(ramps->findChild<QLabel*>("aramp_limit")->text(), "Ramp limit: 0.10 to 200 sec");
    // The first entry, 2.75 against 5.00: fraction 75 differs from 0 and whole 2 from 5, so both
    // are sent. The second, 2.5 against 2.75: fraction 50 differs from 75, whole 2 equals 2, so
    // only 95 is sent.
    type_entries(ramps, {{"aramp_up", "2.75", {"95=75", "92=2"}, 2.75}, {"aramp_up", "2.5", {"95=50"}, 2.5}});
    EXPECT_EQ(
        ramps->findChild<QLabel*>("aramp_report")->text().toStdString(),
        "new f_val=50 old f_val=75\nnew n_val=2 old n_val=2\n\nFRACTION:SENT\nWHOLE #: SAME VALUE NOT SENT");
    // Closed so the next open builds the panel's limit and report from the flag changed below.
    QTest::mouseClick(ramps->findChild<QPushButton*>("aramp_close"), Qt::LeftButton);

    // A controller without the fraction: whole seconds only.
    p.system().ramps.use_ramp_fraction = 0;
    ramps = open("tool_analog_ramps", "arampPanel");
    EXPECT_EQ(ramps->findChild<QLabel*>("aramp_limit")->text(), "Ramp limit: 1 to 200 sec");
    // 7 against the held 3 sends only the whole part; the report marks the fraction as not
    // available.
    type_entries(ramps, {{"aramp_down", "7", {"94=7"}, 7}});
    EXPECT_EQ(ramps->findChild<QLabel*>("aramp_report")->text().toStdString(),
              "new f_val=0 old f_val=0\nnew n_val=7 old n_val=3\n\n****FRACTION N/A****\nWHOLE #:SENT");
}

TEST_F(RampPanelsTest, TheCurrentLimitFieldsAreDimmedWhenTheControllerHasNone) {
    // Each pass makes a fresh program and resets it at the end, so the next connect starts clean.
    for (bool available : {true, false}) {
        DesktopProgram& p = connect({});
        p.system().ramps.current_limits_available = available;
        QDialog* ramps = open("tool_analog_ramps", "arampPanel");
        EXPECT_EQ(ramps->findChild<QGroupBox*>("current_limits")->isEnabled(), available);
        program.reset();
    }
}

// Up time and dwell time 1 are partners, as are down time and dwell time 2: 60 s together at most.
TEST_F(RampPanelsTest, ADigitalRampTimeIsWrittenWholeAndThousandthsWithinItsPairsLimit) {
    // Each time is a whole value and thousandths in adjacent variables, 301/302 through 307/308.
    // Up and dwell 1 start at 20 s, down and dwell 2 at 10 s.
    connect({{301, 20}, {302, 0}, {303, 20}, {304, 0}, {305, 10}, {306, 0}, {307, 10}, {308, 0}});
    size_t first = frames_so_far();
    QDialog* ramps = open("tool_digital_ramps", "digrampPanel");
    ASSERT_TRUE(ramps && ramps->isVisible());
    // Opening reads ten values, 301 to 310, before anything is typed.
    EXPECT_EQ(steps_since(first), (Steps{"read 301", "read 302", "read 303", "read 304", "read 305",
                                         "read 306", "read 307", "read 308", "read 309", "read 310"}));
    // 45 with dwell 1 at 20 makes 65 s, over 60, so nothing is sent and the field returns to 20.
    type_entries(ramps, {{"digramp_up", "45", {}, 20}});
    EXPECT_EQ(last_message(), "Up Time + Dwell1 Time = 60 seconds max\n\nEnter a smaller value");
    // 40 + 20 is exactly 60 and is accepted. 2.505 goes out as 2 and 505. 57.6 with the down time
    // now 2.505 makes 60.105 and is refused.
    type_entries(ramps, {{"digramp_up", "40", {"301=40", "302=0"}, 40},
                         {"digramp_down", "2.505", {"305=2", "306=505"}, 2.505},
                         {"digramp_dwell2", "57.6", {}, 10}});
    EXPECT_EQ(last_message(), "Dwell2 Time + Dn Time = 60 seconds max\n\nEnter a smaller value");
}

TEST_F(RampPanelsTest, EachDigitalRampButtonDoesItsPart) {
    // Calibrate reads 311 to 314. Reset writes 10.000 s to all four times, then reads the ten ramp
    // values back.
    const Steps calibration{"read 311", "read 312", "read 313", "read 314"};
    const Steps read_back{"read 301", "read 302", "read 303", "read 304", "read 305",
                          "read 306", "read 307", "read 308", "read 309", "read 310"};
    Steps reset{"301=10", "302=0", "303=10", "304=0", "305=10", "306=0", "307=10", "308=0"};
    reset.insert(reset.end(), read_back.begin(), read_back.end());
    Steps calibrate_and_store = calibration;
    calibrate_and_store.push_back("70=0");
    struct Case {
        const char* button;
        const char* answer;  // the question's button; null: none
        const char* title;
        Steps steps;
        bool visible_after;
    };
    const Case cases[] = {
        {"digramp_cal", nullptr, nullptr, calibration, true},
        {"digramp_ok", "OK", "DIGITAL RAMP", calibrate_and_store, false},
        {"digramp_reset", "OK", "RESET RAMP", reset, true},
        {"digramp_reset", "Cancel", "RESET RAMP", {}, true},
        {"digramp_close", nullptr, nullptr, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << " " << (c.answer ? c.answer : "-"));
        // A fresh program per case, so one button's writes cannot change what the next case sees.
        connect({{301, 20}, {303, 20}});
        QDialog* ramps = open("tool_digital_ramps", "digrampPanel");
        // Registered before the click, because the click opens the question modally and waits for
        // an answer.
        if (c.answer) {
            when_modal([&c](QWidget* question) {
                EXPECT_EQ(question->windowTitle().toStdString(), c.title);
                button_named(question, c.answer)->click();
            });
        }
        const size_t first = frames_so_far();
        QTest::mouseClick(ramps->findChild<QPushButton*>(c.button), Qt::LeftButton);
        // Fails the case if a registered question handler was never used.
        testing::expect_all_dialogs_answered();
        EXPECT_EQ(steps_since(first), c.steps);
        EXPECT_EQ(ramps->isVisible(), c.visible_after);
        program.reset();
    }
}

TEST_F(RampPanelsTest, TheLoadSenseRangeIsReadOnOpeningAndBothAreWrittenOnACommit) {
    connect({{194, 200}, {195, 3800}});
    const size_t first = frames_so_far();
    QDialog* ls = open("tool_load_sense", "lsdigcalPanel");
    ASSERT_TRUE(ls && ls->isVisible());
    EXPECT_EQ(steps_since(first), (Steps{"read 194", "read 195"}));
    // Each commit writes both ends of the range: the unchanged one is sent too, with its current
    // value.
    type_entries(ls, {{"ls_min194", "300", {"194=300", "195=3800"}, 300},
                      {"ls_max195", "3700", {"194=300", "195=3700"}, 3700}});
}

}  // namespace
}  // namespace zarn
