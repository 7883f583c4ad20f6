/*
 * Each recorded pass adds one point to three rings at once: the plotted percents, and the scaled
 * values in unit systems 0 and 1. Since `clear` empties all three together, a given points_back
 * names the same pass in each.
 */
#include "monitor/live_history.h"

namespace zarn {

LiveHistory::LiveHistory(int passes)
    : plotted_(kTraces, passes), values_{TraceHistory(kTraces, passes), TraceHistory(kTraces, passes)} {}

void LiveHistory::record(const std::array<double, kChannelCount>& plotted, const ChannelArray& channels) {
    // Only the first kTraces of the kChannelCount plotted percents are taken.
    plotted_.add_points(plotted.data(), kTraces);
    std::array<double, kTraces> values{};
    for (int u = 0; u < 2; ++u) {
        for (int t = 0; t < kTraces; ++t) values[t] = channels[t].scaled_value[u];
        values_[u].add_points(values.data(), kTraces);
    }
}

void LiveHistory::clear() {
    plotted_.clear();
    for (TraceHistory& values : values_) values.clear();
}

std::optional<double> LiveHistory::value_at(int unit, int trace, int points_back) const {
    if (unit != 0 && unit != 1) return std::nullopt;
    return values_[unit].value_at(trace, points_back);
}

}  // namespace zarn
