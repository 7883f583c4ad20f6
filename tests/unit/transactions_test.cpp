#include <gtest/gtest.h>

#include "support/link_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

using Bytes = FakePort::Frame;

class TransactionsTest : public LinkFixture {
protected:
    // Frames written, four bytes each.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> out;
        Bytes all = port->written_bytes();
        for (size_t i = 0; i + 4 <= all.size(); i += 4)
            out.emplace_back(all.begin() + i, all.begin() + i + 4);
        return out;
    }
    static Bytes read_of(int n) {
        return {0x31, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 0x31};
    }
    void answer(int n, int value) {
        port->replies[read_of(n)] = {0x30, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value),
                                     0x30};
    }
    void answer_text(int n, const std::string& text) {
        port->replies[read_of(n)] = Bytes(text.begin(), text.end());
    }
};

TEST_F(TransactionsTest, ANumericWriteIsAValueFrameThenAfterTwentyMillisecondsTheWriteFrame) {
    open_port();
    tx.send_command_data(40, 0x1234);
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x30, 0x12, 0x34, 0x30}, {0x31, 0x80, 0x28, 0x31}}));
    EXPECT_NEAR(time_of_byte(4) - time_of_byte(3), 0.02, 1e-9);
    EXPECT_NEAR(clock.timer() - time_of_byte(7), 0.01, 1e-9);
}

TEST_F(TransactionsTest, ATextWriteIsOneValueFramePerCharacterThenOneWriteFrame) {
    open_port();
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
    tx.send_command_data(40, 1);
    tx.set_variable_string(3, "AB");
    int value = 7;
    EXPECT_EQ(tx.read_pump_setting(40, value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(tx.read_pump_version(), 0);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(vars.find(3)->text, "AB");
}

TEST_F(TransactionsTest, ATextReplyKeepsItsCarriageReturnAndLineFeed) {
    open_port();
    answer_text(2, "V1.0\r\n");
    EXPECT_EQ(tx.read_pump_version(), 1);
    EXPECT_EQ(vars.find(2)->text, "V1.0\r\n");
    EXPECT_EQ(ui.text_of(ctrl(devPanel, dev::version)), "V1.0\r\n");
}

TEST_F(TransactionsTest, ANumericReadTakesBytesOneAndTwoAndAShortReplyYieldsZero) {
    open_port();
    answer(40, 0x0102);
    EXPECT_EQ(tx.read_pump_variable(40), 4);
    EXPECT_EQ(vars.find(40)->value, 0x0102);
    port->replies[read_of(40)] = {0x30, 0x01, 0x02};
    EXPECT_EQ(tx.read_pump_variable(40), 3);
    EXPECT_EQ(vars.find(40)->value, 0);
}

TEST_F(TransactionsTest, ReadPumpSettingReturnsMinusOneOnlyWhenNoByteCame) {
    struct Case {
        Bytes reply;
        int result;
        int value;
    };
    const Case cases[] = {
        {{0x30, 0x01, 0x2C, 0x30}, 300, 300},
        {{0x30, 0x01, 0x2C}, 300, 300},
        {{0x30, 0x01}, 256, 256},
        {{0x30}, 0, 0},
        {{}, -1, 0},
    };
    open_port();
    for (const Case& c : cases) {
        if (c.reply.empty())
            port->replies.erase(read_of(40));
        else
            port->replies[read_of(40)] = c.reply;
        int value = 99;
        EXPECT_EQ(tx.read_pump_setting(40, value), c.result) << c.reply.size();
        EXPECT_EQ(value, c.value) << c.reply.size();
    }
}

TEST_F(TransactionsTest, SlowCommandsWaitOneSecondMoreBeforeTheReplyIsRead) {
    open_port();
    answer(312, 5);
    const double start = clock.timer();
    int value = 0;
    tx.read_pump_setting(312, value);
    EXPECT_EQ(value, 5);
    EXPECT_GE(clock.timer() - start, 1.01 - 1e-9);
}

TEST_F(TransactionsTest, StoringSendsTheWriteFrameOfSeventyAloneAndShowsFifteenSecondsOfProgress) {
    open_port();
    tx.setttings_changed = 1;
    int rules_applied = 0;
    tx.apply_access_rules = [&] { ++rules_applied; };
    const double start = clock.timer();
    tx.save_to_novram();
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x31, 0x80, 0x46, 0x31}}));
    EXPECT_NEAR(clock.timer() - start, 0.01 + 149 * 0.1, 1e-6);
    EXPECT_EQ(tx.setttings_changed, 0);
    EXPECT_EQ(rules_applied, 1);
    EXPECT_EQ(ui.panel_texts.front(), "\nWriting settings to controller NOVRAM...");
    EXPECT_FALSE(ui.panel.visible);
}

