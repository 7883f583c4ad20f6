#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "app/plot_choices.h"
#include "gui/program/qt_user_interface.h"
#include "monitor/channel_table.h"
#include "monitor/data_log.h"
#include "runtime/program_flags.h"

namespace zarn {

// The log panel's channel check list: the channels of the loaded data
// definition, ticked when they are plotted and so logged. A tick switches the
// channel's trace as the chart's own switches do and is remembered in the
// plot file.
class LogChannelList : public QListWidget {
public:
    // The subsystems it works through.
    struct Services {
        ChannelTable& channels;
        ProgramFlags& flags;
        DataLog& log;
        PlotChoices& plots;
    };

    LogChannelList(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    // Names from the channel table, ticks from the channels' trace switches.
    void sync();

private:
    void ticked(QListWidgetItem* item);

    Services s_;
    QtUserInterface& ui_;
    std::vector<std::pair<int, std::string>> shown_items_;
};

}  // namespace zarn
