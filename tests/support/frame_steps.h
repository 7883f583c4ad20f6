#pragma once

#include <deque>
#include <string>
#include <vector>

#include "sim/sim_counters.h"

namespace zarn::test {

// What the controller was told, frame by frame from the `from`-th frame of its log: "64=1"
// for a value and its write, "read 53" for a read, "ack" for a link check.
inline std::vector<std::string> frame_steps(const std::deque<sim::FrameBytes>& log, size_t from) {
    std::vector<std::string> steps;
    int value = 0;
    for (size_t i = from; i < log.size(); ++i) {
        const sim::FrameBytes& f = log[i];
        const int number = (f[1] & 0x7F) * 256 + f[2];
        if (f[0] == 0x30) {
            value = f[1] * 256 + f[2];
        } else if (f[0] == 0x31 && (f[1] & 0x80)) {
            steps.push_back(std::to_string(number) + "=" + std::to_string(value));
        } else if (f[0] == 0x31) {
            steps.push_back("read " + std::to_string(number));
        } else {
            steps.push_back("ack");
        }
    }
    return steps;
}

}  // namespace zarn::test
