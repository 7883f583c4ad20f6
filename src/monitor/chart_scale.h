#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "monitor/pump_channel.h"

// The arithmetic of the strip chart's side scales: the chart's axis is always
// 0 to 100, and a side scale translates it back into one channel's units.
namespace zarn {

struct ScaleLabels {
    std::array<std::string, 5> labels;  // bottom to top
    std::string title;
    int color = 0;
};

enum class ScaleSide { left, right };

// Labels and title for channel `index` in unit system `u`.
ScaleLabels scale_labels(const PumpChannel& ch, int index, int u, ScaleSide side, int displacement_adj_style,
                         int pump_disp_data_limit);

// The printf format of a label for the step between labels.
const char* scale_label_format(double step);

// Items of the scale lists: every named, shown channel, value = channel index.
std::vector<std::pair<int, std::string>> scale_list_items(
    const std::array<PumpChannel, kChannelCount>& channels, int channel_count, int u,
    int displacement_adj_style);

}  // namespace zarn
