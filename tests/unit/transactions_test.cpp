/*
 * Tests Transactions over the fake port of LinkFixture, checking the exact four-byte frames
 * written, their timing on the virtual clock and what reaches the variable records and the user
 * interface. A value frame opens and closes with 0x30 and carries 16 bits, high byte first. A read
 * frame opens and closes with 0x31 around the variable number, and a write frame is the same with
 * 0x80 added to the high byte. The fake answers each read frame from queued_replies first, then
 * from replies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "support/link_fixture.h"
#include "ui/panels.h"
#include "variables/control_binding.h"

namespace zarn::test {
namespace {

using Bytes = FakePort::Frame;

class TransactionsTest : public LinkFixture {
protected:
    // Frames written, four bytes each.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> out;
        // Bytes past the last full frame are dropped.
        Bytes all = port->written_bytes();
        for (size_t i = 0; i + 4 <= all.size(); i += 4)
            out.emplace_back(all.begin() + i, all.begin() + i + 4);
        return out;
    }
    static Bytes read_of(int n) {
        // For variable 40 the read frame is {0x31, 0x00, 0x28, 0x31}.
        return {0x31, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 0x31};
    }
    void answer(int n, int value) {
        // The reply to the read of n is a whole value frame.
        port->replies[read_of(n)] = {0x30, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value),
                                     0x30};
    }
    void answer_text(int n, const std::string& text) {
        // A text reply is given raw, with no frame marks.
        port->replies[read_of(n)] = Bytes(text.begin(), text.end());
    }
};

TEST_F(TransactionsTest, ANumericWriteIsAValueFrameThenAfterTwentyMillisecondsTheWriteFrame) {
    open_port();
    tx.send_command_data(40, 0x1234);
    // 40 is 0x28, and the write frame sets 0x80 in the high number byte.
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x30, 0x12, 0x34, 0x30}, {0x31, 0x80, 0x28, 0x31}}));
    // Byte 3 ends the value frame and byte 4 starts the write frame 20 ms later; the call returns
    // 10 ms after the last byte.
    EXPECT_NEAR(time_of_byte(4) - time_of_byte(3), 0.02, 1e-9);
    EXPECT_NEAR(clock.timer() - time_of_byte(7), 0.01, 1e-9);
}

TEST_F(TransactionsTest, ATextWriteIsOneValueFramePerCharacterThenOneWriteFrame) {
    open_port();
    // "AB" goes out as 0x41 and 0x42, each in its own value frame.
    tx.set_variable_string(3, "AB");
    EXPECT_EQ(frames(), (std::vector<Bytes>{
                            {0x30, 0x00, 0x41, 0x30}, {0x30, 0x00, 0x42, 0x30}, {0x31, 0x80, 0x03, 0x31}}));
    EXPECT_EQ(vars.find(3)->text, "AB");
    const auto& history = ui.lines[{varlistPanel, varlist::history}];
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0], "12:00:00PM SENT WRITE CMD:3\n");
    EXPECT_EQ(history[1], "12:00:00PM CMD:3\nSENT:AB\n");
}

TEST_F(TransactionsTest, NothingIsSentWithoutAnOpenPort) {
    // With no port open, writes send nothing and reads return 0; read_pump_setting also sets the
    // value to 0.
    tx.send_command_data(40, 1);
    tx.set_variable_string(3, "AB");
    int value = 7;
    EXPECT_EQ(tx.read_pump_setting(40, value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(tx.read_pump_version(), 0);
    EXPECT_EQ(port, nullptr);
    // The text record of 3 still takes the new text without a port.
    EXPECT_EQ(vars.find(3)->text, "AB");
}

TEST_F(TransactionsTest, ATextReplyKeepsItsCarriageReturnAndLineFeed) {
    open_port();
    answer_text(2, "V1.0\r\n");
    EXPECT_EQ(tx.read_pump_version(), 1);
    EXPECT_EQ(vars.find(2)->text, "V1.0\r\n");
    EXPECT_EQ(ui.text_of(ctrl(devPanel, dev::version)), "V1.0\r\n");
}

TEST_F(TransactionsTest, ANumericReadTakesBytesOneAndTwoOfAWholeReply) {
    open_port();
    answer(40, 0x0102);
    EXPECT_EQ(tx.read_pump_variable(40), 1);
    // 0x0102 is put together from bytes one and two of the reply, and the record is marked as read
    // from the controller.
    EXPECT_EQ(vars.find(40)->value, 0x0102);
    EXPECT_TRUE(vars.find(40)->from_controller);
    EXPECT_EQ(frames(), (std::vector<Bytes>{read_of(40)}));
}

// A reply that is not whole is asked for once more, after the line has been quiet for one
// read time-out; when the second is not whole either, the record keeps its value.
TEST_F(TransactionsTest, AReplyThatIsNotWholeIsNeverAValue) {
    struct Case {
        const char* what;
        Bytes reply;
    };
    const Case cases[] = {
        {"none", {}},
        {"one byte", {0x30}},
        {"three bytes", {0x30, 0x01, 0x2C}},
        {"opening mark wrong", {0x31, 0x01, 0x2C, 0x30}},
        {"closing mark wrong", {0x30, 0x01, 0x2C, 0x31}},
    };
    for (const Case& c : cases) {
        open_port();
        answer(40, 0x0102);
        // A good first read sets the value and from_controller, so the failed read can be seen to
        // keep the one and clear the other.
        ASSERT_EQ(tx.read_pump_variable(40), 1);
        if (c.reply.empty())
            port->replies.erase(read_of(40));
        else
            port->replies[read_of(40)] = c.reply;
        const long failures = tx.read_failures;
        const size_t written = port->written.size();
        EXPECT_EQ(tx.read_pump_variable(40), 0) << c.what;
        EXPECT_EQ(vars.find(40)->value, 0x0102) << c.what;
        EXPECT_FALSE(vars.find(40)->from_controller) << c.what;
        EXPECT_EQ(tx.read_failures, failures + 1) << c.what;
        // Two read frames, nothing else.
        ASSERT_EQ(port->written.size(), written + 8) << c.what;
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(port->written[written + i].byte, read_of(40)[i % 4]) << c.what;
        // The retry waits for a quiet read time-out (0.2 s) that ends at least 0.5 s after the
        // first request: the quiet read time-outs end at 0.21, 0.41 and 0.61 s.
        EXPECT_NEAR(time_of_byte(written + 4) - time_of_byte(written), 0.61, 1e-9) << c.what;
        int value = 99;
        // read_pump_setting reports the failure as -1 and sets the value to 0.
        EXPECT_EQ(tx.read_pump_setting(40, value), -1) << c.what;
        EXPECT_EQ(value, 0) << c.what;
    }
}

TEST_F(TransactionsTest, AReplyThatComesWholeOnTheRetryIsTheValue) {
    open_port();
    // The first request gets only two bytes from the queue; the retry falls back to the whole
    // reply in replies.
    port->queued_replies[read_of(40)].push_back({0x30, 0x01});
    answer(40, 2000);
    EXPECT_EQ(tx.read_pump_variable(40), 1);
    EXPECT_EQ(vars.find(40)->value, 2000);
    EXPECT_EQ(frames(), (std::vector<Bytes>{read_of(40), read_of(40)}));
    // A retry that succeeds does not count as a failure.
    EXPECT_EQ(tx.read_failures, 0);
}

TEST_F(TransactionsTest, ATextCountsOnlyWhenItEndsWithCarriageReturnAndOneMoreByte) {
    open_port();
    answer_text(2, "V1.0\r\n");
    ASSERT_EQ(tx.read_pump_variable(2), 1);
    // "V2." has no carriage return, so it is not whole: the record keeps "V1.0\r\n" and
    // last_var_string stays empty.
    answer_text(2, "V2.");
    EXPECT_EQ(tx.read_pump_variable(2), 0);
    EXPECT_EQ(vars.find(2)->text, "V1.0\r\n");
    EXPECT_EQ(tx.last_var_string, "");
    EXPECT_EQ(tx.read_pump_version(), 0);
}

TEST_F(TransactionsTest, ReadPumpSettingGivesTheValueOfAWholeReply) {
    open_port();
    answer(40, 300);
    int value = 99;
    EXPECT_EQ(tx.read_pump_setting(40, value), 300);
    EXPECT_EQ(value, 300);
    answer(40, 0);
    EXPECT_EQ(tx.read_pump_setting(40, value), 0);
    EXPECT_EQ(value, 0);
}

TEST_F(TransactionsTest, SlowCommandsWaitOneSecondMoreBeforeTheReplyIsRead) {
    open_port();
    answer(312, 5);
    const double start = clock.timer();
    int value = 0;
    // 312 is a slow command: one extra second before the reply is read, on top of the 0.01 s after
    // the read frame.
    tx.read_pump_setting(312, value);
    EXPECT_EQ(value, 5);
    EXPECT_GE(clock.timer() - start, 1.01 - 1e-9);
}

TEST_F(TransactionsTest, StoringSendsTheWriteFrameOfSeventyAloneAndShowsFifteenSecondsOfProgress) {
    open_port();
    // Storing clears this flag and applies the access rules once.
    tx.setttings_changed = 1;
    int rules_applied = 0;
    access.applied.subscribe([&] { ++rules_applied; });
    const double start = clock.timer();
    tx.save_to_novram();
    // 70 is 0x46; storing writes no value frame.
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x31, 0x80, 0x46, 0x31}}));
    // 0.01 s for the frame, then 149 progress steps of 0.1 s each.
    EXPECT_NEAR(clock.timer() - start, 0.01 + 149 * 0.1, 1e-6);
    EXPECT_EQ(tx.setttings_changed, 0);
    EXPECT_EQ(rules_applied, 1);
    EXPECT_EQ(ui.panel_texts.front(), "\nWriting settings to controller NOVRAM...");
    EXPECT_FALSE(ui.panel.visible);
}

TEST_F(TransactionsTest, AShortBulkReadReadsOnlyTheVariablesThatShapeTheDisplays) {
    open_port();
    answer_text(2, "V1.0\r\n");
    // The short read (argument 0) covers the version, 20, 21, 27 to 29 and 40, then reads the
    // version and 41 again; 41 answering 2050, the default written in
    // AnOutOfRangeDisplacementCommand..., leaves nothing to write.
    for (int n : {20, 21, 27, 28, 29, 40}) answer(n, 1);
    answer(41, 2050);
    EXPECT_EQ(tx.read_pump_variables(0), 1);
    std::vector<Bytes> reads;
    for (const Bytes& f : frames()) reads.push_back(f);
    std::vector<Bytes> expected;
    for (int n : {2, 20, 21, 27, 28, 29, 40, 2, 41}) expected.push_back(read_of(n));
    EXPECT_EQ(reads, expected);
    EXPECT_FALSE(ui.panel.visible);
}

TEST_F(TransactionsTest, AFullBulkReadReadsEveryListedVariableInNumberOrder) {
    open_port();
    answer_text(1, "\r\n");
    answer_text(2, "V1.0\r\n");
    answer_text(3, "B1\r\n");
    // The full read (argument 1) adds 1, 3, 41, 84 and 141 in number order, after a first version
    // read, and still ends with the version and 41.
    for (int n : {20, 21, 27, 28, 29, 40, 84}) answer(n, 1);
    answer(41, 2050);
    answer(141, 250);
    int refreshed = 0;
    display.table_refreshed.subscribe([&] { ++refreshed; });
    EXPECT_EQ(tx.read_pump_variables(1), 1);
    std::vector<Bytes> expected;
    for (int n : {2, 1, 2, 3, 20, 21, 27, 28, 29, 40, 41, 84, 141, 2, 41}) expected.push_back(read_of(n));
    EXPECT_EQ(frames(), expected);
    EXPECT_EQ(vars.find(141)->value, 250);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(ui.panel_texts.back(), "\nReading controller settings...Complete");
    EXPECT_EQ(messages.show_prog_warning, 0);
    const auto& history = ui.lines[{varlistPanel, varlist::history}];
    EXPECT_EQ(history.front(), "VAR 1=\r\n");
    EXPECT_EQ(history.back(), "VAR 141=250");
}

TEST_F(TransactionsTest, ABulkReadStopsWhenThePortGoesAway) {
    open_port();
    int refreshed = 0;
    display.table_refreshed.subscribe([&] { ++refreshed; });
    // hang_up makes the port go away; the read must end at once with -1, with no refresh, no panel
    // and no warning.
    port->hang_up = true;
    const double start = clock.timer();
    EXPECT_EQ(tx.read_pump_variables(1), -1);
    EXPECT_EQ(refreshed, 0);
    EXPECT_FALSE(ui.panel.visible);
    EXPECT_EQ(messages.show_prog_warning, 0);
    EXPECT_LT(clock.timer() - start, 0.2);
}

TEST_F(TransactionsTest, ABulkReadNamesTheSettingsThatDidNotComeWholeAndWritesNothing) {
    open_port();
    answer_text(1, "SN 1\r\n");
    answer_text(2, "V1.0\r\n");
    answer_text(3, "B1\r\n");
    for (int n : {20, 21, 27, 28, 29, 40}) answer(n, 1);
    answer(41, 2050);
    answer(141, 250);
    vars.find(84)->value = 7;
    // 84 is short on every try; the 0x06 frame is the link check, and answering it lets the read
    // go on.
    port->replies[read_of(84)] = {0x30, 0x00};  // always short
    port->replies[{0x06, 0x06, 0x06, 0x06}] = {0x06, 0x06, 0x06, 0x06};
    // The bulk read goes on past 84, reports kReadIncomplete and lists 84 in unread.
    EXPECT_EQ(tx.read_pump_variables(1), Transactions::kReadIncomplete);
    EXPECT_EQ(tx.unread, (std::vector<int>{84}));
    EXPECT_EQ(vars.find(84)->value, 7);
    EXPECT_FALSE(vars.find(84)->from_controller);
    EXPECT_EQ(vars.find(141)->value, 250);
    EXPECT_TRUE(vars.find(141)->from_controller);
    EXPECT_EQ(ui.log.back(),
              "message: COMMUNICATION ERROR | These settings could not be read from the controller:\n"
              "84 Data select\n"
              "They keep the values shown before; nothing was decided or written from them.");
    EXPECT_FALSE(ui.panel.visible);
    // Reads and the link check after the failed setting (an ACK, answered at once); no value or
    // write frame.
    for (const Bytes& f : frames()) EXPECT_TRUE((f[0] == 0x31 && f[1] < 0x80) || f[0] == 0x06);
    const auto& history = ui.lines[{varlistPanel, varlist::history}];
    EXPECT_NE(std::find(history.begin(), history.end(), "VAR 84 NOT READ"), history.end());
}

TEST_F(TransactionsTest, ABulkReadFromAControllerThatFellSilentStopsAsALostLink) {
    open_port();
    // With no reply at all, the unanswered link checks end the read as kLinkLost, and the message
    // names the first setting that failed.
    port->replies.clear();
    int refreshed = 0;
    display.table_refreshed.subscribe([&] { ++refreshed; });
    EXPECT_EQ(tx.read_pump_variables(1), Transactions::kLinkLost);
    // The version (asked twice), the first setting (asked twice), then two link checks.
    const Bytes ack = {0x06, 0x06, 0x06, 0x06};
    EXPECT_EQ(frames(), (std::vector<Bytes>{read_of(2), read_of(2), read_of(1), read_of(1), ack, ack}));
    EXPECT_EQ(ui.log.back(),
              "message: COMMUNICATION LOST | The controller stopped answering while its settings "
              "were read, at\n1 Controller serial number\nNo setting from there on was read.");
    EXPECT_EQ(refreshed, 0);
    EXPECT_FALSE(ui.panel.visible);
    EXPECT_EQ(messages.show_prog_warning, 0);
}

TEST_F(TransactionsTest, TheDisplacementCommandDefaultIsWrittenOnlyFromTwoWholeReadings) {
    struct Case {
        const char* what;
        std::deque<Bytes> replies;  // to the two reads of 41
        bool over_center_read;
    };
    const Bytes short_reply = {0x30, 0x00};
    const Bytes fifty = {0x30, 0x00, 0x32, 0x30};
    // In each case the default may not be written: either one of the two reads of 41 is not whole,
    // or the direction in 27 was not read from the controller.
    const Case cases[] = {
        {"first read failed", {short_reply, short_reply, fifty, fifty}, true},
        {"second read failed", {fifty, short_reply, short_reply}, true},
        {"direction not read", {fifty, fifty}, false},
    };
    for (const Case& c : cases) {
        open_port();
        // 41 holds 3000 before the reads, and 27 is 1 with from_controller set as the case says.
        vars.find(41)->value = 3000;
        vars.find(27)->value = 1;
        vars.find(27)->from_controller = c.over_center_read;
        port->queued_replies[read_of(41)] = c.replies;
        tx.get_var41_value();
        // Only read frames of 41 may appear, so any value or write frame fails the check.
        for (const Bytes& f : frames()) EXPECT_EQ(f, read_of(41)) << c.what;
    }
}

TEST_F(TransactionsTest, AnOutOfRangeDisplacementCommandIsReadTwiceThenSetToItsDefault) {
    open_port();
    vars.find(27)->value = 1;
    vars.find(27)->from_controller = true;
    // 50 is out of range: after two whole reads the default 2050 (0x0802) is written to 41 (0x29).
    answer(41, 50);
    tx.get_var41_value();
    EXPECT_EQ(frames(), (std::vector<Bytes>{
                            read_of(41), read_of(41), {0x30, 0x08, 0x02, 0x30}, {0x31, 0x80, 0x29, 0x31}}));
    EXPECT_EQ(vars.find(41)->value, 2050);
    // The slider shows the read value against 2050 in steps of 19.5: (50 - 2050) / 19.5, about
    // -102.6.
    EXPECT_NEAR((ui.values[{devPanel, dev::command_slider}]), (50 - 2050) / 19.5, 1e-9);
}

TEST_F(TransactionsTest, SettingAVariableRefreshesItsControlsAndSendsItOnlyWithAPort) {
    std::vector<int> refreshed;
    display.variable_refreshed.subscribe([&](int n) { refreshed.push_back(n); });
    // Without a port only the record and the refresh signal change.
    tx.set_variable_int(40, 3);
    EXPECT_EQ(vars.find(40)->value, 3);
    EXPECT_EQ(port, nullptr);
    open_port();
    tx.set_variable_int(40, 4);
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x30, 0x00, 0x04, 0x30}, {0x31, 0x80, 0x28, 0x31}}));
    // The refresh signal fires on each set, with or without a port.
    EXPECT_EQ(refreshed, (std::vector<int>{40, 40}));
}

// A write of a setting the binding table gives a read-back: after the write the read-back
// delay, then the read frame, and the value read is shown in the read-back control.
TEST_F(TransactionsTest, AWriteWithAReadBackControlReadsTheSettingBackAfterTheDelayAndShowsIt) {
    const ControlRef shown{devPanel, dev::kFirstReadback};
    // The binding makes shown the read-back control of 141.
    apply_control_bindings(
        vars, {ControlBinding{.number = 141, .slot = ControlBinding::readback, .control = shown}});
    ASSERT_EQ(vars.find(141)->readback_control, shown);
    open_port();
    link.settings.readback_delay = 0.3;
    // The controller holds the command otherwise than it was sent.
    answer(141, 150);
    tx.set_variable_int_xctrl(141, 200, ControlRef{});
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x30, 0x00, 200, 0x30}, {0x31, 0x80, 141, 0x31}, read_of(141)}));
    // From the write frame's last byte: its own 0.01 s, then the read-back delay.
    EXPECT_NEAR(time_of_byte(8) - time_of_byte(7), 0.01 + 0.3, 1e-9);
    EXPECT_EQ((ui.values[{shown.panel, shown.control}]), 150);
    // The record keeps what was written; the read-back is only shown.
    EXPECT_EQ(vars.find(141)->value, 200);
}

TEST_F(TransactionsTest, AReadBackOfZeroOrWithoutAWholeReplyIsNotShown) {
    const ControlRef shown{devPanel, dev::kFirstReadback};
    apply_control_bindings(
        vars, {ControlBinding{.number = 141, .slot = ControlBinding::readback, .control = shown}});
    open_port();
    answer(141, 120);
    // 120 is read back and shown.
    tx.set_variable_int_xctrl(141, 120, ControlRef{});
    ASSERT_EQ((ui.values[{shown.panel, shown.control}]), 120);
    answer(141, 0);
    // A read-back of 0 leaves the control as it was.
    tx.set_variable_int_xctrl(141, 0, ControlRef{});
    EXPECT_EQ((ui.values[{shown.panel, shown.control}]), 120);
    // With no reply the read-back fails and the control keeps 120.
    port->replies.erase(read_of(141));
    tx.set_variable_int_xctrl(141, 130, ControlRef{});
    EXPECT_EQ((ui.values[{shown.panel, shown.control}]), 120);
}

TEST_F(TransactionsTest, AWriteWithoutAReadBackControlReadsNothingBack) {
    open_port();
    answer(141, 150);
    tx.set_variable_int_xctrl(141, 200, ControlRef{});
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x30, 0x00, 200, 0x30}, {0x31, 0x80, 141, 0x31}}));
}

TEST_F(TransactionsTest, OnlyPlainVariablesWithAMainControlAreReadAgain) {
    open_port();
    // 21 has a plain main control; 41's is scaled, so only 21 is read again.
    vars.find(21)->main_control = {toolPanel, 40};
    vars.find(41)->main_control = {toolPanel, 41};  // scaled: not re-read
    answer(21, 100);
    tx.update_panel_variables();
    EXPECT_EQ(frames(), (std::vector<Bytes>{read_of(21)}));
    EXPECT_EQ(vars.find(21)->value, 100);
    EXPECT_EQ(ui.panel_texts.back(), "\nUpdating controls");
}

}  // namespace
}  // namespace zarn::test
