#pragma once

#include "monitor/channel_table.h"
#include "runtime/event_list.h"
#include "settings/options.h"
#include "ui/messages.h"
#include "ui/user_interface.h"

namespace zarn {

// Which live data channels are on the strip charts and checked in the log's
// channel list, and the person's choices of them kept in the definition's plot file.
class PlotChoices {
public:
    PlotChoices(ChannelTable& channels, Options& options, Messages& messages, UserInterface& ui)
        : channels_(channels), options_(options), messages_(messages), ui_(ui) {}

    // A channel on or off the chart and the log; the suppressed load-sense channel stays off.
    void update_plot_on_off(int channel, int on);
    // A person's choice of a channel for the chart and the log: applied, and
    // kept as the loaded definition's plot selection.
    void choose_plot_channel(int channel, int on);
    // Writes the plot selection to the definition's plot file; tells the person when it cannot.
    void save_plot_choices();

    // The chart, its switches and the log's channel list follow each channel put on or off.
    EventList<int> plot_changed;

private:
    ChannelTable& channels_;
    Options& options_;
    Messages& messages_;
    UserInterface& ui_;
};

}  // namespace zarn
