#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A whole-file check of an Intel-hex image, beyond the controller's own
// per-record check, so the person sees what is wrong before a download.
namespace zarn {

struct IntelHexReport {
    bool valid = false;
    std::vector<std::string> problems;  // "line N: ..."
    int records = 0;
    std::uint32_t data_bytes = 0;
    std::uint32_t lowest_address = 0;
    std::uint32_t highest_address = 0;  // of the last data byte
    bool has_end_record = false;

    // One line for the panel: "8192 records, 131072 bytes at 0x00000-0x1FFFF" or the first problem.
    std::string summary() const;
};

// Checks each record: the colon, hexadecimal digits, the length against the
// byte count, the record type, the checksum, and that an end record closes the file.
IntelHexReport check_intel_hex(const std::vector<std::string>& lines);

// The bytes of one record line after its colon; false when the line is not hexadecimal pairs.
bool record_bytes(const std::string& line, std::vector<std::uint8_t>& bytes);

}  // namespace zarn
