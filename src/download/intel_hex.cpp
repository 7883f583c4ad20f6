/*
 * Checks an Intel-hex image line by line before a download and condenses the result into an
 * IntelHexReport. Each line is turned into bytes by record_bytes, then its length, checksum and
 * record type are checked. Address records set a running base that later data records add their
 * offsets to, so the order of records matters.
 */
#include "download/intel_hex.h"

#include <algorithm>

#include "runtime/ascii.h"
#include "runtime/text_format.h"

namespace zarn {

namespace {
// Value 0 to 15 of one hexadecimal digit, or -1 so that the caller rejects the whole line.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ascii_upper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr size_t kMaxListedProblems = 20;
}  // namespace

bool record_bytes(const std::string& line, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // A colon must be followed by an even number of digits: ":00000001FF" has 11 characters and
    // passes, while an odd tail fails before any byte is decoded.
    if (line.empty() || line[0] != ':' || (line.size() - 1) % 2 != 0) return false;
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
        const int hi = hex_digit(line[i]), lo = hex_digit(line[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return true;
}

std::string IntelHexReport::summary() const {
    if (!valid) return problems.empty() ? "Not an Intel-hex file" : problems.front();
    if (data_bytes == 0) return strformat("%d records, no data", records);
    return strformat("%d records, %u bytes at 0x%05X-0x%05X", records, data_bytes, lowest_address,
                     highest_address);
}

IntelHexReport check_intel_hex(const std::vector<std::string>& lines) {
    IntelHexReport r;
    std::uint32_t base = 0;
    bool any_data = false;
    auto problem = [&](size_t line, const std::string& what) {
        // Only 20 messages are kept and later ones are dropped, but the report still ends up
        // invalid.
        if (r.problems.size() < kMaxListedProblems)
            r.problems.push_back(strformat("line %zu: ", line + 1) + what);
    };
    std::vector<std::uint8_t> b;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (r.has_end_record) {
            problem(i, "after the end record");
            continue;
        }
        if (!record_bytes(line, b)) {
            problem(i, "not a record of hexadecimal pairs");
            continue;
        }
        // The count byte, two address bytes, the type and the checksum make five bytes besides the
        // data, so a record with count 0x10 must decode to 21 bytes.
        if (b.size() < 5 || b.size() != static_cast<size_t>(b[0]) + 5) {
            problem(i, "its length does not match its byte count");
            continue;
        }
        std::uint8_t sum = 0;
        // All bytes, the checksum included, must add up to 0 modulo 256. With a stored checksum of
        // FE and a sum of FF, the message asks for FE minus FF, which is FF.
        for (std::uint8_t x : b) sum = static_cast<std::uint8_t>(sum + x);
        if (sum != 0) {
            problem(i, strformat("checksum %02X should be %02X", b.back(),
                                 static_cast<std::uint8_t>(b.back() - sum)));
            continue;
        }
        ++r.records;
        const std::uint32_t offset = b[1] * 256u + b[2];
        switch (b[3]) {
            case 0x00:
                if (b[0] > 0) {
                    // After a linear address record 0001 the base is 0x10000, so 16 bytes at
                    // offset 0x0010 span 0x10010 to 0x1001F; the first data record sets the range
                    // instead of being compared with the zeroed fields.
                    const std::uint32_t first = base + offset, last = first + b[0] - 1;
                    r.lowest_address = any_data ? std::min(r.lowest_address, first) : first;
                    r.highest_address = any_data ? std::max(r.highest_address, last) : last;
                    any_data = true;
                    r.data_bytes += b[0];
                }
                break;
            case 0x01:
                r.has_end_record = true;
                break;
            case 0x02:
                if (b[0] != 2) problem(i, "a segment address record holds two bytes");
                base = (b[4] * 256u + b[5]) << 4;
                break;
            case 0x04:
                if (b[0] != 2) problem(i, "a linear address record holds two bytes");
                base = (b[4] * 256u + b[5]) << 16;
                break;
            case 0x03:
            case 0x05:
                break;
            default:
                problem(i, strformat("unknown record type %02X", b[3]));
                break;
        }
    }
    // Pushed directly, so it is listed even when 20 problems are already held.
    if (!r.has_end_record) r.problems.push_back("the end record (:00000001FF) is missing");
    r.valid = r.problems.empty();
    return r;
}

}  // namespace zarn
