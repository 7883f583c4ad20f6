#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "link/serial_link.h"
#include "runtime/loopback_port.h"
#include "support/scripted_ui.h"

// The data block read against a line whose bytes arrive at set times: a block is whole only when
// the line stays quiet for two byte times after its last expected byte.
namespace zarn::test {
namespace {

// The far end of the line: bytes that arrive at the times they are given.
class TimedLine : public LoopbackPeer {
public:
    std::deque<TimedByte> bytes;

    void host_opened(const PortSettings&, double) override {}
    void host_closed(double) override {}
    void host_wrote(std::uint8_t, double) override {}
    std::optional<TimedByte> next_reply() const override {
        if (bytes.empty()) return std::nullopt;
        return bytes.front();
    }
    void take_reply() override { bytes.pop_front(); }
    bool hung_up() const override { return false; }
};

class BlockReadQuietTest : public ::testing::Test {
protected:
    BlockReadQuietTest()
        : link(ui, clock, ports,
               [this](const std::string&) { return std::make_unique<LoopbackPort>(line, clock); }) {
        ports.set(1, "line");
    }

    void open(int baud) {
        ASSERT_EQ(link.open_com_config(1, baud), 0);
        link.comport = 1;
        link.set_com_time(0.2);
    }
    // `count` bytes 1, 2, 3 ..., the first 1 ms from now and each `gap` seconds after the one before.
    void send(int count, double gap) {
        double at = clock.timer() + 0.001;
        for (int i = 0; i < count; ++i, at += gap)
            line.bytes.push_back({static_cast<std::uint8_t>(i + 1), at});
    }

    VirtualClock clock;
    ScriptedUi ui;
    PortMap ports;
    TimedLine line;
    SerialLink link;
};

TEST_F(BlockReadQuietTest, AByteWithinTwoByteTimesOfTheBlockMakesItALongerBlock) {
    // Two bytes of 10 bits take 0.521 ms at 38400 baud and 2.083 ms at 9600.
    struct Case {
        int baud;
        double gap;  // from the fourth byte to a fifth
        int received;
    };
    const Case cases[] = {
        {38400, 0.00026, 5},  // the next byte of a longer block, straight after
        {38400, 0.00050, 5}, {38400, 0.00054, 4}, {9600, 0.00200, 5}, {9600, 0.00220, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.baud << " baud, gap " << c.gap);
        open(c.baud);
        line.bytes.clear();
        send(4, 0.001);
        line.bytes.push_back({5, line.bytes.back().at + c.gap});
        std::vector<int> buffer(6, -1);
        EXPECT_EQ(link.comreadbytes_data(4, buffer), c.received);
        const std::vector<int> copied =
            c.received == 4 ? std::vector<int>{1, 2, 3, 4, -1, -1} : std::vector<int>{-1, -1, -1, -1, -1, -1};
        EXPECT_EQ(buffer, copied);
    }
}

TEST_F(BlockReadQuietTest, ALongerBlockIsCountedToItsEndOrTo3000Bytes) {
    struct Case {
        int sent;
        int received;
    };
    const Case cases[] = {{40, 40}, {3100, 3000}};
    open(38400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        line.bytes.clear();
        send(c.sent, 0.00026);
        std::vector<int> buffer(34, -1);
        EXPECT_EQ(link.comreadbytes_data(34, buffer), c.received);
        EXPECT_EQ(buffer[0], -1);
    }
    // The port has its own read time-out back: a read that gets nothing waits all of it.
    line.bytes.clear();
    IntBuffer reply;
    const double start = clock.timer();
    EXPECT_EQ(link.comread(4, reply), 0);
    EXPECT_NEAR(clock.timer() - start, 0.2, 1e-9);
}

}  // namespace
}  // namespace zarn::test