TEST_F(TransactionsTest, AShortBulkReadReadsOnlyTheVariablesThatShapeTheDisplays) {
    open_port();
    answer_text(2, "V1.0\r\n");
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
    answer_text(2, "V1.0\r\n");
    answer(41, 2050);
    answer(141, 250);
    int refreshed = 0;
    tx.after_settings_read = [&] { ++refreshed; };
    EXPECT_EQ(tx.read_pump_variables(1), 1);
    std::vector<Bytes> expected;
    for (int n : {2, 1, 2, 3, 20, 21, 27, 28, 29, 40, 41, 84, 141, 2, 41}) expected.push_back(read_of(n));
    EXPECT_EQ(frames(), expected);
    EXPECT_EQ(vars.find(141)->value, 250);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(ui.panel_texts.back(), "\nReading controller settings...Complete");
    EXPECT_EQ(messages.show_prog_warning, 0);
    const auto& history = ui.lines[{varlistPanel, varlist::history}];
    EXPECT_EQ(history.front(), "VAR 1=");
    EXPECT_EQ(history.back(), "VAR 141=250");
}

TEST_F(TransactionsTest, ABulkReadStopsWhenThePortGoesAway) {
    open_port();
    int refreshed = 0;
    tx.after_settings_read = [&] { ++refreshed; };
    port->hang_up = true;
    const double start = clock.timer();
    EXPECT_EQ(tx.read_pump_variables(1), -1);
    EXPECT_EQ(refreshed, 0);
    EXPECT_FALSE(ui.panel.visible);
    EXPECT_EQ(messages.show_prog_warning, 0);
    EXPECT_LT(clock.timer() - start, 0.2);
}

TEST_F(TransactionsTest, AnOutOfRangeDisplacementCommandIsReadTwiceThenSetToItsDefault) {
    open_port();
    vars.find(27)->value = 1;
    answer(41, 50);
    tx.get_var41_value();
    EXPECT_EQ(frames(), (std::vector<Bytes>{
                            read_of(41), read_of(41), {0x30, 0x08, 0x02, 0x30}, {0x31, 0x80, 0x29, 0x31}}));
    EXPECT_EQ(vars.find(41)->value, 2050);
    EXPECT_NEAR((ui.values[{devPanel, dev::command_slider}]), (50 - 2050) / 19.5, 1e-9);
}

TEST_F(TransactionsTest, SettingAVariableRefreshesItsControlsAndSendsItOnlyWithAPort) {
    std::vector<int> refreshed;
    tx.update_variable_controls = [&](int n, ControlRef) { refreshed.push_back(n); };
    tx.set_variable_int(40, 3);
    EXPECT_EQ(vars.find(40)->value, 3);
    EXPECT_EQ(port, nullptr);
    open_port();
    tx.set_variable_int(40, 4);
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0x30, 0x00, 0x04, 0x30}, {0x31, 0x80, 0x28, 0x31}}));
    EXPECT_EQ(refreshed, (std::vector<int>{40, 40}));
}

TEST_F(TransactionsTest, OnlyPlainVariablesWithAMainControlAreReadAgain) {
    open_port();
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
