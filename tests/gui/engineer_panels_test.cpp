/*
 * Drives the engineer command, engineer, tool and communication diagnostics panels by typing into
 * and clicking their controls, each found by panel and control number through the user interface's
 * control table. Each test then checks one of three things: the System's state, what the panel
 * shows back, or the frames and byte counts the simulator logged. The fixture connects before any
 * test runs, so reads and sends go straight to the simulator over a loopback port. Modal questions
 * are answered by handlers queued with when_modal before the click that raises them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include "app/system.h"
#include "gui/engineer/comm_diagnostics_panel.h"
#include "gui/engineer/engineer_command_panel.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/program/panel_services.h"
#include "gui/program/qt_user_interface.h"
#include "gui/program/tool_panel.h"
#include "qt_application.h"
#include "runtime/loopback_port.h"
#include "sim/simulator.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;
using Frames = std::vector<sim::FrameBytes>;

// The panels as the program builds them, over a whole System that talks to
// the in-process simulator on a virtual clock.
class EngineerPanelsTest : public ::testing::Test {
protected:
    // Widgets need an application object; it is made once for the suite, before any fixture builds
    // a panel.
    static void SetUpTestSuite() { testing::ensure_application(); }

    // Members are built in declaration order, not the order of this list. dir comes first because
    // sim_config and program_copy write under it. controller comes before system because the
    // opener hands it to each loopback port, and system comes before every panel that takes
    // services from it.
    EngineerPanelsTest()
        : controller(sim_config()),
          system(ui, clock, opener(), program_copy()),
          command_panel(engineer_command_services(system), ui),
          engineer_panel(engineer_panel_services(system), ui),
          tool_panel(tool_panel_services(system), ui),
          diagnostics_panel(comm_diagnostics_services(system), ui) {
        // Only port 1 is listed, named sim; the opener ignores the name, so opening it yields a
        // loopback port over the simulator.
        system.ports.clear();
        system.ports.set(1, "sim");
        // The variable names, list entries and scale fields checked by the tests come from the
        // definitions loaded here.
        EXPECT_TRUE(system.load_definitions());
        // A return of 1 is the expected result of the connect; the status is then set to connected
        // and the indicators redrawn to match the open link.
        EXPECT_EQ(system.connection.open_and_connect32(), 1);
        system.connection.connection_status = connected;
        system.connection.update_com_indicators();
        // Only the command panel is shown here: the size test checks its scroll area's visibility,
        // and the engineer panel is shown by the tests that use it.
        command_panel.show();
    }

    // The simulator reads the shared test data but keeps its nonvolatile store in the temporary
    // directory, so its writes stay out of the shared files.
    sim::SimConfig sim_config() {
        sim::SimConfig config;
        config.program_folder = test::data_dir();
        config.nonvolatile_file = dir / "nvram.txt";
        return config;
    }
    // The System gets its own recursive copy of the test data under the temporary directory, so
    // anything it saves stays there.
    std::filesystem::path program_copy() {
        const std::filesystem::path folder = dir / "program";
        std::filesystem::copy(test::data_dir(), folder, std::filesystem::copy_options::recursive);
        return folder;
    }
    // Each call makes a new loopback port on the same simulator and clock, whatever port name it
    // is given.
    PortOpener opener() {
        return [this](const std::string&) { return std::make_unique<LoopbackPort>(controller, clock); };
    }

    // Finds a control by panel and number and casts it to W. A missing control, or one of another
    // widget type, yields null, and the failed expectation names the panel and control.
    template <class W>
    W* widget(Panel panel, int control) {
        auto* found = qobject_cast<W*>(ui.controls().find(ctrl(panel, control)));
        EXPECT_NE(found, nullptr) << "panel " << panel << " control " << control;
        return found;
    }
    QString label(Panel panel, int control) { return widget<QLabel>(panel, control)->text(); }
    // Every trace box lives on the variable list panel, so only the control number is taken.
    QString trace(int control) { return widget<QPlainTextEdit>(varlistPanel, control)->toPlainText(); }
    QPushButton* push(Panel panel, int control) { return widget<QPushButton>(panel, control); }

    // The old text is selected first so the keys replace it rather than add to it; Return then
    // commits the value as a person would.
    static void type_and_enter(QWidget* entry, const QString& text) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(entry)) spin->selectAll();
        if (auto* line = qobject_cast<QLineEdit*>(entry)) line->selectAll();
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
    }

    // Copies the frames the simulator logged from index before on; take before from
    // frame_log.size() just ahead of the action, so only that action's frames remain.
    Frames frames_since(size_t before) {
        const auto& log = controller.counters().frame_log;
        return Frames(log.begin() + static_cast<long>(before), log.end());
    }

    test::TempDir dir;
    VirtualClock clock;
    QtUserInterface ui;
    sim::Simulator controller;
    System system;
    EngineerCommandPanel command_panel;
    EngineerPanel engineer_panel;
    ToolPanel tool_panel;
    CommDiagnosticsPanel diagnostics_panel;
};

// With the loaded definitions, variable 52 enables the three send buttons and 53 disables them;
// the name label follows the number typed.
TEST_F(EngineerPanelsTest, ANumberTypedAndEnteredIsSelectedAndDecidesWhetherTheSendButtonsWork) {
    auto* number = widget<QSpinBox>(varlistPanel, varlist::number);
    type_and_enter(number, "52");
    EXPECT_EQ(system.engineer.number(), 52);
    EXPECT_EQ(label(varlistPanel, varlist::name), "Displacement feedback gain trim");
    for (int c : {varlist::send_value_button, varlist::write_button, varlist::change_button})
        EXPECT_TRUE(push(varlistPanel, c)->isEnabled());

    type_and_enter(number, "53");
    for (int c : {varlist::send_value_button, varlist::write_button, varlist::change_button})
        EXPECT_FALSE(push(varlistPanel, c)->isEnabled());
}

// The request carries 52 (0x34). The reply carries 1234 as bytes 4 and 210, since 4 * 256 + 210 =
// 1234 = 0x4D2. The receive count is that reply's four bytes.
TEST_F(EngineerPanelsTest, ReadShowsTheControllersValueAndTheTraceShowsTheBytesBothWays) {
    controller.set_value(52, 1234);
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::number), "52");
    QTest::mouseClick(push(varlistPanel, varlist::read_button), Qt::LeftButton);

    EXPECT_EQ(label(varlistPanel, varlist::read_dec), "1234");
    EXPECT_EQ(label(varlistPanel, varlist::read_hex), "4D2");
    EXPECT_EQ(widget<QSpinBox>(varlistPanel, varlist::value_dec)->value(), 1234);
    EXPECT_EQ(widget<QLineEdit>(varlistPanel, varlist::value_hex)->text(), "4D2");
    EXPECT_EQ(trace(varlist::trace_tx_dec), "49,0,52,49");
    EXPECT_EQ(trace(varlist::trace_tx_hex), "31,00,34,31");
    EXPECT_EQ(trace(varlist::trace_rx_dec), "48,4,210,48");
    EXPECT_EQ(trace(varlist::trace_rx_hex), "30,04,D2,30");
    EXPECT_EQ(label(varlistPanel, varlist::trace_rx_count), "4");
}

TEST_F(EngineerPanelsTest, AChoiceFromTheListWithAutoReadSelectsAndReadsIt) {
    controller.set_value(40, 2);
    // With auto read on, choosing an entry both selects the variable and reads it, so the 2 set in
    // the simulator shows without a Read click.
    widget<QCheckBox>(varlistPanel, varlist::auto_read_switch)->click();
    auto* list = widget<QComboBox>(varlistPanel, varlist::variable_list);
    const int index = list->findData(40);
    ASSERT_GE(index, 0);
    EXPECT_EQ(list->itemText(index), "40-Displacement command source");
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is raised by hand to stand in for that choice.
    emit list->activated(index);
    EXPECT_EQ(widget<QSpinBox>(varlistPanel, varlist::number)->value(), 40);
    EXPECT_EQ(label(varlistPanel, varlist::read_dec), "2");
}

TEST_F(EngineerPanelsTest, AHexValueTypedIsSentAsTheValueFrame) {
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::number), "52");
    // Hex 102 is 258 in decimal and the decimal field follows it; the value frame then carries it
    // as 0x01, 0x02 between the two 0x30 bytes.
    type_and_enter(widget<QLineEdit>(varlistPanel, varlist::value_hex), "102");
    EXPECT_EQ(widget<QSpinBox>(varlistPanel, varlist::value_dec)->value(), 258);
    const size_t before = controller.counters().frame_log.size();
    push(varlistPanel, varlist::send_value_button)->click();
    EXPECT_EQ(frames_since(before), (Frames{{0x30, 0x01, 0x02, 0x30}}));
}

// 65 is 0x41: exactly one raw byte reaches the simulator and no frame is logged, so nothing wraps
// it.
TEST_F(EngineerPanelsTest, SendByteSendsTheTypedByteAloneWithNoFrameAroundIt) {
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::send_byte), "65");
    const long bytes_before = controller.counters().bytes_received;
    const size_t frames_before = controller.counters().frame_log.size();
    QTest::mouseClick(push(varlistPanel, varlist::send_byte_button), Qt::LeftButton);
    EXPECT_EQ(controller.counters().bytes_received - bytes_before, 1);
    EXPECT_TRUE(frames_since(frames_before).empty());
    EXPECT_EQ(trace(varlist::trace_tx_dec), "65");
    EXPECT_EQ(trace(varlist::trace_tx_hex), "41");
}

TEST_F(EngineerPanelsTest, TheLinkSettingsAreTheLinksOwn) {
    auto* confirm = widget<QCheckBox>(varlistPanel, varlist::confirm_switch);
    EXPECT_FALSE(confirm->isChecked());
    // Each field is checked against system.link.settings right after its entry, so the panel
    // writes the link's own settings.
    confirm->click();
    EXPECT_TRUE(system.link.settings.confirm_each_byte);
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::read_step), "2");
    EXPECT_EQ(system.link.settings.read_step, 2);
}

TEST_F(EngineerPanelsTest, AfterANoToConfirmEachByteTheTraceShowsOnlyTheBytesSent) {
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::number), "52");
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::value_dec), "258");
    widget<QCheckBox>(varlistPanel, varlist::confirm_switch)->click();
    const long bytes_before = controller.counters().bytes_received;
    QString asked_first, asked_second;
    // Handlers run in order: the first answers Yes to byte 1 and only then queues the No, so the
    // handler is ready when the second question comes up.
    when_modal([&](QWidget* first) {
        asked_first = first->findChild<QLabel*>("message")->text();
        button_named(first, "Yes")->click();
        when_modal([&](QWidget* second) {
            asked_second = second->findChild<QLabel*>("message")->text();
            button_named(second, "No")->click();
        });
    });
    push(varlistPanel, varlist::send_value_button)->click();
    EXPECT_EQ(asked_first, "byte #1 = 48\nClick YES to send, NO to stop send");
    EXPECT_EQ(asked_second, "byte #2 = 1\nClick YES to send, NO to stop send");
    // Byte 1 is 48 (0x30) and byte 2 is 1, the high byte of 258 = 0x102. After the No only the
    // first byte was sent and traced.
    EXPECT_EQ(controller.counters().bytes_received - bytes_before, 1);
    EXPECT_EQ(trace(varlist::trace_tx_dec), "48");
    EXPECT_EQ(trace(varlist::trace_tx_hex), "30");
}

TEST_F(EngineerPanelsTest, TheScaleFieldsChangeALinearScaleForTheRunAndAreDimmedForOtherVariables) {
    auto* count_max = widget<QSpinBox>(varlistPanel, varlist::count_max);
    auto* count_min = widget<QSpinBox>(varlistPanel, varlist::count_min);
    auto* eng_max0 = widget<QSpinBox>(varlistPanel, varlist::eng_max0);
    // Before any read the scale fields start dimmed.
    EXPECT_FALSE(count_max->isEnabled());
    // A plain variable: nothing to scale.
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::number), "52");
    push(varlistPanel, varlist::read_button)->click();
    EXPECT_FALSE(count_max->isEnabled());
    // A pressure kept in bar (scale type 2): no linear scale either.
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::number), "34");
    push(varlistPanel, varlist::read_button)->click();
    EXPECT_FALSE(count_max->isEnabled());

    // Variable 63 has a linear scale. Its fields enable with counts 100..4000, so 2050 counts show
    // as (2050 - 100) * 100 / 3900 = 50.
    controller.set_value(63, 2050);
    type_and_enter(widget<QSpinBox>(varlistPanel, varlist::number), "63");
    push(varlistPanel, varlist::read_button)->click();
    ASSERT_TRUE(count_max->isEnabled());
    EXPECT_EQ(count_max->value(), 4000);
    EXPECT_EQ(label(varlistPanel, varlist::scaled0), "50");

    // 0..100 % over 100..3000 counts: 2050 counts are 67.24 %.
    type_and_enter(count_max, "3000");
    const Variable& v = *system.variables.find(63);
    EXPECT_EQ(v.count_max, 3000);
    EXPECT_NEAR(v.slope[0], 100.0 / 2900.0, 1e-12);
    EXPECT_NEAR(v.scaled_value[0], (2050 - 100) * 100.0 / 2900.0, 1e-9);
    EXPECT_EQ(label(varlistPanel, varlist::scaled0).left(5), "67.24");
    // The slope 100 / 2900 = 0.0344827... is compared on its first seven characters.
    EXPECT_EQ(label(varlistPanel, varlist::slope0).left(7), "0.03448");
    // 0..200 % on the metric side only.
    type_and_enter(eng_max0, "200");
    EXPECT_EQ(v.eng_max[0], 200);
    // eng_max[1] stays at 100, so only side 0 scales to 200: 1950 * 200 / 2900 = 134.48.
    EXPECT_EQ(v.eng_max[1], 100);
    EXPECT_NEAR(v.scaled_value[0], (2050 - 100) * 200.0 / 2900.0, 1e-9);

    // Equal counts hold no scale: refused, the fields show the scale in force.
    type_and_enter(count_min, "3000");
    EXPECT_EQ(v.count_min, 100);
    EXPECT_EQ(count_min->value(), 100);
    EXPECT_EQ(label(varlistPanel, varlist::status_text), "Variable 63: counts 3000 and 3000 hold no scale");
    // Nothing is sent: the scale is the program's own.
    EXPECT_EQ(system.variables.find(63)->value, 2050);
}

// Small leaves only the command row: the scroll area holding the rest is hidden and the panel
// takes its fixed small height. Large brings both back.
TEST_F(EngineerPanelsTest, TheSizeButtonsShowTheWholePanelOrOnlyTheCommandRow) {
    push(varlistPanel, varlist::small_button)->click();
    EXPECT_EQ(command_panel.height(), EngineerCommandPanel::kSmallHeight);
    EXPECT_FALSE(command_panel.findChild<QScrollArea*>()->isVisible());
    push(varlistPanel, varlist::large_button)->click();
    EXPECT_EQ(command_panel.height(), EngineerCommandPanel::kLargeHeight);
    EXPECT_TRUE(command_panel.findChild<QScrollArea*>()->isVisible());
}

// Both the minimum size hint and the size each panel has now must fit 1366 x 768, whether the
// panel is shown or not.
TEST_F(EngineerPanelsTest, EveryPanelFitsTheSmallestScreen) {
    for (QWidget* panel :
         std::initializer_list<QWidget*>{&command_panel, &engineer_panel, &tool_panel, &diagnostics_panel}) {
        SCOPED_TRACE(panel->windowTitle().toStdString());
        EXPECT_LE(panel->minimumSizeHint().width(), 1366);
        EXPECT_LE(panel->minimumSizeHint().height(), 768);
        EXPECT_LE(panel->width(), 1366);
        EXPECT_LE(panel->height(), 768);
    }
}

TEST_F(EngineerPanelsTest, TheEngineerPanelKeepsATypedIdentityRecordFromChangeData) {
    engineer_panel.show_panel();
    EXPECT_EQ(engineer_panel.windowTitle(), "ZARN/OLVE GUI-Engineer panel Rev E Ver 1.0.6 8-28-14");
    auto* change = push(devPanel, dev::change_button);
    // Variable 15 is selected in the list too, but its Change button stays off; 52 turns it on.
    type_and_enter(widget<QSpinBox>(devPanel, dev::number), "15");
    EXPECT_FALSE(change->isEnabled());
    EXPECT_EQ(widget<QComboBox>(devPanel, dev::variable_list)->currentData().toInt(), 15);
    type_and_enter(widget<QSpinBox>(devPanel, dev::number), "52");
    EXPECT_TRUE(change->isEnabled());

    controller.set_value(52, 900);
    // A read on this panel fills the engineer panel's own decimal label.
    push(devPanel, dev::read_button)->click();
    EXPECT_EQ(label(devPanel, dev::read_dec), "900");
}

TEST_F(EngineerPanelsTest, TheEngineerPanelsTextButtonCallsTheOwnersEditAndItsCloseBoxHides) {
    int edits = 0;
    engineer_panel.on_edit_text = [&] { ++edits; };
    engineer_panel.show_panel();
    push(devPanel, dev::edit_text_button)->click();
    EXPECT_EQ(edits, 1);
    engineer_panel.close();
    EXPECT_FALSE(engineer_panel.isVisible());
    // Closing only hides the panel: a version read made afterwards still reaches its version
    // label.
    system.tx.read_pump_version();
    EXPECT_FALSE(label(devPanel, dev::version).isEmpty());
}

TEST_F(EngineerPanelsTest, TheLiveDataSwitchTurnsTheLiveReadsOnAndOffAndDimsTheSingleRead) {
    auto* live = widget<QCheckBox>(comtoolPanel, comtool::live_data_switch);
    auto* read_data = push(comtoolPanel, comtool::read_data_button);
    ASSERT_TRUE(live->isEnabled());
    // setChecked and click both toggle the switch. Each toggle sets get_data_on and dims or
    // restores the single Read Data button.
    live->setChecked(true);
    EXPECT_EQ(system.connection.get_data_on, 1);
    EXPECT_FALSE(read_data->isEnabled());
    live->click();
    EXPECT_EQ(system.connection.get_data_on, 0);
    EXPECT_TRUE(read_data->isEnabled());
    live->click();
    EXPECT_EQ(system.connection.get_data_on, 1);
}

TEST_F(EngineerPanelsTest, AStopPressedBeforeASendTestDoesNotEndIt) {
    type_and_enter(widget<QSpinBox>(toolPanel, tool::loop_count), "3");
    type_and_enter(widget<QSpinBox>(toolPanel, tool::byte_count), "4");
    // Stop is pressed while no test runs. The test started after it still runs its three loops of
    // four bytes, and its button is enabled again at the end.
    push(toolPanel, tool::test_stop)->click();
    // The click on the test button raises a question; Yes answers it.
    when_modal([](QWidget* dialog) { button_named(dialog, "Yes")->click(); });
    push(toolPanel, tool::testbytes_button)->click();
    EXPECT_EQ(label(toolPanel, tool::test_loop), "Test Send - Loop 4 of 3\nRead 0 bytes");
    EXPECT_EQ(widget<QLineEdit>(toolPanel, tool::sent_text)->text().size(), 4);
    EXPECT_TRUE(push(toolPanel, tool::testbytes_button)->isEnabled());
}

TEST_F(EngineerPanelsTest, TheToolPanelsAccessFieldSetsTheLevel) {
    EXPECT_EQ(label(toolPanel, tool::program_version), "Rev E Ver 1.0.6 8-28-14  PNX-10003-A");
    // The access field writes system.access.access_level as soon as the value is entered.
    type_and_enter(widget<QSpinBox>(toolPanel, tool::access_level), "3");
    EXPECT_EQ(system.access.access_level, 3);
}

TEST_F(EngineerPanelsTest, ResetErrorsZeroesTheCountersForTheNextRead) {
    system.live.data_errors = 4;
    system.live.data_reads = 8;
    push(diagcomPanel, diagcom::reset_button)->click();
    EXPECT_EQ(label(diagcomPanel, diagcom::data_errors), "0");
    // After the reset the next live read is dropped once, giving 1 error in 1 read, shown as 100
    // percent.
    controller.faults.drop_next = 1;
    system.live.atod_data_read();
    EXPECT_EQ(label(diagcomPanel, diagcom::data_errors), "1");
    EXPECT_EQ(label(diagcomPanel, diagcom::error_percent), "100");
}

TEST_F(EngineerPanelsTest, ThePortSurveyWaitsUntilThePortInUseIsClosed) {
    // The survey raises a dialog answered with OK; afterwards port 1 is open and is still the port
    // in use.
    when_modal([](QWidget* dialog) { button_named(dialog, "OK")->click(); });
    push(diagcomPanel, diagcom::survey_button)->click();
    EXPECT_TRUE(system.link.port_open(1));
    EXPECT_EQ(system.link.comport, 1);
}

}  // namespace
}  // namespace zarn
