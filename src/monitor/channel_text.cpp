/*
 * Formats a channel's value, percent and snapshot line as text.
 */
#include "monitor/channel_text.h"

#include "runtime/text_format.h"

namespace zarn {

std::string channel_value_text(const PumpChannel& ch, double value, int units) {
    // units 1 picks the second unit name; any other value picks the first. With precision 1, 57.3
    // shows "57.30 BAR" and 157.3 shows "157 BAR".
    return strformat("%.*f %s", ch.precision > 0 && value < 100 ? 2 : 0, value,
                     ch.unit_name[units == 1 ? 1 : 0].c_str());
}

std::string channel_percent_text(const PumpChannel& ch) {
    // A percent_int above 32767 shows a single space.
    return ch.percent_int > 32767 ? std::string(" ") : strformat("%.1f", ch.percent);
}

std::vector<std::string> channel_snapshot_lines(const std::array<PumpChannel, kChannelCount>& channels) {
    std::vector<std::string> lines;
    // Unnamed slots, such as those left empty by a load, are left out.
    for (const PumpChannel& channel : channels)
        if (!channel.name.empty())
            lines.push_back(channel.name + ": " + format_real(channel.shown_value(), channel.precision) +
                            " " + channel.shown_unit());
    return lines;
}

}  // namespace zarn
