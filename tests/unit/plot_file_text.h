#pragma once

#include <cstdio>
#include <set>
#include <string>

namespace zarn::test {

// The bytes of a plot file in which exactly these channels are plotted.
inline std::string plot_file(const std::set<int>& plotted) {
    std::string text;
    char line[32];
    for (int channel = 0; channel <= 40; ++channel) {
        std::snprintf(line, sizeof line, "showplot_%02d=%d\r\n", channel, plotted.count(channel) ? 1 : 0);
        text += line;
    }
    return text;
}

}  // namespace zarn::test
