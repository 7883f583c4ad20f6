/*
 * Tests the simulated loader's handling of records built the way the host sends them. It checks
 * the exact reply to each kind of input, the pacing of replies on the line, the flash image
 * written by a small two-page download, and the counters. Further cases cover injected faults
 * keyed by record index, a hang-up after N records, and the refusal of records while the flash is
 * still being erased. Every case enters the loader afresh with start_loader(), or with start()
 * followed by the start command.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "unit/simulator_boot_fixture.h"

namespace zarn::test::boot {
namespace {

using SimulatorBootloader = SimulatorBootFixture;

TEST_F(SimulatorBootloader, TheLoaderAnswersEachKindOfInputExactly) {
    Bytes bad_checksum = data_record(0x0010, {1, 2, 3});
    // Flipping the lowest bit is enough to make the checksum fail, so the reply is RxWR.
    bad_checksum.back() ^= 0x01;
    struct Case {
        const char* what;
        Bytes input;
        Bytes reply;
    } cases[] = {
        {"data record", data_record(0x0010, {1, 2, 3}), kRxOK},
        {"bad checksum", bad_checksum, kRxWR},
        {"extended linear address", linear_address(0x0001), kRxOK},
        {"extended segment address", record(0x02, 0, {0x10, 0x00}), kRxOK},
        {"start linear address", record(0x05, 0, {0, 0, 0x80, 0}), kRxOK},
        {"address record of the wrong length", record(0x04, 0, {0x01}), kRxWR},
        {"unknown record type", record(0x07, 0, {}), kRxWR},
        {"end record", kEnd, {}},
        {"probe byte", {0x00}, text("LOADER READY\r\n")},
        {"a repeated handshake", {'Z'}, text("BOOT V1.0\r\n")},
        {"noise before a record", {0x55, 0xAA, 0x0D, 0x0A}, {}},
        {"noise, then a record",
         {0x55, 0x06, 0x06, 0x06, 0x06, ':', 0x01, 0x00, 0x20, 0x00, 0x09, 0xD6},
         kRxOK},
        {"a record with no data", {':', 0x00, 0x00, 0x00, 0x00, 0x00}, kRxOK},
        {"end record that carries data", record(0x01, 0, {0}), kRxWR},
    };
    // In the noise-then-record case, the checksum is minus the byte sum after ':'. Here
    // 0x01+0x00+0x20+0x00+0x09 = 0x2A, and -0x2A is 0xD6. The leading 0x55 and the acks draw no
    // reply; only the record's RxOK comes back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_loader();
        EXPECT_EQ(exchange(c.input), c.reply);
    }
}

TEST_F(SimulatorBootloader, TheReplyFollowsTheRecordAtThePaceOfTheLine) {
    // Ten bit times per byte at 38400 baud, about 260.4 µs.
    const double byte_time = 10.0 / 38400;
    SimConfig paced = config();
    paced.pace = true;
    paced.latency = 0.002;
    start_loader(paced);
    const double sent = clock.timer();
    const Bytes line = data_record(0x0000, Bytes(16, 0xA5));
    // The line is ':', the count, two address bytes, the type, 16 data bytes and the checksum: 22
    // bytes.
    ASSERT_EQ(line.size(), 22u);
    send(line);
    for (size_t i = 0; i < kRxOK.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(port->read_byte(), kRxOK[i]);
        // Byte i of the reply arrives after the latency plus the 22 record bytes plus i+1 reply
        // bytes. For example, i=0 gives 0.002 + 23·byte_time, about 7.99 ms.
        EXPECT_NEAR(clock.timer() - sent, 0.002 + (22.0 + static_cast<double>(i) + 1.0) * byte_time, 1e-12);
    }
}

// Two pages of flash, the second reached through an extended linear address record, and a
// record that wraps at the end of its page.
struct SmallImage {
    std::vector<Bytes> records;
    sim::FlashImage flash;
    // Sum of the data lengths passed to add(): 16+3+3+2 = 24.
    long data_bytes = 0;

    SmallImage() {
        add(0x0000, 0x0000, Bytes(16, 0x5A));
        // The data includes ':' and 0xFF, which must be stored as plain data.
        add(0x0000, 0x0010, {0x3A, 0x00, 0xFF});
        records.push_back(linear_address(0x0001));
        // Writes 0x1FFFE and 0x1FFFF, then wraps to 0x10000 within the same page.
        add(0x0001, 0xFFFE, {0xC0, 0xC1, 0xC2});
        add(0x0001, 0x0100, {0x0D, 0x0A});
        records.push_back(kEnd);
    }
    void add(std::uint16_t upper, std::uint16_t address, const Bytes& data) {
        records.push_back(data_record(address, data));
        for (size_t i = 0; i < data.size(); ++i)
            flash[(std::uint32_t{upper} << 16) + ((address + i) & 0xFFFF)] = data[i];
        data_bytes += static_cast<long>(data.size());
    }
};

TEST_F(SimulatorBootloader, ASmallImageArrivesWholeByteForByte) {
    start_loader();
    const SmallImage image;
    for (size_t i = 0; i + 1 < image.records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exchange(image.records[i]), kRxOK);
    }
    EXPECT_FALSE(simulator->counters().boot.end_record);
    EXPECT_EQ(exchange(kEnd), Bytes{});
    EXPECT_EQ(simulator->flash(), image.flash);
    const sim::FlashImage& flash = simulator->flash();
    // 24 distinct addresses, because no two records overlap.
    EXPECT_EQ(flash.size(), 24u);
    EXPECT_EQ(flash.at(0x0012), 0xFF);
    EXPECT_EQ(flash.at(0x1FFFF), 0xC1) << "the extended linear address was not applied";
    EXPECT_EQ(flash.at(0x10000), 0xC2) << "a record past the page's end did not wrap within it";
    EXPECT_EQ(flash.at(0x10101), 0x0A);
    const sim::BootCounters& boot = simulator->counters().boot;
    EXPECT_TRUE(boot.end_record);
    // Six records: four data records, the linear address record and the end record.
    EXPECT_EQ(boot.records_received, 6);
    EXPECT_EQ(boot.records_accepted, 6);
    EXPECT_EQ(boot.records_rejected, 0);
    EXPECT_EQ(boot.data_bytes_written, image.data_bytes);
    EXPECT_EQ(simulator->mode(), SimMode::kResetting);
}

TEST_F(SimulatorBootloader, ARefusedOrUnanswerableRecordKeepsItsNumberUntilTaken) {
    struct Case {
        const char* what;
        bool unknown;
        int record;
        int times;
        Bytes refusal;
    } cases[] = {
        {"first record refused once", false, 0, 1, kRxWR},
        {"address record refused three times", false, 2, 3, kRxWR},
        {"data record answered ?? twice", true, 3, 2, text("??\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_loader();
        (c.unknown ? simulator->faults.boot.unknown_reply_record
                   : simulator->faults.boot.refuse_record)[c.record] = c.times;
        const SmallImage image;
        std::vector<Bytes> replies;
        for (size_t i = 0; i + 1 < image.records.size(); ++i) {
            // Each record is resent until RxOK comes back; the cap of 20 replies keeps a broken
            // run from looping forever.
            do replies.push_back(exchange(image.records[i]));
            while (replies.back() != kRxOK && replies.size() < 20);
        }
        std::vector<Bytes> expected(image.records.size() - 1, kRxOK);
        // The expected replies are five RxOK with the refusals inserted at the record's position.
        // For example, the address case gives eight replies with RxWR at positions 2 to 4.
        expected.insert(expected.begin() + c.record, static_cast<size_t>(c.times), c.refusal);
        EXPECT_EQ(replies, expected);
        send(kEnd);
        EXPECT_EQ(simulator->flash(), image.flash);
        const sim::BootCounters& boot = simulator->counters().boot;
        // Each retry is counted as another received record.
        EXPECT_EQ(boot.records_received, 6 + c.times);
        EXPECT_EQ(boot.records_rejected, c.unknown ? 0 : c.times);
        EXPECT_EQ(boot.records_unknown, c.unknown ? c.times : 0);
        // Entries leave the fault maps once they are used up.
        EXPECT_TRUE(simulator->faults.boot.refuse_record.empty());
        EXPECT_TRUE(simulator->faults.boot.unknown_reply_record.empty());
    }
}

TEST_F(SimulatorBootloader, TheLoaderHangsUpOnTheNthRecordWithoutAnAnswer) {
    start_loader();
    simulator->faults.boot.hang_up_after_records = 3;
    const SmallImage image;
    EXPECT_EQ(exchange(image.records[0]), kRxOK);
    EXPECT_EQ(exchange(image.records[1]), kRxOK);
    // The third record is received but never answered; the port is gone instead.
    send(image.records[2]);
    EXPECT_TRUE(port->gone());
    EXPECT_EQ(port->read_byte(), kSerialGone);
    EXPECT_EQ(simulator->counters().boot.records_received, 3);
    EXPECT_EQ(simulator->counters().boot.records_accepted, 2);
}

TEST_F(SimulatorBootloader, RecordsArrivingWhileTheFlashIsErasedAreRefused) {
    struct Case {
        double after;  // seconds from the start command's arrival
        Bytes reply;
    } cases[] = {{0.0, kRxWR}, {1.999, kRxWR}, {2.0, kRxOK}, {5.0, kRxOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        SimConfig erasing = config();
        erasing.boot_erase_seconds = 2.0;
        start(erasing);
        const double started = clock.timer();
        EXPECT_EQ(exchange(kStart), text("CommandOK\r\n"));
        clock.advance_to(started + c.after);
        EXPECT_EQ(exchange(data_record(0, {1})), c.reply);
    }
}

}  // namespace
}  // namespace zarn::test::boot
