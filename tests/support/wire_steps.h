#pragma once

#include <deque>
#include <string>
#include <vector>

#include "sim/sim_counters.h"

namespace zarn::test {

// What the controller was told, frame by frame from the `from`-th frame of its log, with texts
// whole: "64=1" for one value and its write, "7=\"ZX...\"" for a text (several values, one
// write), "write 53" for a write without a value, "read 53" for a read, "ack" for a link check.
inline std::vector<std::string> wire_steps(const std::deque<sim::FrameBytes>& log, size_t from) {
    std::vector<std::string> steps;
    std::vector<int> values;
    for (size_t i = from; i < log.size(); ++i) {
        const sim::FrameBytes& f = log[i];
        const int number = (f[1] & 0x7F) * 256 + f[2];
        if (f[0] == 0x30) {
            values.push_back(f[1] * 256 + f[2]);
        } else if (f[0] == 0x31 && (f[1] & 0x80)) {
            if (values.empty()) {
                steps.push_back("write " + std::to_string(number));
            } else if (values.size() == 1) {
                steps.push_back(std::to_string(number) + "=" + std::to_string(values.back()));
            } else {
                std::string text;
                for (int v : values) text.push_back(static_cast<char>(v & 0xFF));
                steps.push_back(std::to_string(number) + "=\"" + text + "\"");
            }
            values.clear();
        } else if (f[0] == 0x31) {
            steps.push_back("read " + std::to_string(number));
        } else {
            steps.push_back("ack");
        }
    }
    return steps;
}

}  // namespace zarn::test
