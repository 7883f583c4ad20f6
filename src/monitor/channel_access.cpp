/*
 * Decides from a channel's flags and the link state whether the data page's per-channel controls
 * are dimmed, and whether the data block choice can be used.
 */
#include "monitor/channel_access.h"

namespace zarn {

bool channel_controls_dimmed(const PumpChannel& channel, int index, const ChannelAccessState& state) {
    if (state.logging) return true;
    // This is checked after the logging test, so a running log still dims the fixed ZARN channels.
    // Index 12 is fixed and index 13 is not.
    if (state.zarn && index < kZarnFixedChannels) return false;
    if (!channel.enabled || !channel.shown) return true;
    return !state.port_open && !state.offline;
}

bool data_set_choice_usable(bool port_open, int control_mode, int loaded_definition) {
    if (!port_open) return false;
    if (control_mode == 4 || control_mode == 5 || control_mode == 10) return false;
    return loaded_definition <= 601;
}

}  // namespace zarn
