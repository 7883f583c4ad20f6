/*
 * Exercises the serial link over the fixture's fake port: frames written with comwritebuf, reads
 * with comread and comreadbytes_data, the acknowledgement exchange, and the byte-and-hex text
 * helpers with the frame builders. The fixture's fake clock lets delays and time-outs be measured
 * exactly. ScriptedUi answers stand for the user in the per-byte and per-step confirmations, and
 * leftover answers fail a test, so the script length equals the number of questions asked.
 */
#include <gtest/gtest.h>

#include "link/byte_text.h"
#include "support/link_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

using Bytes = FakePort::Frame;

class SerialLinkTest : public LinkFixture {};

TEST_F(SerialLinkTest, AnEmptyBufferSendsNothingButFlushesBothQueues) {
    open_port();
    IntBuffer empty;
    // -1 ends a frame, so a buffer filled with it holds an empty frame.
    empty.fill(-1);
    link.comwritebuf(empty);
    EXPECT_TRUE(port->written.empty());
    EXPECT_EQ(port->input_flushes, 1);
    EXPECT_EQ(port->output_flushes, 1);
}

TEST_F(SerialLinkTest, FramesAreSentByteByByteAndTracedInDecimalAndHex) {
    open_port();
    // read_frame(84) carries 84, that is 0x54, as its third byte; each byte is traced once in
    // decimal and once in two-digit hex.
    link.comwritebuf(read_frame(84));
    EXPECT_EQ(port->written_bytes(), (Bytes{0x31, 0x00, 0x54, 0x31}));
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_dec)), "49,0,84,49");
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_hex)), "31,00,54,31");
}

TEST_F(SerialLinkTest, TheByteDelayFollowsEveryByte) {
    open_port();
    link.settings.byte_delay = 0.005;
    link.comwritebuf(ack_frame());
    ASSERT_EQ(port->written.size(), 4u);
    // Compares the fake-clock times of consecutive bytes, so each gap must equal the byte delay.
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(time_of_byte(i) - time_of_byte(i - 1), 0.005, 1e-9);
}

TEST_F(SerialLinkTest, RefusingToConfirmAByteStopsTheFrame) {
    open_port();
    link.settings.confirm_each_byte = true;
    // The first byte is confirmed and the second refused, so one byte goes out; the question
    // counts bytes from one.
    ui.answers = {1, 0};
    link.comwritebuf(read_frame(84));
    EXPECT_EQ(port->written_bytes(), (Bytes{0x31}));
    EXPECT_TRUE(ui.logged("byte #2 = 0\nClick YES to send, NO to stop send"));
    // The trace shows the byte that went out, not the ones refused.
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_dec)), "49");
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_hex)), "31");
}

TEST_F(SerialLinkTest, AFrameRefusedAtItsFirstByteLeavesTheTraceEmpty) {
    open_port();
    link.comwritebuf(read_frame(84));
    ASSERT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_dec)), "49,0,84,49");
    link.settings.confirm_each_byte = true;
    // Refused at its first byte, nothing more is written and the trace of the previous frame is
    // cleared rather than kept.
    ui.answers = {0};
    link.comwritebuf(read_frame(85));
    EXPECT_EQ(port->written_bytes(), (Bytes{0x31, 0x00, 0x54, 0x31}));
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_dec)), "");
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_hex)), "");
}

TEST_F(SerialLinkTest, AFrameToAPortThatWentAwayIsNotTraced) {
    open_port();
    link.settings.byte_delay = 0.001;
    link.comwritebuf(read_frame(84));
    ASSERT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_dec)), "49,0,84,49");
    // With the port gone, the trace is cleared instead of showing the unsent frame.
    port->hang_up = true;
    link.comwritebuf(read_frame(85));
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_dec)), "");
}

TEST_F(SerialLinkTest, WithoutAPortNothingIsTraced) {
    link.comwritebuf(read_frame(84));
    EXPECT_EQ(ui.text_of(ctrl(varlistPanel, varlist::trace_tx_dec)), "");
}

