// The whole-file Intel-hex check on arbitrary text: every problem is named,
// and the counts stay within what the lines hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/intel_hex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(static_cast<char>(data[i]));
    }
    const zarn::IntelHexReport report = zarn::check_intel_hex(lines);
    if (report.records > static_cast<int>(lines.size())) __builtin_trap();
    if (report.valid != report.problems.empty()) __builtin_trap();
    if (report.data_bytes > 255u * lines.size()) __builtin_trap();
    report.summary();
    return 0;
}
