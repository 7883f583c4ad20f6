/*
 * Puts live data channels on or off the chart and the log's channel list and keeps the person's
 * choices in the options' plot selection. choose_plot_channel goes through update_plot_on_off and
 * then stores the state that was actually applied, so a suppressed channel is stored as off.
 */
#include "app/plot_choices.h"

#include "monitor/data_log.h"
#include "ui/panels.h"

namespace zarn {

void PlotChoices::update_plot_on_off(int channel, int on) {
    if (channel < 0 || channel >= kChannelCount) return;
    PumpChannel& ch = channels_.pump_data[channel];
    // While load_sense_dimmed is 1 the load-sense channel is forced off whatever on says: on = 1
    // for that channel still gives trace_on 0.
    const bool suppressed = channels_.load_sense_dimmed == 1 && channel == channels_.load_sense_data_index;
    ch.trace_on = suppressed ? 0 : on;
    // Only an enabled, shown channel has a tick to set; plot_changed is raised either way.
    if (ch.enabled && ch.shown)
        ui_.set_checked(ControlRef{logPanel, logpanel::channel_list}, channel, ch.trace_on != 0);
    plot_changed.raise(channel);
}

void PlotChoices::choose_plot_channel(int channel, int on) {
    if (channel < 0 || channel >= kChannelCount) return;
    update_plot_on_off(channel, on);
    if (channel < static_cast<int>(options_.showplot.size()))
        options_.showplot[channel] = channels_.pump_data[channel].trace_on;
}

void PlotChoices::save_plot_choices() {
    if (!options_.save_plot_inifile()) messages_.show_timed_message(options_.last_error(), 2);
}

}  // namespace zarn