TEST_F(SerialLinkTest, ACountedReadReturnsWhatCameWithinOneTimeOut) {
    open_port();
    port->push_input({7, 8, 9});
    IntBuffer buffer;
    const double start = clock.timer();
    // A count of 4 with only 3 bytes waiting waits the full 0.2 s time-out and returns what came;
    // a 0 follows the data, and the rest of the buffer keeps its initial -1.
    EXPECT_EQ(link.comread(4, buffer), 3);
    EXPECT_NEAR(clock.timer() - start, 0.2, 1e-9);
    EXPECT_EQ((std::vector<int>(buffer.begin(), buffer.begin() + 6)), (std::vector<int>{7, 8, 9, 0, -1, -1}));
    EXPECT_EQ(buffer[998], -1);
}

TEST_F(SerialLinkTest, ALineReadEndsOneByteAfterCarriageReturn) {
    struct Case {
        Bytes input;
        int expected;
        double waited;
    };
    // A count of 0 reads a line: with a byte after the carriage return it ends at once, taking
    // that byte too; otherwise it waits out the 0.2 s time-out.
    const Case cases[] = {
        {{'A', 'B', '\r', '\n', 'X'}, 4, 0.0},
        {{'A', 'B', '\r'}, 3, 0.2},
        {{'A', 'B'}, 2, 0.2},
    };
    open_port();
    for (const Case& c : cases) {
        port->flush_input();
        port->push_input(c.input);
        IntBuffer buffer;
        const double start = clock.timer();
        EXPECT_EQ(link.comread(0, buffer), c.expected);
        EXPECT_NEAR(clock.timer() - start, c.waited, 1e-9);
    }
}

TEST_F(SerialLinkTest, ALineReadWithoutCarriageReturnStopsAt999Bytes) {
    open_port();
    // 1500 bytes with no carriage return: the read stops at 999 and writes a 0 at index 999.
    port->push_input(Bytes(1500, 'x'));
    IntBuffer buffer;
    EXPECT_EQ(link.comread(0, buffer), 999);
    EXPECT_EQ(buffer[998], 'x');
    EXPECT_EQ(buffer[999], 0);
}

TEST_F(SerialLinkTest, TheReadStepAsksBeforeEachFurtherByte) {
    open_port();
    link.settings.read_step = 2;
    port->push_input({1, 2, 3, 4});
    // With read_step set, the user is asked whether to go on, and the yes then no answers end the
    // read at two bytes. The 0.02 s elapsed is far under the 0.2 s time-out, so the refusal ended
    // the read.
    ui.answers = {1, 0};
    IntBuffer buffer;
    const double start = clock.timer();
    EXPECT_EQ(link.comread(4, buffer), 2);
    EXPECT_NEAR(clock.timer() - start, 0.02, 1e-9);
    EXPECT_TRUE(ui.logged("READING DATA | read 2 bytes\nCurrent byte:hex=2 dec=2 char='\x02'\nContinue?"));
}

TEST_F(SerialLinkTest, AnAckNeedsFourAckBytes) {
    // The reply script is set before the port opens; later steps change it through port->replies.
    replies[{6, 6, 6, 6}] = {6, 6, 6, 6};
    open_port();
    // Four 6 bytes back mean success (1) and set the status text.
    EXPECT_EQ(link.send_ack(), 1);
    EXPECT_EQ(ui.text_of(ctrl(comtoolPanel, comtool::status_text)), "ACK Recieved");

    // One reply byte differs, so the ack fails.
    port->replies[{6, 6, 6, 6}] = {6, 6, 6, 0x15};
    EXPECT_EQ(link.send_ack(), 0);
    EXPECT_EQ(ui.text_of(ctrl(comtoolPanel, comtool::status_text)), "ACK ERROR!");

    port->replies.clear();
    // With no reply at all the ack also fails.
    EXPECT_EQ(link.send_ack(), 0);
}

