#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "app/system.h"
#include "gui/program/qt_user_interface.h"

namespace zarn {

// The log panel's channel check list: the channels of the loaded data
// definition, ticked when they are plotted and so logged. A tick switches the
// channel's trace as the chart's own switches do and is remembered in the
// plot file.
class LogChannelList : public QListWidget {
public:
    LogChannelList(System& system, QtUserInterface& ui, QWidget* parent = nullptr);

    // Names from the channel table, ticks from the channels' trace switches.
    void sync();

private:
    void ticked(QListWidgetItem* item);

    System& s_;
    QtUserInterface& ui_;
    std::vector<std::pair<int, std::string>> shown_items_;
};

}  // namespace zarn
