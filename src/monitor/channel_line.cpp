/*
 * Turns one comma-separated line of a data definition file into a ChannelLine, and rejects lines
 * that are cut short or carry a channel number outside the table.
 */
#include "monitor/channel_line.h"

#include "monitor/pump_channel.h"
#include "runtime/text_format.h"

namespace zarn {

std::optional<ChannelLine> parse_channel_line(std::string_view text) {
    ChannelLine c;
    const int fields =
        scan(text, "%d,%s[t44],%s[t44],%s[t44],%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%f[p2],%d,%d,%d", c.number,
             c.name, c.unit0, c.unit1, c.precision, c.range_min0, c.range_max0, c.range_min1, c.range_max1,
             c.eng_min, c.eng_max, c.count_min, c.count_max, c.eng_offset, c.percent_offset, c.unit_factor,
             c.unit_offset, c.trace_on, c.enabled);
    // The field count from scan must be exactly 19. A line that stops after 18 columns gives 18
    // and yields nothing, even when the columns it has are valid.
    if (fields != 19 || c.number < 0 || c.number >= kChannelCount) return std::nullopt;
    return c;
}

}  // namespace zarn