TEST_F(SerialLinkTest, ABlockReadCopiesOnlyABlockOfExactlyTheExpectedSize) {
    struct Case {
        Bytes input;
        int received;
        std::vector<int> buffer;
    };
    const Case cases[] = {
        {{200, 2, 3, 4}, 4, {200, 2, 3, 4, -5}},
        // Two bytes more are a longer block: counted, never used.
        {{200, 2, 3, 4, 5, 6}, 6, {-5, -5, -5, -5, -5}},
        {{1, 2}, 2, {-5, -5, -5, -5, -5}},
    };
    open_port();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        // Pre-filled with -5 so that any slot the read did not touch shows.
        std::vector<int> buffer(8, -5);
        const int flushes = port->input_flushes;
        port->push_input(c.input);
        // Only a block of exactly the expected 4 bytes is copied. The count received is returned
        // either way, and the input queue is flushed once per call.
        EXPECT_EQ(link.comreadbytes_data(4, buffer), c.received);
        EXPECT_EQ(std::vector<int>(buffer.begin(), buffer.begin() + 5), c.buffer);
        EXPECT_EQ(port->input_flushes, flushes + 1);
    }
}

TEST_F(SerialLinkTest, AHungUpPortEndsAReadAtOnce) {
    open_port();
    port->hang_up = true;
    IntBuffer buffer;
    const double start = clock.timer();
    // A gone port returns 0 without advancing the clock and is reported by port_gone.
    EXPECT_EQ(link.comread(4, buffer), 0);
    EXPECT_EQ(clock.timer(), start);
    EXPECT_TRUE(link.port_gone());
}

TEST(ByteText, TwoByteEncodingAndHexTexts) {
    struct Case {
        int value, hi, lo;
    };
    for (Case c : {Case{300, 0x01, 0x2C}, Case{0, 0, 0}, Case{0x1234, 0x12, 0x34}, Case{65535, 0xFF, 0xFF},
                   Case{0x12345, 0x12, 0x34}}) {
        int hi = -1, lo = -1;
        // dechilo_int gives the high and low bytes of the low 16 bits: 300 gives 0x01 and 0x2C,
        // and 0x12345 loses its top digit to give 0x12 and 0x34.
        dechilo_int(c.value, hi, lo);
        EXPECT_EQ(hi, c.hi) << c.value;
        EXPECT_EQ(lo, c.lo) << c.value;
        if (c.value <= 65535) {
            // dectodec rebuilds the value from the two bytes, so the round trip holds only up to
            // 65535.
            EXPECT_EQ(dectodec(hi, lo), c.value);
        }
    }
    EXPECT_EQ(dectohex2(5), "05");
    // dectohex2 pads to two digits but does not cut longer values; dectohex4 pads to four.
    EXPECT_EQ(dectohex2(300), "12C");
    EXPECT_EQ(dectohex4(255), "00FF");
    std::string text = "1a2z";
    // hextodec upper-cases its argument in place, and here the Z counts as 0, giving 0x1A20.
    EXPECT_EQ(hextodec(text), 0x1A20);
    EXPECT_EQ(text, "1A2Z");
    EXPECT_TRUE(ishex(""));
    EXPECT_FALSE(ishex("ab"));
    EXPECT_TRUE(isaddr("00FF"));
    // isaddr accepts exactly four hex digits.
    EXPECT_FALSE(isaddr("0FF"));
    // Only the low byte, 0xA5, is written out in binary.
    EXPECT_EQ(dec_to_bin_string(0x1A5), "10100101");
}

TEST(Frames, ReadAndWriteFramesOfCommand84) {
    IntBuffer read = read_frame(84), write = write_frame(84);
    // A write frame differs from a read frame only by the 0x80 bit on its second byte.
    EXPECT_EQ((std::vector<int>(read.begin(), read.begin() + 5)),
              (std::vector<int>{0x31, 0x00, 0x54, 0x31, -1}));
    EXPECT_EQ((std::vector<int>(write.begin(), write.begin() + 5)),
              (std::vector<int>{0x31, 0x80, 0x54, 0x31, -1}));
}

}  // namespace
}  // namespace zarn::test
