/*
 * Checks a delivered Intel HEX image in two ways: by parsing it in the test, and by feeding its
 * records to the simulator's loader over a loopback port. crlf_lines splits the file on CR LF,
 * record_bytes turns each line into bytes, and parse checks each record's length and checksum.
 * parse also builds a flash map keyed by absolute address, which the second test compares with the
 * simulator's flash after loading.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/loopback_port.h"
#include "sim/simulator.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kImage = data_dir() / "hexfiles" / "FWX-10006-B_Rev_D.hex";
constexpr std::uint32_t kImageBytes = 128 * 1024;

// The file's lines without their CR LF; a line end of any other kind fails the test.
std::vector<std::string> crlf_lines(const std::string& file) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < file.size()) {
        const size_t end = file.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no CR LF";
            break;
        }
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The bytes of a record line after its ':', from upper-case hexadecimal pairs only.
bool record_bytes(const std::string& line, Bytes& bytes) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    bytes.clear();
    // The shortest record is ':' plus five bytes (count, two address bytes, type, checksum), which
    // is 11 characters, as in ":00000001FF". A ':' followed by whole pairs always gives an odd
    // length, so line[i + 1] below stays in range.
    if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) return false;
    for (size_t i = 1; i < line.size(); i += 2) {
        const int high = digit(line[i]), low = digit(line[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

struct ParsedImage {
    std::vector<Bytes> records;
    sim::FlashImage flash;
};

// Checks every record as the loader would and gathers the data they put in flash.
ParsedImage parse(const std::vector<std::string>& lines) {
    ParsedImage image;
    std::uint32_t base = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "line " << n + 1 << ": " << lines[n]);
        Bytes b;
        if (!record_bytes(lines[n], b)) {
            ADD_FAILURE() << "not a record of upper-case hexadecimal pairs";
            continue;
        }
        // A record holds its data bytes plus five others, so a count of 0x10 means 21 bytes.
        EXPECT_EQ(b.size(), 5u + b[0]) << "byte count";
        std::uint8_t sum = 0;
        // All bytes, the checksum included, sum to 0 modulo 256. For ":020000040000FA": 02+04+FA =
        // 0x100, which wraps to 0.
        for (std::uint8_t x : b) sum = static_cast<std::uint8_t>(sum + x);
        EXPECT_EQ(sum, 0) << "checksum";
        // An extended linear address record (type 04) gives the upper 16 address bits for the data
        // records after it, until the next such record.
        if (b[3] == 0x04) base = static_cast<std::uint32_t>(b[4] << 8 | b[5]) << 16;
        if (b[3] == 0x00)
            for (size_t i = 0; i < b[0]; ++i) image.flash[base + ((b[1] << 8 | b[2]) + i)] = b[4 + i];
        image.records.push_back(b);
    }
    return image;
}

TEST(SimulatorHexImage, TheDeliveredImageIsValidIntelHexThatTheToolAccepts) {
    const std::vector<std::string> lines = crlf_lines(read_file(kImage));
    // 128 KiB in 16-byte records is 8192 data records, plus two address records (pages 0 and 1)
    // and the end record.
    ASSERT_EQ(lines.size(), 8192u + 2u + 1u);
    EXPECT_EQ(lines.front().substr(0, 3), ":02") << "the tool takes only a file that begins with :02";
    EXPECT_EQ(lines.front(), ":020000040000FA");
    EXPECT_EQ(lines.back(), ":00000001FF");
    const ParsedImage image = parse(lines);

    // Data records of 16 bytes, one after the other from address 0, and an extended linear
    // address record before each 64 KiB page.
    std::uint32_t expected_address = 0;
    // The last record is the end record, so the walk stops before it.
    for (size_t n = 0; n + 1 < image.records.size(); ++n) {
        SCOPED_TRACE(lines[n]);
        const Bytes& b = image.records[n];
        if (expected_address % 0x10000 == 0 && b[3] == 0x04) {
            EXPECT_EQ(b, (Bytes{2, 0, 0, 4, 0, static_cast<std::uint8_t>(expected_address >> 16),
                                static_cast<std::uint8_t>(-(6 + (expected_address >> 16)))}));
            continue;
        }
        ASSERT_EQ(b[3], 0x00) << "an address record is missing or out of place";
        EXPECT_EQ(b[0], 16);
        // The record's offset wraps at each page, so an expected address of 0x10010 must carry
        // offset 0x0010.
        EXPECT_EQ(static_cast<std::uint32_t>(b[1] << 8 | b[2]), expected_address & 0xFFFF);
        expected_address += 16;
    }
    EXPECT_EQ(expected_address, kImageBytes);
    // With exactly kImageBytes entries from 0 to kImageBytes - 1, the flash has no gaps.
    ASSERT_EQ(image.flash.size(), kImageBytes);
    EXPECT_EQ(image.flash.begin()->first, 0u);
    EXPECT_EQ(image.flash.rbegin()->first, kImageBytes - 1);
}

TEST(SimulatorHexImage, TheDeliveredImageArrivesWholeInTheLoader) {
    const std::vector<std::string> lines = crlf_lines(read_file(kImage));
    const ParsedImage image = parse(lines);
    TempDir dir;
    sim::SimConfig config;
    config.program_folder = data_dir();
    config.nonvolatile_file = dir / "nvram.txt";
    sim::Simulator simulator(config);
    VirtualClock clock;
    LoopbackPort port(simulator, clock);
    PortSettings settings;
    settings.baud = config.line_baud();
    ASSERT_EQ(port.open(settings), 0);
    // A zero timeout makes each read return only what the simulator has already answered.
    port.set_timeout(0.0);
    auto exchange = [&](const Bytes& bytes) {
        for (std::uint8_t b : bytes) port.write_byte(b);
        Bytes out(64);
        out.resize(static_cast<size_t>(port.read(out.data(), static_cast<int>(out.size()))));
        return std::string(out.begin(), out.end());
    };

    // The command frame repeats its kind byte around the two-byte number, and the loader must
    // answer it before any record is sent.
    ASSERT_EQ(exchange({0x31, 0x20, 0x01, 0x31}), "CommandOK\r\n");
    int accepted = 0;
    for (const Bytes& record : image.records) {
        Bytes line = record;
        // Each record goes as ':' followed by its raw bytes, not as hexadecimal text.
        line.insert(line.begin(), ':');
        if (exchange(line) == "RxOK\r\n") ++accepted;
    }
    // All records but one must draw RxOK; the end record's effect is checked through the counters
    // instead.
    EXPECT_EQ(accepted, static_cast<int>(image.records.size()) - 1);
    EXPECT_TRUE(simulator.counters().boot.end_record);
    EXPECT_EQ(simulator.counters().boot.data_bytes_written, static_cast<long>(kImageBytes));
    EXPECT_TRUE(simulator.flash() == image.flash) << "the flash differs from the file's data";
}

}  // namespace
}  // namespace zarn::test
