#pragma once

#include <array>
#include <optional>

#include "monitor/channel_table.h"
#include "monitor/trace_history.h"

namespace zarn {

// The recent past of the live channels, as both strip charts draw it and read
// it back: for each of the first 22 channels, the percent plotted at every pass
// up to the longest time window the charts offer, and the value that point
// stood for in both unit systems. Every trace is kept whether its channel is on
// the chart or not, so a channel switched back on shows its past at once. The
// charts keep nothing of their own; a disconnect empties the history.
class LiveHistory {
public:
    static constexpr int kTraces = 22;
    static constexpr int kDefaultPasses = 5000;

    explicit LiveHistory(int passes = kDefaultPasses);

    // One pass read from the controller: each trace takes its plotted percent and
    // the channel's values as scaled in this pass.
    void record(const std::array<double, kChannelCount>& plotted, const ChannelArray& channels);
    void clear();

    const TraceHistory& plotted() const { return plotted_; }
    // The value trace `trace` stood for in unit system `unit` (0 or 1) `points_back`
    // passes ago; none when that pass is no longer held.
    std::optional<double> value_at(int unit, int trace, int points_back) const;

private:
    TraceHistory plotted_;
    std::array<TraceHistory, 2> values_;
};

}  // namespace zarn
