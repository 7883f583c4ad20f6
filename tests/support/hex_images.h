#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text_format.h"

namespace zarn::test {

// A small software image: forty records of sixteen bytes from address 0, record r holding the
// bytes r * 7 + i, between the base-address record and the end record.
inline std::string forty_record_image() {
    std::string text = ":020000040000FA\r\n";
    for (int r = 0; r < 40; ++r) {
        std::vector<std::uint8_t> rec = {16, static_cast<std::uint8_t>((r * 16) >> 8),
                                         static_cast<std::uint8_t>(r * 16), 0};
        for (int i = 0; i < 16; ++i) rec.push_back(static_cast<std::uint8_t>(r * 7 + i));
        std::uint8_t sum = 0;
        for (auto x : rec) sum += x;
        rec.push_back(static_cast<std::uint8_t>(-sum));
        text += ":";
        for (auto x : rec) text += strformat("%02X", x);
        text += "\r\n";
    }
    return text + ":00000001FF\r\n";
}

}  // namespace zarn::test
