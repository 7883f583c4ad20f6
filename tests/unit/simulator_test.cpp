/*
 * Tests the simulated controller byte by byte through the host side of a LoopbackPort. It covers
 * how variables are seeded from the definition and factory files, and how ack, read, value and
 * write frames are answered. It checks that value frames wait for a write and that a bare write of
 * 70 saves to nonvolatile memory. It also covers pacing, latency, dropped, garbled and delayed
 * replies, and how power-up, baud rate, model and the standard-controller variant change what the
 * controller says. Each case calls start afresh, so only files in the fixture's folder carry from
 * one start to the next.
 */
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/loopback_port.h"
#include "support/test_support.h"
#include "unit/simulator_port_fixture.h"

namespace zarn::test {
namespace {

using sim::SimConfig;
using sim::Simulator;
using Bytes = std::vector<std::uint8_t>;

// A few numeric variables, texts (one longer than a standard controller's record, one numbered
// beyond its one-byte requests), a scaled variable whose scale line would read as a definition
// of variable 5 if it were not skipped, and a negative default.
constexpr const char* kDefinitions =
    "* test definitions\r\n"
    "1,Controller serial number,serial,3,5,0,16,0,0,0,0\r\n"
    "2,Controller software version,version,3,0,0,40,0,0,0,0\r\n"
    "11,Controller name,controller_name,3,1,0,32,0,0,1,0\r\n"
    "12,Service note,service_note,3,1,0,80,0,0,0,0\r\n"
    "300,Site name,site_name,3,1,0,20,0,0,0,0\r\n"
    "20,Control mode,control_mode,2,0,1,48,1,0,0,0\r\n"
    "21,Pump size,pump_size,2,0,0,500,75,0,0,0\r\n"
    "34,Pressure range,pressure_range,5,0,100,500,280,0,0,2\r\n"
    "* a comment does not part a definition from its scale line\r\n"
    "5,rpm,0,2,0,0,100,7,0,0,0,0,0,0\r\n"
    "40,Command source,cmd_source,2,0,0,16,3,0,1,0\r\n"
    "70,Store settings to NOVRAM,store_novram,1,0,0,1,0,0,0,0\r\n"
    "99,Signed trim,trim,2,0,0,65535,-1,0,0,-1\r\n";

// Colon lines are not entries. 20=abc is no number, the configured model overrides 33=0, and 500
// has no definition; StartValuesComeFromTheDefaultColumnThenTheFactoryFile checks each of these.
constexpr const char* kFactoryDefaults =
    ":File Description:\r\n"
    ":test defaults\r\n"
    ":Controller name\r\n"
    "11=PUMP CONTROLLER\r\n"
    "21=90\r\n"
    "20=abc\r\n"
    "33=0\r\n"
    "500=7\r\n";

// Every frame is four bytes: the kind byte, the 16-bit number high byte first, and the kind byte
// again. For example, read_frame(21) is 31 00 15 31.
Bytes frame(std::uint8_t kind, int number) {
    return {kind, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF), kind};
}
Bytes read_frame(int number) { return frame(0x31, number); }
// A write is a read frame with the top bit of the number set, so write_frame(21) is 31 80 15 31,
// as the frame log below shows.
Bytes write_frame(int number) { return frame(0x31, number | 0x8000); }
// A value frame carries its value in the number bytes, so value_frame(0x1234) is 30 12 34 30.
// Numeric read replies have the same shape.
Bytes value_frame(int value) { return frame(0x30, value); }
// An ack is four bytes of 6, and the simulator answers it with the same four bytes.
const Bytes kAck = {6, 6, 6, 6};
Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

class SimulatorTest : public SimulatorPortFixture {
protected:
    // With a 0.2 s time-out, receive waits that long for anything still arriving before it
    // returns.
    SimulatorTest() : SimulatorPortFixture(kDefinitions, kFactoryDefaults, 0.2) {}
};

TEST_F(SimulatorTest, StartValuesComeFromTheDefaultColumnThenTheFactoryFile) {
    start();
    struct Case {
        int number;
        int value;
    } cases[] = {
        {21, 90},     // factory file over the default column
        {20, 1},      // a factory value that is no number leaves the default
        {40, 3},      // default column
        {34, 280},    // scaled variable
        {99, 65535},  // -1 as the 16-bit register holds it
        {33, 1},      // the configured model over the factory file's 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_TRUE(simulator->exists(c.number));
        EXPECT_FALSE(simulator->is_text(c.number));
        EXPECT_EQ(simulator->value(c.number), c.value);
    }
    EXPECT_EQ(simulator->text(11), "PUMP CONTROLLER");
    // Neither file sets variable 2, so its text follows the order tested in
    // TheVersionComesFromTheFilesThenTheConfigurationThenTheModel.
    EXPECT_EQ(simulator->text(2), "ZARN V3.07");
    EXPECT_EQ(simulator->text(1), "ZS-000123");
    EXPECT_TRUE(simulator->is_text(11));
    EXPECT_FALSE(simulator->exists(5)) << "a scale line was read as a definition";
    EXPECT_FALSE(simulator->exists(500)) << "the factory file defined a variable";
}

// Variable 21 holds the factory file's 90, so its read reply is 30 00 5A 30. An unknown number, a
// number the table cannot hold and a bare value frame get no reply, which receive returns as an
// empty vector after the time-out.
TEST_F(SimulatorTest, AnswersEachFrameWithItsExactBytes) {
    start();
    struct Case {
        const char* what;
        Bytes frame;
        Bytes reply;
    } cases[] = {
        {"ack", kAck, kAck},
        {"numeric read", read_frame(21), {0x30, 0x00, 0x5A, 0x30}},
        {"read of a 16-bit value", read_frame(99), {0x30, 0xFF, 0xFF, 0x30}},
        {"text read", read_frame(11), text_bytes("PUMP CONTROLLER\r\n")},
        {"unknown variable", read_frame(500), {}},
        {"read frame of a number the table cannot hold", read_frame(0x7F15), {}},
        {"value frame", value_frame(21), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exchange(c.frame), c.reply);
    }
}

TEST_F(SimulatorTest, AWriteFrameStoresTheLastValueSentBeforeIt) {
    start();
    // This TempDir shadows the fixture's dir, so the log file goes to a folder of its own.
    TempDir dir;
    std::string error;
    ASSERT_TRUE(simulator->log_frames_to(dir / "frames.log", error)) << error;
    send(value_frame(7));
    send(value_frame(0x1234));
    // Only the last value frame before the write is stored: 0x1234, not 7.
    send(write_frame(21));
    EXPECT_EQ(exchange(read_frame(21)), (Bytes{0x30, 0x12, 0x34, 0x30}));
    EXPECT_EQ(simulator->counters().last_written.at(21), 0x1234);

    // The values went with that write: a bare write of another variable changes nothing.
    send(write_frame(40));
    // The write to 21 used up the waiting values, so this write has nothing to store and 40 keeps
    // its default of 3.
    EXPECT_EQ(simulator->value(40), 3);

    // The log holds every frame received, in order, including reads and writes.
    const std::deque<sim::FrameBytes> expected_log = {
        {0x30, 0x00, 0x07, 0x30}, {0x30, 0x12, 0x34, 0x30}, {0x31, 0x80, 0x15, 0x31},
        {0x31, 0x00, 0x15, 0x31}, {0x31, 0x80, 0x28, 0x31},
    };
    EXPECT_EQ(simulator->counters().frame_log, expected_log);
    // The same frames in the file, each on disk as it came.
    EXPECT_EQ(read_file(dir / "frames.log"),
              "30 00 07 30 value 7\n30 12 34 30 value 4660\n31 80 15 31 write 21\n31 00 15 31 read 21\n"
              "31 80 28 31 write 40\n");
    // A path whose folder does not exist makes log_frames_to return false and put the reason in
    // error.
    EXPECT_FALSE(simulator->log_frames_to(dir / "no folder" / "frames.log", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(SimulatorTest, CharactersBeforeAWriteFrameBecomeTheText) {
    start();
    // Each value frame adds one character from its low byte, and the text's read reply ends with
    // CR LF.
    for (char c : std::string("AB")) send(value_frame(static_cast<std::uint8_t>(c)));
    send(write_frame(11));
    EXPECT_EQ(exchange(read_frame(11)), text_bytes("AB\r\n"));
    EXPECT_EQ(simulator->counters().last_written_text.at(11), "AB");
}

TEST_F(SimulatorTest, CountsFramesByKindAndBytesBothWays) {
    start();
    exchange(kAck);
    exchange(read_frame(11));
    send(value_frame(5));
    send(write_frame(20));
    exchange(read_frame(500));
    const sim::SimCounters& counters = simulator->counters();
    EXPECT_EQ(counters.ack_frames, 1);
    EXPECT_EQ(counters.read_frames, 2);
    EXPECT_EQ(counters.value_frames, 1);
    EXPECT_EQ(counters.write_frames, 1);
    // Five frames of four bytes each were received: the ack, the read of 11, the value, the write
    // and the read of 500, 20 bytes in all.
    EXPECT_EQ(counters.bytes_received, 20);
    // Sent bytes are the ack's 4 and the 17 of PUMP CONTROLLER with CR LF; the read of 500 got
    // nothing.
    EXPECT_EQ(counters.bytes_sent, 4 + 17);
}

TEST_F(SimulatorTest, ABareWriteOfSeventyStoresEverythingForTheNextPowerUp) {
    start();
    send(value_frame(0x1234));
    send(write_frame(21));
    // Bytes that would break a line-based file, and the escape character itself.
    for (char c : std::string("A\r\n\\x41\"=")) send(value_frame(static_cast<std::uint8_t>(c)));
    send(write_frame(11));
    send(value_frame(8));
    send(write_frame(33));
    // A write of 70 with no value waiting stores every value and text to nvram.txt.
    send(write_frame(70));
    EXPECT_EQ(simulator->counters().nonvolatile_stores, 1);
    // The store goes through nvram.txt.tmp, and the test checks that no such file is left
    // afterwards.
    EXPECT_FALSE(std::filesystem::exists(dir / "nvram.txt.tmp"));

    // start builds a new simulator from the same folder, and that simulator loads the stored file.
    start();
    EXPECT_EQ(simulator->value(21), 0x1234);
    EXPECT_EQ(simulator->text(11), "A\r\n\\x41\"=");
    EXPECT_EQ(simulator->value(33), 8) << "the configured model overrode the stored one";
    // Variable 40 was never written, so it still has its default after the reload.
    EXPECT_EQ(simulator->value(40), 3);
}

TEST_F(SimulatorTest, AWriteOfSeventyAfterAValueIsNoStore) {
    start();
    send(value_frame(1));
    send(write_frame(70));
    EXPECT_EQ(simulator->counters().nonvolatile_stores, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "nvram.txt"));
}

// After bytes that make no frame, the simulator searches on for the next valid one. In the third
// case 31 00 15 30 ends with the wrong byte, and the read 31 00 15 31 after it is answered with
// 21's value of 90.
TEST_F(SimulatorTest, FindsTheNextFrameAfterBytesThatAreNone) {
    start();
    struct Case {
        const char* what;
        Bytes stream;
        Bytes reply;
    } cases[] = {
        {"garbage byte before an ack", {0x55, 6, 6, 6, 6}, kAck},
        {"half a value frame before an ack", {0x30, 0x00, 6, 6, 6, 6}, kAck},
        {"a frame with the wrong last byte before a read",
         {0x31, 0x00, 0x15, 0x30, 0x31, 0x00, 0x15, 0x31},
         {0x30, 0x00, 0x5A, 0x30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exchange(c.stream), c.reply);
    }
}

// Two bytes of a read frame, then a pause. After 0.4 s the next two bytes still complete the
// frame. After 0.6 s the partial frame is dropped, 15 31 matches nothing, and only the ack is
// answered.
TEST_F(SimulatorTest, APauseOfMoreThanHalfASecondDiscardsAPartialFrame) {
    struct Case {
        double pause;
        Bytes reply;
    } cases[] = {
        // Without the pause, 31 00 15 31 is a read of variable 21 and the ack follows it.
        {0.4, {0x30, 0x00, 0x5A, 0x30, 6, 6, 6, 6}},
        {0.6, kAck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pause);
        start();
        send({0x31, 0x00});
        clock.advance_to(clock.timer() + c.pause);
        send({0x15, 0x31, 6, 6, 6, 6});
        EXPECT_EQ(receive(), c.reply);
    }
}

TEST_F(SimulatorTest, RepliesArriveAtThePaceOfTheBaudRateAfterTheLatency) {
    // Ten bit times per byte at 38400 baud, about 0.26 ms.
    const double byte_time = 10.0 / 38400;
    // The ack takes four byte times to arrive, so paced reply bytes land at 5 to 8 byte times,
    // with any latency added in front. Unpaced, all four arrive together once the latency has
    // passed.
    struct Case {
        bool pace;
        double latency;
        std::vector<double> times;  // of the four reply bytes, from the ack's first byte written
    } cases[] = {
        {true, 0.0, {5 * byte_time, 6 * byte_time, 7 * byte_time, 8 * byte_time}},
        {true,
         0.01,
         {0.01 + 5 * byte_time, 0.01 + 6 * byte_time, 0.01 + 7 * byte_time, 0.01 + 8 * byte_time}},
        {false, 0.01, {0.01, 0.01, 0.01, 0.01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pace " << c.pace << " latency " << c.latency);
        SimConfig paced = config();
        paced.pace = c.pace;
        paced.latency = c.latency;
        start(paced);
        const double sent = clock.timer();
        send(kAck);
        for (double expected : c.times) {
            EXPECT_EQ(port->read_byte(), 6);
            EXPECT_NEAR(clock.timer() - sent, expected, 1e-12);
        }
    }
}

TEST_F(SimulatorTest, APacedReplyWaitsForTheLineWhileTheOneBeforeIsStillGoing) {
    SimConfig paced = config();
    paced.pace = true;
    start(paced);
    // Both frames go out before anything is read, so the ack's reply has to queue behind the
    // 17-byte text.
    send(read_frame(11));
    send(kAck);
    Bytes expected = text_bytes("PUMP CONTROLLER\r\n");
    expected.insert(expected.end(), kAck.begin(), kAck.end());
    EXPECT_EQ(receive(expected.size()), expected);
    // The text starts once the read frame is in; the ack's reply waits for the text's 17 bytes.
    EXPECT_NEAR(clock.timer(), (4 + 17 + 4) * 10.0 / 38400, 1e-12);
}

TEST_F(SimulatorTest, FaultsSpoilTheRepliesTheyAreSetFor) {
    struct Case {
        const char* what;
        std::function<void(sim::SimFaults&)> set;
        std::vector<Bytes> replies;  // to three acks
    } cases[] = {
        {"drop next", [](sim::SimFaults& f) { f.drop_next = 1; }, {{}, kAck, kAck}},
        {"drop every second", [](sim::SimFaults& f) { f.drop_every = 2; }, {kAck, {}, kAck}},
        {"garble next", [](sim::SimFaults& f) { f.garble_next = 1; }, {{7, 7, 7, 7}, kAck, kAck}},
        {"garble all",
         [](sim::SimFaults& f) { f.garble_all = true; },
         {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}}},
        {"garble with another mask",
         [](sim::SimFaults& f) {
             f.garble_next = 2;
             // garble_next = 2 spoils two replies. Mask 0x80 turns each 6 into 0x86, just as the
             // default mask turns 6 into 7.
             f.garble_mask = 0x80;
         },
         {{0x86, 0x86, 0x86, 0x86}, {0x86, 0x86, 0x86, 0x86}, kAck}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.set(simulator->faults);
        // The acks are exchanged one at a time, so drop_every = 2 counts replies and loses the
        // second.
        for (const Bytes& reply : c.replies) EXPECT_EQ(exchange(kAck), reply);
    }
}

TEST_F(SimulatorTest, DroppedRepliesFollowTheSeed) {
    auto pattern = [&](std::uint32_t seed) {
        SimConfig seeded = config();
        seeded.seed = seed;
        start(seeded);
        simulator->faults.drop_probability = 0.5;
        port->set_timeout(0.001);
        std::string answered;
        // With drop_probability 0.5, 200 acks must lose between 70 and 130 replies.
        for (int i = 0; i < 200; ++i) answered += exchange(kAck).empty() ? '-' : 'A';
        return answered;
    };
    const std::string first = pattern(7);
    const auto lost = std::count(first.begin(), first.end(), '-');
    EXPECT_GT(lost, 70);
    EXPECT_LT(lost, 130);
    EXPECT_NE(pattern(8), first);
    // The same seed must give the same pattern, and another seed a different one.
    EXPECT_EQ(pattern(7), first);
    // The counters belong to the last run, seed 7, whose pattern matches first.
    EXPECT_EQ(simulator->counters().replies_dropped, lost);
}

TEST_F(SimulatorTest, ADelayedReplyComesLate) {
    start();
    simulator->faults.delay = 0.3;
    const double sent = clock.timer();
    // The 0.3 s delay is longer than the 0.2 s time-out, so the first receive gets nothing.
    // receive(4) then waits on until the ack arrives, 0.3 s after it was sent.
    EXPECT_EQ(exchange(kAck), Bytes{}) << "arrived within the 0.2 s time-out";
    EXPECT_EQ(receive(4), kAck);
    EXPECT_NEAR(clock.timer() - sent, 0.3, 1e-12);
}

TEST_F(SimulatorTest, HangingUpAfterNFramesMakesThePortGoneAtOnce) {
    start();
    // The second ack frame is still counted, but once it is in, the port is gone. Reads and writes
    // then return kSerialGone without advancing the clock, and a block read gets 0 bytes.
    simulator->faults.hang_up_after = 2;
    EXPECT_EQ(exchange(kAck), kAck);
    send(kAck);
    EXPECT_TRUE(port->gone());
    const double before = clock.timer();
    std::uint8_t buffer[4];
    EXPECT_EQ(port->read_byte(), kSerialGone);
    EXPECT_EQ(port->write_byte(6), kSerialGone);
    EXPECT_EQ(clock.timer(), before);
    EXPECT_EQ(port->read(buffer, 4), 0);
    EXPECT_EQ(simulator->counters().ack_frames, 2);
}

TEST_F(SimulatorTest, AHostAtAnotherBaudRateIsNeitherHeardNorAnswered) {
    SimConfig greeting = config();
    greeting.power_up_text = "ZARN BOOT";
    // The simulator and port are built by hand because start would open the port at the line rate
    // of 38400 rather than at 9600.
    simulator = std::make_unique<Simulator>(greeting);
    port = std::make_unique<LoopbackPort>(*simulator, clock);
    open(9600);
    EXPECT_EQ(exchange(kAck), Bytes{});
    EXPECT_EQ(simulator->counters().frames(), 0);
    port->close();
    open(38400);
    EXPECT_EQ(exchange(kAck), kAck) << "the power-up text is sent only at power-up";
}

TEST_F(SimulatorTest, ThePowerUpTextComesBeforeTheFirstReplyAndOnlyOnce) {
    SimConfig greeting = config();
    greeting.power_up_text = "ZARN BOOT";
    start(greeting);
    Bytes expected = text_bytes("ZARN BOOT\r\n");
    expected.insert(expected.end(), kAck.begin(), kAck.end());
    // The greeting goes out at start, and the 0.2 s receive collects it together with the first
    // ack reply.
    EXPECT_EQ(exchange(kAck), expected);
    port->close();
    open(38400);
    EXPECT_EQ(exchange(kAck), kAck);
}

TEST_F(SimulatorTest, AReplyStillOnTheWireWhenTheHostClosesIsLost) {
    SimConfig slow = config();
    slow.latency = 0.1;
    // A latency of 0.1 s keeps the reply pending while the port closes and reopens, and a second
    // later nothing has come.
    start(slow);
    send(read_frame(21));
    port->close();
    open(38400);
    clock.advance_to(clock.timer() + 1.0);
    EXPECT_EQ(receive(), Bytes{});
}

TEST_F(SimulatorTest, TheShippedDefinitionFilesLoad) {
    SimConfig shipped;
    // Loads the definition files from data_dir() instead of the fixture's folder. Variable 21's
    // read is then checked against the 21= entry of that folder's factory file.
    shipped.program_folder = data_dir();
    simulator = std::make_unique<Simulator>(shipped);
    port = std::make_unique<LoopbackPort>(*simulator, clock);
    open(38400);
    ASSERT_TRUE(simulator->definitions_loaded());
    EXPECT_TRUE(simulator->is_text(2));
    EXPECT_FALSE(simulator->text(2).empty());
    EXPECT_TRUE(simulator->exists(70));
    const std::string factory = read_file(data_dir() / "FWX-00017-P");
    const size_t entry = factory.find("\n21=");
    ASSERT_NE(entry, std::string::npos);
    // stoi reads the digits that follow the four characters of \n21= and stops at the line end.
    const int pump_size = std::stoi(factory.substr(entry + 4));
    EXPECT_EQ(exchange(read_frame(21)), frame(0x30, pump_size));
    Bytes version = text_bytes(simulator->text(2) + "\r\n");
    EXPECT_EQ(exchange(read_frame(2)), version);
}

// A standard controller's record: its lead byte, then the text padded with NULs to `longest`.
Bytes standard_record(const std::string& text, size_t longest) {
    Bytes record(longest + 1, 0x00);
    record[0] = 0x31;
    // text must fit in longest bytes, because std::copy does not check bounds against the record.
    std::copy(text.begin(), text.end(), record.begin() + 1);
    return record;
}

SimConfig standard_config(SimConfig c) {
    c.standard_controller = true;
    return c;
}

TEST_F(SimulatorTest, AStandardControllerAnswersATextReadWithAFixedLengthRecord) {
    start(standard_config(config()));
    const std::string sixty(60, 'N');
    // A 60-character text in a variable whose maximum is 80 shows that the record is capped at 50
    // characters.
    simulator->set_text(12, sixty);
    struct Case {
        const char* what;
        int number;
        Bytes reply;
    } cases[] = {
        // The longest texts are the max_value column of the definitions.
        {"version, 40 long", 2, standard_record("OLVE V1.12", 40)},
        {"serial number, 16 long", 1, standard_record("ZS-000123", 16)},
        {"factory text, 32 long", 11, standard_record("PUMP CONTROLLER", 32)},
        {"80 long is cut to 50", 12, standard_record(sixty.substr(0, 50), 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exchange(read_frame(c.number)), c.reply);
    }
    // 41 bytes: the lead byte plus 40 characters for variable 2's max_value.
    EXPECT_EQ(exchange(read_frame(2)).size(), 41u);
}

// A standard controller answers only text reads below 256. It ignores value and write frames, so
// neither 21 nor 11 changes, and a write of 70 stores nothing.
TEST_F(SimulatorTest, AStandardControllerAnswersNothingButATextRead) {
    start(standard_config(config()));
    struct Case {
        const char* what;
        Bytes frame;
    } cases[] = {
        {"ack", kAck},
        {"numeric read", read_frame(21)},
        {"unknown variable", read_frame(500)},
        {"text variable from 256 up", read_frame(300)},
        {"write frame of a text", write_frame(11)},
        {"value frame", value_frame('X')},
        {"store", write_frame(70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exchange(c.frame), Bytes{});
    }
    send(value_frame(7));
    send(write_frame(21));
    EXPECT_EQ(simulator->value(21), 90) << "a write frame changed a value";
    EXPECT_EQ(simulator->text(11), "PUMP CONTROLLER") << "the text's write frame changed it";
    EXPECT_EQ(simulator->counters().nonvolatile_stores, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "nvram.txt"));
}

TEST_F(SimulatorTest, AStandardControllerRunsAt9600AndIsNotHeardAt38400) {
    SimConfig standard = standard_config(config());
    simulator = std::make_unique<Simulator>(standard);
    port = std::make_unique<LoopbackPort>(*simulator, clock);
    // A standard controller's line rate is 9600, so at 38400 not a single frame is counted.
    open(38400);
    EXPECT_EQ(exchange(read_frame(2)), Bytes{});
    EXPECT_EQ(simulator->counters().frames(), 0);
    port->close();
    open(9600);
    EXPECT_EQ(exchange(read_frame(2)), standard_record("OLVE V1.12", 40));
}

// The four cases show that line_baud returns baud when it is non-zero, and otherwise 9600 for a
// standard controller and 38400 for any other.
TEST_F(SimulatorTest, TheLineRateFollowsTheKindOfControllerUnlessGiven) {
    struct Case {
        bool standard;
        int baud;
        int line_baud;
    } cases[] = {
        {false, 0, 38400},
        {true, 0, 9600},
        {true, 38400, 38400},
        {false, 9600, 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "standard " << c.standard << " baud " << c.baud);
        SimConfig rate;
        rate.standard_controller = c.standard;
        rate.baud = c.baud;
        EXPECT_EQ(rate.line_baud(), c.line_baud);
    }
}

TEST_F(SimulatorTest, APowerUpKeepsStoredSettingsLosesTheRestAndGreetsTheHost) {
    struct Case {
        const char* what;
        std::filesystem::path nonvolatile_file;
    } cases[] = {
        {"memory in a file", dir / "nvram.txt"},
        {"memory in the simulator", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimConfig memory = config();
        memory.nonvolatile_file = c.nonvolatile_file;
        start(memory);
        send(value_frame(0x1234));
        send(write_frame(21));
        // The store takes 21 = 0x1234; the writes of 40 and 11 that come after it are never
        // stored.
        send(write_frame(70));
        send(value_frame(8));
        send(write_frame(40));
        for (char ch : std::string("AB")) send(value_frame(static_cast<std::uint8_t>(ch)));
        send(write_frame(11));

        // power_up keeps only what was stored: from the file, or from the simulator's own memory
        // when no file path is given.
        simulator->power_up(clock.timer());
        // With no power_up_text configured, the greeting is the model's own.
        EXPECT_EQ(receive(), text_bytes("ZARN CONTROLLER V3.07 READY\r\n"));
        EXPECT_EQ(simulator->value(21), 0x1234);
        EXPECT_EQ(simulator->value(40), 3);
        EXPECT_EQ(simulator->text(11), "PUMP CONTROLLER");
        // The port's answer for 40 also shows the default of 3, not the unstored 8.
        EXPECT_EQ(exchange(read_frame(40)), (Bytes{0x30, 0x00, 0x03, 0x30}));
    }
}

TEST_F(SimulatorTest, APowerUpWithoutAStoreBringsBackTheStartValuesAndTheConfiguredText) {
    SimConfig greeting = config();
    greeting.power_up_text = "ZARN BOOT";
    start(greeting);
    EXPECT_EQ(receive(), text_bytes("ZARN BOOT\r\n"));
    send(value_frame(120));
    send(write_frame(21));
    // No store was made, so 21 goes back to the factory file's 90 and no nvram.txt is written. The
    // configured greeting comes again at each power_up.
    simulator->power_up(clock.timer());
    EXPECT_EQ(receive(), text_bytes("ZARN BOOT\r\n"));
    EXPECT_EQ(simulator->value(21), 90);
    EXPECT_FALSE(std::filesystem::exists(dir / "nvram.txt"));
}

TEST_F(SimulatorTest, APowerUpForgetsHalfAFrameAndValuesWaitingForTheirWrite) {
    start();
    send({0x31, 0x00});
    simulator->power_up(clock.timer());
    // Without the restart, 31 00 15 31 would be a read of variable 21 before the ack.
    send({0x15, 0x31, 6, 6, 6, 6});
    Bytes expected = text_bytes("ZARN CONTROLLER V3.07 READY\r\n");
    expected.insert(expected.end(), kAck.begin(), kAck.end());
    EXPECT_EQ(receive(), expected);

    // A value sent before power_up is forgotten, so the later write of 21 has no value to store
    // and 21 stays 90.
    send(value_frame(120));
    simulator->power_up(clock.timer());
    receive();
    send(write_frame(21));
    EXPECT_EQ(simulator->value(21), 90);
}

TEST_F(SimulatorTest, APowerUpCutsOffTheReplyOnTheLineAndTheGreetingFollowsAtOnce) {
    const double byte_time = 10.0 / 38400;
    SimConfig paced = config();
    paced.pace = true;
    start(paced);
    send(read_frame(11));
    // The read frame is in after 4 byte times; five reply bytes have arrived 5.5 later.
    clock.advance_to(9.5 * byte_time);
    simulator->power_up(clock.timer());
    const std::string greeting = "ZARN CONTROLLER V3.07 READY\r\n";
    Bytes expected = text_bytes("PUMP " + greeting);
    // Only PUMP followed by a space got out before the cut, and the greeting follows without
    // waiting for the rest of the text.
    EXPECT_EQ(receive(expected.size()), expected);
    // The clock reads 9.5 byte times plus the greeting's 29 paced bytes.
    EXPECT_NEAR(clock.timer(), (9.5 + greeting.size()) * byte_time, 1e-12);
}

TEST_F(SimulatorTest, APowerUpTextNobodyListensForIsLost) {
    struct Case {
        const char* what;
        int baud_during_power_up;  // 0: the host's port is closed
    } cases[] = {
        {"host closed", 0},
        {"host at another rate", 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        port->close();
        // Whether the port is closed or set to 9600 during power_up, the greeting is not kept for
        // later, and the next ack at 38400 gets only its own reply.
        if (c.baud_during_power_up) open(c.baud_during_power_up);
        simulator->power_up(clock.timer());
        // is_open is checked because in the closed case the port was never reopened.
        if (port->is_open()) port->close();
        open(38400);
        EXPECT_EQ(exchange(kAck), kAck);
    }
}

TEST_F(SimulatorTest, TheModelGivesVariable33AndTheVersionAndPowerUpTexts) {
    struct Case {
        int model;
        const char* version;
        const char* greeting;
    } cases[] = {
        {1, "ZARN V3.07", "ZARN CONTROLLER V3.07 READY\r\n"},
        {8, "KX07 V1.02", "KX07 CONTROLLER V1.02 READY\r\n"},
        {2, "OLVE V2.14", "OLVE CONTROLLER V2.14 READY\r\n"},
        {5, "OLVE V2.14", "OLVE CONTROLLER V2.14 READY\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        SimConfig model = config();
        model.model = c.model;
        start(model);
        // The model sets variable 33 and selects the version and greeting texts; models 2 and 5
        // share the OLVE texts. Variable 33 keeps the model through power_up.
        EXPECT_EQ(exchange(read_frame(33)), (Bytes{0x30, 0x00, static_cast<std::uint8_t>(c.model), 0x30}));
        EXPECT_EQ(exchange(read_frame(2)), text_bytes(std::string(c.version) + "\r\n"));
        simulator->power_up(clock.timer());
        EXPECT_EQ(receive(), text_bytes(c.greeting));
        EXPECT_EQ(simulator->value(33), c.model);
    }
}

TEST_F(SimulatorTest, TheVersionComesFromTheFilesThenTheConfigurationThenTheModel) {
    struct Case {
        const char* what;
        const char* factory_entry;
        const char* configured;
        const char* version;
    } cases[] = {
        {"by model", "", "", "KX07 V1.02"},
        {"configured", "", "KX07 V9.99", "KX07 V9.99"},
        {"factory file", "2=KX07 V0.50\r\n", "KX07 V9.99", "KX07 V0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the factory file before start, so only the third case has a 2= entry,
        // and that entry wins over both the configured version and the model's.
        write_file(dir / "FWX-00017-P", std::string(kFactoryDefaults) + c.factory_entry);
        SimConfig version = config();
        version.model = 8;
        version.version = c.configured;
        start(version);
        EXPECT_EQ(simulator->text(2), c.version);
    }
}

TEST_F(SimulatorTest, AStoredVersionOrModelDoesNotOutliveTheFirmwareOrAForcedModel) {
    start();
    for (char ch : std::string("OLD V0.01")) send(value_frame(static_cast<std::uint8_t>(ch)));
    send(write_frame(2));
    send(value_frame(8));
    send(write_frame(33));
    // Stores version OLD V0.01 and model 8 with a bare write of 70, so each start below reloads
    // them from nvram.txt.
    send(write_frame(70));
    struct Case {
        bool keep_model;
        int model;
    } cases[] = {
        {false, 8},
        {true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep_model);
        SimConfig olve = config();
        olve.model = 2;
        olve.keep_model = c.keep_model;
        start(olve);
        // The stored version never comes back, because variable 2 holds the configured model's
        // text. Variable 33 takes the stored 8 unless keep_model forces the configured 2.
        EXPECT_EQ(simulator->text(2), "OLVE V2.14");
        EXPECT_EQ(simulator->value(33), c.model);
        simulator->power_up(clock.timer());
        EXPECT_EQ(simulator->text(2), "OLVE V2.14");
        EXPECT_EQ(simulator->value(33), c.model);
    }
}

}  // namespace
}  // namespace zarn::test
