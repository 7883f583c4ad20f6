#pragma once

#include "monitor/pump_channel.h"

namespace zarn {

// What decides whether the data page's per-channel controls may be used.
struct ChannelAccessState {
    bool port_open = false;
    bool offline = false;
    bool logging = false;
    bool zarn = false;
};

// The first channels of a ZARN controller's block are always there: only a running log dims them.
constexpr int kZarnFixedChannels = 13;

// A channel's chart switch is dimmed when its own flags say it is not in use, while the data log
// runs (the log's columns stay as they started), or with neither a port open nor offline work.
bool channel_controls_dimmed(const PumpChannel& channel, int index, const ChannelAccessState& state);

// The choice between the standard and the extended data block needs a live link, a control mode
// that reads one of those two blocks (not 4, 5 or 10) and one of them loaded now.
bool data_set_choice_usable(bool port_open, int control_mode, int loaded_definition);

}  // namespace zarn
