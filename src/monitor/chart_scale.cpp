/*
 * Builds the side-scale labels and the scale list texts for the strip chart from each channel's
 * ranges, names and units.
 */
#include "monitor/chart_scale.h"

#include "runtime/text_format.h"

namespace zarn {

const char* scale_label_format(double step) {
    // A step of 1 uses "%.2f", a step of 10 uses "%.1f" and a step of 50 uses "%.0f".
    if (step < 2.5) return "%.2f";
    if (step <= 25) return "%.1f";
    return "%.0f";
}

ScaleLabels scale_labels(const PumpChannel& ch, int index, int u, ScaleSide side, int displacement_adj_style,
                         int pump_disp_data_limit) {
    // Any u other than 1 is treated as 0.
    u = u == 1 ? 1 : 0;
    double bottom = ch.range_min[u];
    const double top = ch.range_max[u];
    // Only channels 0 and 1 move their bottom. An adjusted style gives -100, and a right-side
    // scale with limit 1 gives -20.
    if (index == 0 || index == 1) {
        if (displacement_adj_style != 0)
            bottom = -100;
        else if (side == ScaleSide::right && pump_disp_data_limit == 1)
            bottom = -20;
    }
    // Bottom 0 and top 400 give step 100 and labels 0, 100, 200, 300, 400; the top label is
    // printed from top itself.
    const double step = (top - bottom) / 4;
    const char* format = scale_label_format(step);
    ScaleLabels out;
    for (int k = 0; k < 4; ++k) out.labels[k] = strformat(format, bottom + k * step);
    out.labels[4] = strformat(format, top);
    // The left title opens with '<' and the right title ends with '>'.
    out.title = side == ScaleSide::left ? "<" + ch.name + "-" + ch.unit_name[u]
                                        : ch.name + "-" + ch.unit_name[u] + ">";
    out.color = ch.trace_color;
    return out;
}

std::vector<std::pair<int, std::string>> scale_list_items(
    const std::array<PumpChannel, kChannelCount>& channels, int channel_count, int u,
    int displacement_adj_style) {
    u = u == 1 ? 1 : 0;
    std::vector<std::pair<int, std::string>> items;
    // channel_count is capped at kChannelCount.
    for (int i = 0; i < channel_count && i < kChannelCount; ++i) {
        const PumpChannel& ch = channels[i];
        if (ch.name.empty() || !ch.shown) continue;
        std::string text;
        // Channel 1 lists its percent span by style instead of its units range.
        if (i == 1)
            text = ch.name + (displacement_adj_style == 0 ? " 0 to 100" : " -100 to +100");
        else
            text = strformat("%s %f-%f %s", ch.name.c_str(), static_cast<double>(ch.range_min[u]),
                             static_cast<double>(ch.range_max[u]), ch.unit_name[u].c_str());
        items.emplace_back(i, text);
    }
    return items;
}

}  // namespace zarn
