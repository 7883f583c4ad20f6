/*
 * Tests how the simulated controller enters its loader and comes back to the application. Entry is
 * by the start command, possibly under a start-refusal fault, or by a 'W'/'Z' handshake. Return is
 * through the reset countdown after the end record, and a power-up arriving mid-update is also
 * covered. Each test or case calls start() before any exchange, then sets faults or config and
 * checks replies, mode, counters and flash. The clock is virtual, so waits and arrival times are
 * checked to 1e-12.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "unit/simulator_boot_fixture.h"

namespace zarn::test::boot {
namespace {

using SimulatorBootStart = SimulatorBootFixture;

// Each case starts anew, sets the refusal fault, sends its input, and checks the reply and the
// resulting mode. A following ack then probes the mode, since only the application echoes it. The
// loader_entries count is 1 only when the loader was entered.
TEST_F(SimulatorBootStart, TheStartCommandIsAnsweredAsTheFaultSays) {
    // A value frame of 1 followed by a write frame whose number 0xA001 is 8193 (0x2001) with the
    // top bit set; it must not act as a start.
    const Bytes write_of_start = {0x30, 0x00, 0x01, 0x30, 0x31, 0xA0, 0x01, 0x31};
    struct Case {
        const char* what;
        sim::StartRefusal refusal;
        Bytes input;
        Bytes reply;
        SimMode mode;
        Bytes ack_reply;  // the application answers, the loader does not
    } cases[] = {
        {"taken", sim::StartRefusal::kNone, kStart, text("CommandOK\r\n"), SimMode::kLoader, {}},
        {"refused", sim::StartRefusal::kCommandFail, kStart, text("CommandFAIL\r\n"), SimMode::kApplication,
         kAck},
        {"ignored", sim::StartRefusal::kSilent, kStart, {}, SimMode::kApplication, kAck},
        {"a write of 8193 is no start",
         sim::StartRefusal::kNone,
         write_of_start,
         {},
         SimMode::kApplication,
         kAck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        // Set after start(), so it applies to the simulator that call has just made.
        simulator->faults.boot.refuse_start = c.refusal;
        EXPECT_EQ(exchange(c.input), c.reply);
        EXPECT_EQ(simulator->mode(), c.mode);
        EXPECT_EQ(exchange(kAck), c.ack_reply);
        EXPECT_EQ(simulator->counters().boot.loader_entries, c.mode == SimMode::kLoader ? 1 : 0);
    }
}

TEST_F(SimulatorBootStart, TheHandshakeLoaderSendsWEveryTenthOfASecondUntilZ) {
    SimConfig handshake = config();
    handshake.boot_handshake = true;
    start(handshake);
    EXPECT_EQ(simulator->mode(), SimMode::kAwaitingHandshake);
    // The 1 s time-out is longer than the 0.1 s spacing of the W bytes, so each read waits on the
    // virtual clock until the next W is due.
    port->set_timeout(1.0);
    for (double expected : {0.1, 0.2, 0.3}) {
        EXPECT_EQ(port->read_byte(), 'W');
        EXPECT_NEAR(clock.timer(), expected, 1e-12);
    }
    // Only "Z" is heard: frames, the probe and the loader's records go unanswered.
    send(kAck);
    send({0x00});
    send(data_record(0, {1}));
    // By 0.55 the W bytes due at 0.4 and 0.5 are already queued, which is why two W come before
    // the banner.
    clock.advance_to(0.55);
    send({'Z'});
    EXPECT_EQ(receive(), text("WWBOOT V1.0\r\n")) << "the W of 0.4 and 0.5 were on the line before the Z";
    EXPECT_EQ(simulator->mode(), SimMode::kLoader);
    // Still awaiting the handshake, this advance would have queued more W bytes; none may appear.
    clock.advance_to(2.0);
    EXPECT_EQ(receive(), Bytes{}) << "W after the Z";
    // A repeated Z in the loader gets the banner again, without any W.
    EXPECT_EQ(exchange({'Z'}), text("BOOT V1.0\r\n"));
    EXPECT_EQ(exchange(data_record(0, {1})), kRxOK);
    EXPECT_EQ(simulator->counters().boot.loader_entries, 1);
}

// With the port closed from time 0, the W bytes due up to 0.7 are not kept. After reopening at
// 0.75, the first byte read is the W due at 0.8.
TEST_F(SimulatorBootStart, WDueWhileThePortWasClosedAreLost) {
    SimConfig handshake = config();
    handshake.boot_handshake = true;
    start(handshake);
    port->close();
    clock.advance_to(0.75);
    PortSettings settings;
    settings.baud = 38400;
    ASSERT_EQ(port->open(settings), 0);
    port->set_timeout(1.0);
    EXPECT_EQ(port->read_byte(), 'W');
    EXPECT_NEAR(clock.timer(), 0.8, 1e-12);
}

TEST_F(SimulatorBootStart, TheApplicationComesBackAfterTheCountdownWithTheStoredSettingsErased) {
    struct Case {
        double reset_seconds;
    } cases[] = {{5.0}, {1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reset_seconds);
        SimConfig greeting = config();
        greeting.power_up_text = "ZARN BOOT";
        greeting.boot_reset_seconds = c.reset_seconds;
        start(greeting);
        EXPECT_EQ(receive(), text("ZARN BOOT\r\n"));
        // A value frame of 120 and a write of 21, then a write of the store variable 70, after
        // which nvram.txt exists.
        send({0x30, 0x00, 120, 0x30});
        send({0x31, 0x80, 21, 0x31});
        send({0x31, 0x80, 70, 0x31});
        ASSERT_TRUE(std::filesystem::exists(dir / "nvram.txt"));
        EXPECT_EQ(exchange(kStart), text("CommandOK\r\n"));
        EXPECT_FALSE(std::filesystem::exists(dir / "nvram.txt")) << "the erase kept the stored settings";
        send(data_record(0, {1, 2}));
        receive();
        // The end record goes out at this moment, and the countdown is measured from it: the Z
        // below must arrive at exactly end_at plus reset_seconds.
        const double end_at = clock.timer();
        send(kEnd);
        // For example, with 5.0 s this is 4.9 s after the end record, still inside the countdown.
        clock.advance_to(end_at + c.reset_seconds - 0.1);
        EXPECT_EQ(exchange(kAck), Bytes{}) << "answered while resetting";
        port->set_timeout(1.0);
        EXPECT_EQ(port->read_byte(), 'Z');
        EXPECT_NEAR(clock.timer(), end_at + c.reset_seconds, 1e-12);
        // Only the rest of the greeting follows; the ack sent during the reset gets no reply, even
        // afterwards.
        EXPECT_EQ(receive(), text("ARN BOOT\r\n")) << "the ack sent while resetting was answered";
        // The read returns 90, the factory value, rather than the 120 that was stored or the start
        // value 75, because the start command erased the stored settings.
        EXPECT_EQ(exchange({0x31, 0x00, 21, 0x31}), (Bytes{0x30, 0x00, 90, 0x30}));
        EXPECT_EQ(simulator->mode(), SimMode::kApplication);
        EXPECT_EQ(simulator->counters().boot.resets, 1);
        EXPECT_EQ(simulator->flash(), (sim::FlashImage{{0, 1}, {1, 2}}));
    }
}

// After the end record no byte is sent or read; only the simulator's own advance_to moves it from
// resetting back to the application.
TEST_F(SimulatorBootStart, AdvanceToBringsTheApplicationBackWithoutAByteOnTheLine) {
    start_loader();
    send(kEnd);
    simulator->advance_to(clock.timer() + 4.9);
    EXPECT_EQ(simulator->mode(), SimMode::kResetting);
    simulator->advance_to(clock.timer() + 5.0);
    EXPECT_EQ(simulator->mode(), SimMode::kApplication);
}

TEST_F(SimulatorBootStart, APowerUpDuringAnUpdateComesBackInTheLoader) {
    struct Case {
        const char* what;
        bool handshake;
        bool ended;
        SimMode mode;
        Bytes greeting;
    } cases[] = {
        {"update not ended", false, false, SimMode::kLoader, {}},
        {"update ended", false, true, SimMode::kApplication, text("ZARN CONTROLLER V3.07 READY\r\n")},
        {"request pin set", true, true, SimMode::kAwaitingHandshake, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimConfig pin = config();
        pin.boot_handshake = c.handshake;
        start(pin);
        port->set_timeout(0.2);
        receive();
        // In handshake mode a Z enters the loader; otherwise the start command does.
        exchange(c.handshake ? Bytes{'Z'} : kStart);
        exchange(data_record(0, {7}));
        if (c.ended) send(kEnd);
        simulator->power_up(clock.timer());
        EXPECT_EQ(simulator->mode(), c.mode);
        port->set_timeout(0.05);
        EXPECT_EQ(receive(), c.greeting);
        if (c.mode == SimMode::kLoader) {
            // The probe byte is answered only by the loader, which confirms the mode after
            // power-up.
            EXPECT_EQ(exchange({0x00}), text("LOADER READY\r\n"));
        }
        EXPECT_EQ(simulator->flash(), (sim::FlashImage{{0, 7}}));
    }
}

}  // namespace
}  // namespace zarn::test::boot
