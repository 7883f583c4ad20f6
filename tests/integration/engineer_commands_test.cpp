/*
 * Drives the engineer command handlers against a simulated controller and checks the bytes that
 * reach it, the values the controller ends up holding and what the variable-list and engineer
 * panels show. EngineerCommandsTest connects in SetUp and snapshots the controller's frame log and
 * byte count, so the frame and byte checks see only traffic after the connection. Frames are four
 * bytes: a leading marker, a high byte, a low byte and the marker again, with 0x30 for a value
 * frame and 0x31 for a read or write command. EngineerCommandsShortReplyTest builds its own System
 * over a scripted port so that one read gets a truncated reply.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_port.h"
#include "support/sim_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

using Frames = std::vector<sim::FrameBytes>;

// The four variable-list controls that dimming switches on and off together, checked as a group by
// all_send_controls_dimmed.
constexpr int kSendControls[] = {varlist::send_value_button, varlist::write_button, varlist::change_button,
                                 varlist::send_text_button};

class EngineerCommandsTest : public SimFixture {
protected:
    // Connecting sends its own frames, so the counters are taken after connect(); otherwise every
    // frames_since and bytes_since check would also include the connection's traffic.
    void SetUp() override {
        connect();
        frames_before = controller().counters().frame_log.size();
        bytes_before = controller().counters().bytes_received;
    }

    // Frames the controller received since the test's own steps began.
    Frames frames_since() {
        const auto& log = controller().counters().frame_log;
        // The log holds every frame since the controller was created; slicing from frames_before
        // keeps only those sent after SetUp, in order.
        return Frames(log.begin() + static_cast<long>(frames_before), log.end());
    }
    long bytes_since() { return controller().counters().bytes_received - bytes_before; }

    std::string text(int control) { return ui.text_of(ctrl(varlistPanel, control)); }
    double value(int control) { return ui.values[{varlistPanel, control}]; }
    // Returns true only when each of the four send controls has the given dimmed state; one
    // control out of step fails the whole check.
    bool all_send_controls_dimmed(bool dimmed) {
        for (int c : kSendControls)
            if (ui.dimmed[{varlistPanel, c}] != dimmed) return false;
        return true;
    }

    EngineerCommands& engineer = system.engineer;
    size_t frames_before = 0;
    long bytes_before = 0;
};

// One selection to try on the variable list: the number typed, the name the panel should show, and
// whether the send controls may be used.
struct SelectionCase {
    int number;
    const char* name;
    bool allowed;
};

// 53 and 54 have names but may not be written, so a name alone does not enable sending; 9000 and
// -1 have no definition and clear the name to empty.
TEST_F(EngineerCommandsTest, SelectingANumberShowsItsNameAndDimsTheSendControlsUnlessItMayBeWritten) {
    const SelectionCase cases[] = {
        {52, "Displacement feedback gain trim", true},
        {53, "Pump minimum displacement feedback counts", false},
        {54, "Pump maximum displacement feedback counts", false},
        {9000, "", false},
        {-1, "", false},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.number);
        engineer.cmdval_click(52);  // a name and enabled controls that the case must replace
        engineer.cmdval_click(c.number);
        EXPECT_EQ(text(varlist::name), c.name);
        EXPECT_TRUE(all_send_controls_dimmed(!c.allowed));
        EXPECT_EQ(engineer.sending_allowed(), c.allowed);
    }
}

// The handlers are called directly, as a hidden button could still be, and each must check the
// guard itself; zero bytes and the unchanged 2252 show that none of them reached the controller.
TEST_F(EngineerCommandsTest, TheSendButtonsOfAGuardedNumberSendNothingEvenWhenCalled) {
    engineer.cmdval_click(53);
    engineer.dataval_change(100);
    engineer.sendval_click();
    engineer.writedata_click();
    engineer.chgdata_click();
    EXPECT_EQ(bytes_since(), 0);
    EXPECT_EQ(controller().value(53), 2252);
}

// 258 is 0x0102, so the hex entry reads "102" and the value frame carries 0x01 and 0x02 between
// the 0x30 markers (48,1,2,48 in decimal). The controller keeps 1000 until the write frame: 0x31,
// the flag byte 0x80, then 0x34, which is 52.
TEST_F(EngineerCommandsTest, AValueFrameAloneIsFourBytesAndTheControllerAppliesItOnlyAtTheWriteCommand) {
    engineer.cmdval_click(52);
    engineer.dataval_change(258);
    EXPECT_EQ(text(varlist::value_hex), "102");
    engineer.sendval_click();
    EXPECT_EQ(frames_since(), (Frames{{0x30, 0x01, 0x02, 0x30}}));
    EXPECT_EQ(bytes_since(), 4);
    EXPECT_EQ(text(varlist::trace_tx_dec), "48,1,2,48");
    EXPECT_EQ(text(varlist::trace_tx_hex), "30,01,02,30");
    EXPECT_EQ(controller().value(52), 1000);

    engineer.writedata_click();
    EXPECT_EQ(frames_since(), (Frames{{0x30, 0x01, 0x02, 0x30}, {0x31, 0x80, 0x34, 0x31}}));
    EXPECT_EQ(controller().value(52), 258);
    EXPECT_THAT((ui.lines[{varlistPanel, varlist::history}].back()),
                ::testing::EndsWith(" SENT WRITE CMD:52\n"));
}

// 0xABCD fits in 16 bits and is accepted; 65536 and -1 do not, and each is undone so that the
// engine, the decimal entry and the hex entry all hold 0xABCD again.
TEST_F(EngineerCommandsTest, AValueOutsideSixteenBitsPutsTheEntriesBack) {
    engineer.dataval_change(0xABCD);
    engineer.dataval_change(65536);
    engineer.dataval_change(-1);
    EXPECT_EQ(engineer.value(), 0xABCD);
    EXPECT_EQ(value(varlist::value_dec), 0xABCD);
    EXPECT_EQ(text(varlist::value_hex), "ABCD");
}

// The read frame for 52 is 0x31, 0x00, 0x34, 0x31. 1234 is 0x04D2, so the reply traces as
// 48,4,210,48 (0x04 and 0xD2 between the markers) and the hex display reads "4D2".
TEST_F(EngineerCommandsTest, ReadingANumericVariableShowsTheControllersValueEverywhereOnThePanel) {
    controller().set_value(52, 1234);
    engineer.varlist_click(52);
    EXPECT_EQ(value(varlist::number), 52);
    engineer.readcmd_click();
    EXPECT_EQ(frames_since(), (Frames{{0x31, 0x00, 0x34, 0x31}}));
    EXPECT_EQ(system.variables.find(52)->value, 1234);
    EXPECT_EQ(value(varlist::read_dec), 1234);
    EXPECT_EQ(text(varlist::read_hex), "4D2");
    EXPECT_EQ(value(varlist::value_dec), 1234);
    EXPECT_EQ(engineer.value(), 1234);
    EXPECT_EQ(text(varlist::trace_rx_dec), "48,4,210,48");
    EXPECT_EQ(value(varlist::trace_rx_count), 4);
}

// 8000 is 0x1F40, which gives the frame bytes 0x1F and 0x40; the simulator returns nothing, so the
// handler reports the unknown command and does not overwrite the 77 already in the record.
TEST_F(EngineerCommandsTest, ANumberTheControllerDoesNotKnowIsReportedAndTheRecordKeepsItsValue) {
    system.variables.find(8000)->value = 77;
    engineer.cmdval_click(8000);
    engineer.readcmd_click();
    EXPECT_EQ(frames_since(), (Frames{{0x31, 0x1F, 0x40, 0x31}}));
    EXPECT_EQ(text(varlist::trace_rx_dec), "Cmd 8000 sent - 0 bytes returned. Unknown cmd?");
    EXPECT_EQ(system.variables.find(8000)->value, 77);
}

// The controller holds "BL 2.1" and the reply comes back with a trailing CR LF, which the trace
// and the record both keep.
TEST_F(EngineerCommandsTest, ReadingATextVariableShowsTheTextInTheCharacterTrace) {
    controller().set_text(3, "BL 2.1");
    engineer.cmdval_click(3);
    engineer.readcmd_click();
    EXPECT_EQ(text(varlist::trace_rx_chars), "BL 2.1\r\n");
    EXPECT_EQ(system.variables.find(3)->text, "BL 2.1\r\n");
}

// With the link closed, neither the text read nor the numeric read changes the record; the trace
// shows the message from the last read, which was for 52.
TEST_F(EngineerCommandsTest, ReadingWithoutAPortKeepsWhatTheRecordHolds) {
    system.variables.find(3)->text = "BL 2.0\r\n";
    system.variables.find(52)->value = 77;
    system.connection.disconnect_from_pump();
    for (int number : {3, 52}) {
        engineer.cmdval_click(number);
        engineer.readcmd_click();
    }
    EXPECT_EQ(system.variables.find(3)->text, "BL 2.0\r\n");
    EXPECT_EQ(system.variables.find(52)->value, 77);
    EXPECT_EQ(text(varlist::trace_rx_dec), "Cmd 52 sent - 0 bytes returned. Unknown cmd?");
}

// The text length follows the entry. Sending does nothing while numeric 52 is selected. With text
// variable 3 selected, each character becomes its own value frame with a zero high byte ('A' 0x41,
// 'B' 0x42). An empty text adds no frame, so the count stays 2.
TEST_F(EngineerCommandsTest, ATextIsSentAsValueFramesOnlyAndOnlyForATextVariable) {
    engineer.datastring_chg("AB");
    EXPECT_EQ(value(varlist::text_length), 2);
    engineer.cmdval_click(52);
    engineer.sendstring_click();
    EXPECT_EQ(bytes_since(), 0);

    engineer.cmdval_click(3);
    engineer.sendstring_click();
    EXPECT_EQ(frames_since(), (Frames{{0x30, 0x00, 0x41, 0x30}, {0x30, 0x00, 0x42, 0x30}}));

    engineer.datastring_chg("");
    engineer.sendstring_click();
    EXPECT_EQ(frames_since().size(), 2u);
}

// Change data is a value frame (1100 = 0x044C), then the write command for 52, then a read of 52,
// whose reply fills the read display.
TEST_F(EngineerCommandsTest, ChangeDataWritesTheValueAndReadsItBack) {
    engineer.cmdval_click(52);
    engineer.dataval_change(1100);
    engineer.chgdata_click();
    EXPECT_EQ(frames_since(),
              (Frames{{0x30, 0x04, 0x4C, 0x30}, {0x31, 0x80, 0x34, 0x31}, {0x31, 0x00, 0x34, 0x31}}));
    EXPECT_EQ(controller().value(52), 1100);
    EXPECT_EQ(value(varlist::read_dec), 1100);
}

// The scripted answers are No and then Yes. After No the history control has never been given a
// text; after Yes it has one, and it is empty.
TEST_F(EngineerCommandsTest, ClearingTheHistoryAsksFirstAndNoKeepsIt) {
    ui.answers = {0, 1};
    engineer.clearhist_click();
    EXPECT_TRUE(ui.logged("yes_no: ZARN/OLVE GUI | Clear command history?"));
    EXPECT_EQ(ui.texts.count({varlistPanel, varlist::history}), 0u);
    engineer.clearhist_click();
    EXPECT_EQ(ui.texts.count({varlistPanel, varlist::history}), 1u);
    EXPECT_EQ(text(varlist::history), "");
}

// The serial-number button sends a read frame for variable 1 and then takes the whole CR LF line;
// Read Line with 1 selected adds exactly one frame and shows the same line.
TEST_F(EngineerCommandsTest, ReadLineAndSerialNumberReadAWholeLineAfterTheirReadFrame) {
    controller().set_text(1, "SN-0042");
    engineer.sernum_pressed();
    EXPECT_EQ(frames_since(), (Frames{{0x31, 0x00, 0x01, 0x31}}));
    EXPECT_EQ(text(varlist::trace_rx_chars), "SN-0042\r\n");

    engineer.cmdval_click(1);
    engineer.readbuf_click();
    EXPECT_EQ(frames_since().size(), 2u);
    EXPECT_EQ(text(varlist::trace_rx_chars), "SN-0042\r\n");
}

// A read through the adjustment-code path replaces the selected 40 with 52 on both the engine and
// the number entry and fills in the value. An unknown 8000 writes no message to the receive trace.
TEST_F(EngineerCommandsTest, TheAdjustmentCodesReadSelectsTheNumberAndStaysQuietWhenNothingComes) {
    controller().set_value(52, 999);
    engineer.cmdval_click(40);
    engineer.read_cmdval_update(52);
    EXPECT_EQ(engineer.number(), 52);
    EXPECT_EQ(value(varlist::number), 52);
    EXPECT_EQ(engineer.value(), 999);

    engineer.read_cmdval_update(8000);
    EXPECT_EQ(text(varlist::trace_rx_dec), "");
}

// One engineer-panel selection: whether the number was typed or picked from the list, the number
// itself, and whether Change data should be enabled.
struct DevCase {
    const char* how;
    int number;
    bool allowed;
};

// For the same number, the way it was chosen can reverse the verdict: 15 is refused when typed but
// allowed from the list, and 53 and 54 are the other way round. Each case first selects 52, so the
// case must set the state itself.
TEST_F(EngineerCommandsTest, TheEngineerPanelEnablesChangeDataByHowTheNumberWasChosen) {
    const DevCase cases[] = {
        {"typed", 40, true}, {"typed", 15, false}, {"typed", 12, false},   {"typed", 19, false},
        {"typed", 53, true}, {"typed", 54, true},  {"typed", 9000, false}, {"list", 15, true},
        {"list", 53, false}, {"list", 54, false},
    };
    for (const DevCase& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.number));
        engineer.devcmdval_click(52);
        if (std::string(c.how) == "typed")
            engineer.devcmdval_click(c.number);
        else
            engineer.devvarlist_click(c.number);
        EXPECT_EQ(engineer.dev_sending_allowed(), c.allowed);
        EXPECT_EQ((ui.dimmed[{devPanel, dev::change_button}]), !c.allowed);
        EXPECT_EQ(engineer.dev_number(), c.number);
    }
}

// 65 has a definition but is kept out of the lists, so typing it leaves the list on 40 and keeps
// sending disabled.
TEST_F(EngineerCommandsTest, ATypedNumberIsSelectedInTheEngineerPanelsListOnlyWhenListed) {
    engineer.devcmdval_click(40);
    EXPECT_EQ((ui.values[{devPanel, dev::variable_list}]), 40);
    engineer.devcmdval_click(65);  // defined, kept out of the lists
    ASSERT_EQ(system.variables.find(65)->kind, kind_unlisted);
    EXPECT_EQ((ui.values[{devPanel, dev::variable_list}]), 40);
    EXPECT_FALSE(engineer.dev_sending_allowed());
}

// Picking the item that is already current touches no dimming at all, which ui.dimmed staying
// empty proves. After a typed 9000, picking 40 is a real change and selects 40 with sending
// allowed.
TEST_F(EngineerCommandsTest, ChoosingTheEngineerListsCurrentItemAgainChangesNothingUnlessANumberWasTyped) {
    engineer.devvarlist_click(40);
    ui.dimmed.clear();
    engineer.devvarlist_click(40);
    EXPECT_TRUE(ui.dimmed.empty());

    engineer.devcmdval_click(9000);
    engineer.devvarlist_click(40);
    EXPECT_EQ(engineer.dev_number(), 40);
    EXPECT_TRUE(engineer.dev_sending_allowed());
}

// 1200 is 0x04B0, so the hex display reads "4B0". The three frames match the variable-list Change
// data, but the read-back goes to the engineer panel's own read displays.
TEST_F(EngineerCommandsTest, TheEngineerPanelsChangeDataWritesAndReadsBackIntoItsOwnDisplays) {
    engineer.devvarlist_click(52);
    engineer.dataval_devch(1200);
    EXPECT_EQ(ui.text_of(ctrl(devPanel, dev::value_hex)), "4B0");
    engineer.devchgdata_click();
    EXPECT_EQ(frames_since(),
              (Frames{{0x30, 0x04, 0xB0, 0x30}, {0x31, 0x80, 0x34, 0x31}, {0x31, 0x00, 0x34, 0x31}}));
    EXPECT_EQ(controller().value(52), 1200);
    EXPECT_EQ((ui.values[{devPanel, dev::read_dec}]), 1200);
    EXPECT_EQ(ui.text_of(ctrl(devPanel, dev::read_hex)), "4B0");
}

// The one read frame gets no answer, so read_dec is never set, and the variable-list receive trace
// stays empty as well.
TEST_F(EngineerCommandsTest, TheEngineerPanelsReadOfAnUnknownNumberLeavesItsDisplaysAlone) {
    engineer.devcmdval_click(8000);
    engineer.devreadcmd_click();
    EXPECT_EQ(frames_since().size(), 1u);
    EXPECT_EQ(ui.values.count({devPanel, dev::read_dec}), 0u);
    EXPECT_EQ(text(varlist::trace_rx_dec), "");
}

// Twelve reads in the five-second window come to 12 / 5 = 2.4 per second, and the counter is
// reset. Once live data is switched off, the read button is enabled again and the rate reads 0
// even though the counter held 12.
TEST_F(EngineerCommandsTest, TheReadRateIsReadsPerSecondOverFiveSecondsAndZeroWithoutLiveData) {
    system.connection.get_data_on = 1;
    system.live.data_counts = 12;
    system.comm_tool.sectimer_5sec();
    EXPECT_DOUBLE_EQ((ui.values[{comtoolPanel, comtool::read_rate}]), 2.4);
    EXPECT_EQ(system.live.data_counts, 0);

    system.live.data_counts = 12;
    system.comm_tool.datasw_click(0);
    EXPECT_EQ(system.connection.get_data_on, 0);
    EXPECT_FALSE((ui.dimmed[{comtoolPanel, comtool::read_data_button}]));
    system.comm_tool.sectimer_5sec();
    EXPECT_DOUBLE_EQ((ui.values[{comtoolPanel, comtool::read_rate}]), 0.0);
    EXPECT_EQ(system.live.data_counts, 0);
}

// Only the first frame is dropped, so right after the reset there is 1 error out of 1 read, which
// is 100%. If the read counter were not also reset from 10, the percentage would be 1 of 11.
TEST_F(EngineerCommandsTest, ResettingTheDiagnosticsCountersStartsTheNextCountFromZero) {
    system.live.data_errors = 5;
    system.live.data_reads = 10;
    system.comm_tool.comreseterr_click();
    EXPECT_EQ((ui.values[{diagcomPanel, diagcom::data_errors}]), 0);
    controller().faults.drop_probability = 1.0;
    system.live.atod_data_read();
    EXPECT_EQ((ui.values[{diagcomPanel, diagcom::data_errors}]), 1);
    EXPECT_EQ((ui.values[{diagcomPanel, diagcom::error_percent}]), 100.0);
}

// A controller whose reply stops short, which the simulator does not offer.
class EngineerCommandsShortReplyTest : public ::testing::Test {
protected:
    // The port factory gives each opened port a FakePort that answers the read of 52 with only the
    // two bytes 0x30, 0x04. The port list is then reduced to that one port, opened at 38400 (0
    // means success), and given a 0.2 s time-out.
    EngineerCommandsShortReplyTest()
        : system(
              ui, clock,
              [this](const std::string&) {
                  auto p = std::make_unique<FakePort>(clock);
                  p->replies[{0x31, 0x00, 0x34, 0x31}] = {0x30, 0x04};
                  return p;
              },
              dir.path()) {
        system.ports.clear();
        system.ports.set(1, "fake");
        EXPECT_EQ(system.link.open_com_config(1, 38400), 0);
        system.link.comport = 1;
        system.link.set_com_time(0.2);
    }

    // dir, clock and ui are declared before system, so they are constructed first; system's
    // initializer uses all three.
    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    System system;
};

// The trace shows the two bytes that did arrive, "48,4,". Neither the record's 77 nor the read
// display changes, because the reply is incomplete.
TEST_F(EngineerCommandsShortReplyTest, AShortReplyLeavesTheRecordAndTheReadDisplaysAlone) {
    system.variables.find(52)->value = 77;
    system.engineer.cmdval_click(52);
    system.engineer.readcmd_click();
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_rx_dec)), "48,4,");
    EXPECT_EQ(system.variables.find(52)->value, 77);
    EXPECT_EQ(ui.values.count({varlistPanel, varlist::read_dec}), 0u);
}

}  // namespace
}  // namespace zarn::test
