// The simulator's line faults (SimFaults): what each does to a reply, and which replies count.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sim/simulator.h"
#include "unit/simulator_port_fixture.h"

namespace zarn::test {
namespace {

using sim::SimFaults;
using Bytes = std::vector<std::uint8_t>;

// Five variables; 11 is text, so its read comes back as characters ending in CR LF.
constexpr const char* kDefinitions =
    "1,Controller serial number,serial,3,5,0,16,0,0,0,0\r\n"
    "2,Controller software version,version,3,0,0,40,0,0,0,0\r\n"
    "11,Controller name,controller_name,3,1,0,32,0,0,1,0\r\n"
    "21,Pump size,pump_size,2,0,0,500,75,0,0,0\r\n"
    "40,Command source,cmd_source,2,0,0,16,3,0,1,0\r\n";

constexpr const char* kFactoryDefaults =
    ":File Description:\r\n"
    "11=PUMP\r\n"
    "21=90\r\n";

// The kind byte, then the number high byte and low byte, then the kind byte again. For example,
// frame(0x31, 21) is {0x31, 0x00, 0x15, 0x31}.
Bytes frame(std::uint8_t kind, int number) {
    return {kind, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF), kind};
}
Bytes read_frame(int number) { return frame(0x31, number); }
// Writes set bit 15: 40 becomes 0x8028.
Bytes write_frame(int number) { return frame(0x31, number | 0x8000); }
Bytes value_frame(int value) { return frame(0x30, value); }
const Bytes kAck = {6, 6, 6, 6};
const Bytes kPumpSize = {0x30, 0x00, 0x5A, 0x30};  // read of 21: 90
const Bytes kName = {'P', 'U', 'M', 'P', '\r', '\n'};

// Applies the XOR mask to every byte; the tests expect mask 0x01 unless garble_mask is set.
Bytes garbled(Bytes bytes, std::uint8_t mask) {
    for (std::uint8_t& b : bytes) b ^= mask;
    return bytes;
}
// count must not exceed bytes.size().
Bytes first(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

class SimulatorFaultsTest : public SimulatorPortFixture {
protected:
    // The 0.2 s is the read time-out that exchange() and receive() wait before giving up.
    SimulatorFaultsTest() : SimulatorPortFixture(kDefinitions, kFactoryDefaults, 0.2) {}
};

// One reply is cut to short_bytes. The default keeps 2 bytes, and a negative value keeps none. A
// reply no longer than K goes whole and does not count as cut.
TEST_F(SimulatorFaultsTest, AShortReplyHasExactlyItsFirstKBytes) {
    struct Case {
        const char* what;
        int short_bytes;
        Bytes frame;
        Bytes reply;
        int cut;
    } cases[] = {
        {"default, numeric read", -100, read_frame(21), first(kPumpSize, 2), 1},
        {"none of a numeric read", 0, read_frame(21), {}, 1},
        {"one byte of an ack", 1, kAck, {6}, 1},
        {"three bytes of a numeric read", 3, read_frame(21), first(kPumpSize, 3), 1},
        {"a text without its CR LF", 4, read_frame(11), first(kName, 4), 1},
        {"a text without its LF", 5, read_frame(11), first(kName, 5), 1},
        {"no longer than K goes whole", 4, kAck, kAck, 0},
        {"longer than the reply goes whole", 50, read_frame(11), kName, 0},
        {"negative counts as none", -1, kAck, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        simulator->faults.short_next = 1;
        // -100 marks the cases that keep the simulator's own short_bytes.
        if (c.short_bytes != -100) simulator->faults.short_bytes = c.short_bytes;
        EXPECT_EQ(exchange(c.frame), c.reply);
        // short_next is used up even in the cases where the reply went whole.
        EXPECT_EQ(simulator->faults.short_next, 0);
        EXPECT_EQ(simulator->counters().replies_cut, c.cut);
        // The next reply goes whole, and nothing of the cut one comes late.
        EXPECT_EQ(exchange(kAck), kAck);
    }
}

// Each case sends the same ten frames, seven of which have a reply, and says what comes back.
TEST_F(SimulatorFaultsTest, EveryNthCountsOnlyFramesWithAReplyAndEveryOneOfThem) {
    // The value frame, the write frame and the read of 500 draw no reply, so only seven of the ten
    // frames count toward every-N.
    const std::vector<Bytes> frames = {
        kAck, read_frame(21), value_frame(5), write_frame(40), kAck, read_frame(500), read_frame(11),
        kAck, read_frame(21), kAck,
    };
    // Replies 1 to 6, to the frames above that have one.
    const Bytes r1 = kAck, r2 = kPumpSize, r3 = kAck, r4 = kName, r5 = kAck, r6 = kPumpSize, r7 = kAck;
    struct Case {
        const char* what;
        std::function<void(SimFaults&)> set;
        std::vector<Bytes> replies;
        int dropped, garbled, cut;
    } cases[] = {
        {"no fault", [](SimFaults&) {}, {r1, r2, {}, {}, r3, {}, r4, r5, r6, r7}, 0, 0, 0},
        {"garble every third",
         [](SimFaults& f) { f.garble_every = 3; },
         {r1, r2, {}, {}, garbled(r3, 0x01), {}, r4, r5, garbled(r6, 0x01), r7},
         0,
         2,
         0},
        {"garble every second with a mask",
         [](SimFaults& f) {
             f.garble_every = 2;
             f.garble_mask = 0x80;
         },
         {r1, garbled(r2, 0x80), {}, {}, r3, {}, garbled(r4, 0x80), r5, garbled(r6, 0x80), r7},
         0,
         3,
         0},
        {"short every second",
         [](SimFaults& f) { f.short_every = 2; },
         {r1, first(r2, 2), {}, {}, r3, {}, first(r4, 2), r5, first(r6, 2), r7},
         0,
         0,
         3},
        {"short every third to one byte",
         [](SimFaults& f) {
             f.short_every = 3;
             f.short_bytes = 1;
         },
         {r1, r2, {}, {}, first(r3, 1), {}, r4, r5, first(r6, 1), r7},
         0,
         0,
         2},
        {"lost replies count for the others",
         [](SimFaults& f) {
             f.drop_every = 2;
             f.garble_every = 3;
         },
         {r1, {}, {}, {}, garbled(r3, 0x01), {}, {}, r5, {}, r7},
         3,
         1,
         0},
        {"garbled and cut",
         [](SimFaults& f) {
             f.garble_every = 2;
             f.short_every = 3;
         },
         {r1,
          garbled(r2, 0x01),
          {},
          {},
          first(r3, 2),
          {},
          garbled(r4, 0x01),
          r5,
          first(garbled(r6, 0x01), 2),
          r7},
         0,
         3,
         2},
        {"next and every together",
         [](SimFaults& f) {
             f.short_next = 2;
             f.short_every = 4;
             f.garble_next = 1;
         },
         {garbled(first(r1, 2), 0x01), first(r2, 2), {}, {}, r3, {}, first(r4, 2), r5, r6, r7},
         0,
         1,
         3},
    };
    // Every-N counts replies, not frames. For example, garble_every = 3 hits replies 3 and 6,
    // which answer frames 4 and 8. When drop_every = 2 removes replies 2, 4 and 6, reply 6 is lost
    // before it can be garbled, so only one reply counts as garbled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        // Faults are set after start() so they apply to the new simulator.
        c.set(simulator->faults);
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(exchange(frames[i]), c.replies[i]);
        }
        EXPECT_EQ(simulator->counters().replies_dropped, c.dropped);
        EXPECT_EQ(simulator->counters().replies_garbled, c.garbled);
        EXPECT_EQ(simulator->counters().replies_cut, c.cut);
    }
}

// Three silenced replies advance garble_every but leave drop_next at 1. The 4th reply is therefore
// dropped, even though garble_every would have hit it; the 5th goes whole, and the 6th is garbled.
TEST_F(SimulatorFaultsTest, SilencedRepliesCountForEveryNthButUseUpNoNextFault) {
    start();
    simulator->faults.silent = true;
    simulator->faults.garble_every = 2;
    simulator->faults.drop_next = 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(exchange(kAck), Bytes{});
    EXPECT_EQ(simulator->counters().replies_silenced, 3);
    EXPECT_EQ(simulator->faults.drop_next, 1);
    simulator->faults.silent = false;
    EXPECT_EQ(exchange(kAck), Bytes{}) << "the 4th reply kept the lost one left by the silence";
    EXPECT_EQ(exchange(kAck), kAck) << "the 5th reply";
    EXPECT_EQ(exchange(kAck), garbled(kAck, 0x01)) << "the 6th reply";
    EXPECT_EQ(simulator->counters().replies_dropped, 1);
}

// In each case the next-fault counters are checked after three acks. A dropped reply leaves
// garble_next for the next reply, and drop_every = 1 leaves short_next untouched. When an every-N
// fault hits the same reply, the next fault is still used up, and a 4-byte ack with K = 4 uses up
// a cut too.
TEST_F(SimulatorFaultsTest, ANextFaultIsUsedUpOnlyByAReplyItReaches) {
    struct Case {
        const char* what;
        std::function<void(SimFaults&)> set;
        std::vector<Bytes> replies;  // to three acks
        int garble_next_left;
        int short_next_left;
    } cases[] = {
        {"a lost reply is not garbled",
         [](SimFaults& f) {
             f.drop_next = 1;
             f.garble_next = 1;
         },
         {{}, garbled(kAck, 0x01), kAck},
         0,
         0},
        {"a lost reply is not cut",
         [](SimFaults& f) {
             f.drop_every = 1;
             f.short_next = 1;
         },
         {{}, {}, {}},
         0,
         1},
        {"garble every and next on the same reply",
         [](SimFaults& f) {
             f.garble_every = 1;
             f.garble_next = 2;
         },
         {garbled(kAck, 0x01), garbled(kAck, 0x01), garbled(kAck, 0x01)},
         0,
         0},
        {"short every and next on the same reply",
         [](SimFaults& f) {
             f.short_every = 2;
             f.short_next = 3;
             f.short_bytes = 3;
         },
         {first(kAck, 3), first(kAck, 3), first(kAck, 3)},
         0,
         0},
        {"a reply no longer than K uses up a cut",
         [](SimFaults& f) {
             f.short_next = 2;
             f.short_bytes = 4;
         },
         {kAck, kAck, kAck},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.set(simulator->faults);
        for (const Bytes& reply : c.replies) EXPECT_EQ(exchange(kAck), reply);
        EXPECT_EQ(simulator->faults.garble_next, c.garble_next_left);
        EXPECT_EQ(simulator->faults.short_next, c.short_next_left);
    }
}

// silent_after counts frames received, not replies, and the Nth frame is already unanswered. For
// example, with 4 the 4th frame is the write, so the third ack is silenced and two acks are
// answered.
TEST_F(SimulatorFaultsTest, SilentAfterNFramesTheControllerHearsButNeverAnswers) {
    struct Case {
        int silent_after;
        int answered;  // of the frames below, before the silence
    } cases[] = {{1, 0}, {2, 1}, {4, 2}, {6, 3}};
    // Four acks with a value frame and a write frame between the second and the third.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silent_after);
        start();
        simulator->faults.silent_after = c.silent_after;
        int answered = 0;
        std::deque<sim::FrameBytes> log;
        // Each frame is logged in sending order, to be compared with the simulator's frame_log.
        auto note = [&](const Bytes& f) { log.push_back({f[0], f[1], f[2], f[3]}); };
        for (int i = 0; i < 4; ++i) {
            if (i == 2) {
                send(value_frame(200));
                send(write_frame(21));
                note(value_frame(200));
                note(write_frame(21));
            }
            const Bytes reply = exchange(kAck);
            note(kAck);
            if (!reply.empty()) {
                EXPECT_EQ(reply, kAck);
                ++answered;
            }
        }
        EXPECT_EQ(answered, c.answered);
        EXPECT_TRUE(simulator->faults.silent);
        EXPECT_EQ(simulator->faults.silent_after, 0);
        EXPECT_EQ(simulator->counters().frame_log, log) << "a frame was not received while silent";
        // Each answered ack adds 4 bytes sent; silenced replies add none.
        EXPECT_EQ(simulator->counters().bytes_sent, 4L * answered);
        EXPECT_EQ(simulator->counters().replies_silenced, 4 - answered);
        EXPECT_EQ(simulator->counters().replies_dropped, 0);
        EXPECT_EQ(simulator->value(21), 200) << "a silent controller still acts on a write";
        EXPECT_EQ(exchange(read_frame(21)), Bytes{});
        // Silence is no hang-up: the port stays, and long after nothing has come.
        EXPECT_FALSE(port->gone());
        EXPECT_TRUE(port->is_open());
        // A minute later nothing has come, so nothing silenced was only delayed.
        clock.advance_to(clock.timer() + 60.0);
        EXPECT_EQ(receive(), Bytes{});
        EXPECT_EQ(simulator->counters().bytes_sent, 4L * answered);
        // Nor does a reopened port help.
        port->close();
        open(38400);
        EXPECT_EQ(exchange(kAck), Bytes{});
        // Cleared by the test, the controller speaks again.
        simulator->faults.silent = false;
        EXPECT_EQ(exchange(read_frame(21)), (Bytes{0x30, 0x00, 200, 0x30}));
    }
}

// Both faults count the same frames: frame 1 is answered, frame 2 is silenced, and frame 3 hangs
// up the port.
TEST_F(SimulatorFaultsTest, SilenceAndHangUpCountTheSameFrames) {
    start();
    simulator->faults.silent_after = 2;
    simulator->faults.hang_up_after = 3;
    EXPECT_EQ(exchange(kAck), kAck);
    EXPECT_EQ(exchange(kAck), Bytes{});
    EXPECT_FALSE(port->gone());
    send(kAck);
    EXPECT_TRUE(port->gone());
    EXPECT_EQ(simulator->counters().ack_frames, 3);
}

TEST_F(SimulatorFaultsTest, ALateReplyArrivesAtItsDelayAfterTheHostGaveUp) {
    const double byte_time = 10.0 / 38400;
    struct Case {
        double delay;
        bool pace;
        bool in_time;  // within the 0.2 s read time-out
    } cases[] = {
        {0.1, false, true}, {0.3, false, false}, {2.5, false, false},
        {0.1, true, true},  {0.3, true, false},  {0.199, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " pace " << c.pace);
        sim::SimConfig line = config();
        line.pace = c.pace;
        start(line);
        simulator->faults.delay = c.delay;
        // Paced, the ack is in after 4 byte times and the reply's bytes take 4 more.
        const double arrives = c.delay + (c.pace ? 8 * byte_time : 0.0);
        const double sent = clock.timer();
        send(kAck);
        EXPECT_EQ(receive(4), c.in_time ? kAck : Bytes{});
        if (!c.in_time) {
            EXPECT_NEAR(clock.timer() - sent, 0.2, 1e-12) << "the host waited its whole time-out";
            // A long time-out collects the late reply at exactly its arrival time.
            port->set_timeout(10.0);
            EXPECT_EQ(receive(4), kAck);
            port->set_timeout(0.2);
        }
        EXPECT_NEAR(clock.timer() - sent, arrives, 1e-12);
        // The late reply is sent once, and its 4 bytes are counted once.
        EXPECT_EQ(simulator->counters().bytes_sent, 4);
    }
}

TEST_F(SimulatorFaultsTest, ALateReplyComesBeforeTheReplyToTheNextFrame) {
    start();
    simulator->faults.delay = 0.5;
    EXPECT_EQ(exchange(read_frame(21)), Bytes{});
    simulator->faults.delay = 0.0;
    // The host gave up on the read and asks again; the late answer is the first to come.
    send(read_frame(11));
    port->set_timeout(1.0);
    Bytes expected = kPumpSize;
    expected.insert(expected.end(), kName.begin(), kName.end());
    // The read of 11 was sent at 0.2 with no delay, yet its reply queues behind the late one, so
    // both are complete at 0.5.
    EXPECT_EQ(receive(expected.size()), expected);
    EXPECT_NEAR(clock.timer(), 0.5, 1e-12);
}

}  // namespace
}  // namespace zarn::test
