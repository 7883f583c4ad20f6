#pragma once

#include <array>
#include <string>
#include <vector>

#include "monitor/pump_channel.h"

namespace zarn {

// How the live data shows a channel, the same on every page.

// A channel in use whose displays are visible.
inline bool channel_listed(const PumpChannel& ch) { return ch.enabled && ch.shown; }
// A value of the channel with its unit: two decimals below 100 for a channel with decimals, else none.
std::string channel_value_text(const PumpChannel& ch, double value, int units);
// The percent of the channel's span with one decimal; a blank for a count beyond the span's reach.
std::string channel_percent_text(const PumpChannel& ch);
// The live data as a report ends with it: "NAME: VALUE UNIT" for each named channel, with the
// channel's decimals in the unit system it shows.
std::vector<std::string> channel_snapshot_lines(const std::array<PumpChannel, kChannelCount>& channels);

}  // namespace zarn
