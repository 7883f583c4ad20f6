/*
 * Keeps a check list of the named channels in the channel table: sync rebuilds the items only when
 * the names change, then sets each item's enabled flag and tick from its channel record. A user
 * tick reaches ticked, which hands it to the plot choices, saves them and syncs again; when input
 * is trapped or a log is running it only syncs, which puts the tick back.
 */
#include "gui/monitoring/log_channel_list.h"

#include <QSignalBlocker>

#include "monitor/data_log.h"

namespace zarn {

namespace {

// Every registry call for this list goes through this one reference.
ControlRef list_ref() { return ControlRef{logPanel, logpanel::channel_list}; }

}  // namespace

LogChannelList::LogChannelList(const Services& services, QtUserInterface& ui, QWidget* parent)
    : QListWidget(parent), s_(services), ui_(ui) {
    setObjectName("log_channel_list");
    setSelectionMode(QAbstractItemView::NoSelection);
    setToolTip("Ticked channels are plotted and go into the log");
    ui_.controls().add(list_ref(), this, ControlRegistry::Kind::check_list);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ticked(item); });
    // Filled at once, so the list shows the table as it stands when built.
    sync();
}

void LogChannelList::sync() {
    const ChannelTable& table = s_.channels;
    std::vector<std::pair<int, std::string>> items;
    // Channels with empty names are left out, so rows and indices can differ: named channels 0, 1
    // and 3 fill rows 0 to 2 with indices 0, 1 and 3.
    for (int i = 0; i < kChannelCount; ++i)
        if (!table.pump_data[i].name.empty()) items.emplace_back(i, table.pump_data[i].name);
    // Rebuilt only for another definition, so the list keeps its scroll position.
    if (items != shown_items_ || count() != static_cast<int>(items.size())) {
        ui_.controls().set_items(list_ref(), items);
        shown_items_ = items;
    }
    // Flag and tick writes below must not re-enter ticked.
    const QSignalBlocker quiet(this);
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        const int index = entry->data(Qt::UserRole).toInt();
        // An item whose index is outside the table is left as it is.
        if (index < 0 || index >= kChannelCount) continue;
        const PumpChannel& channel = table.pump_data[index];
        const bool suppressed = table.load_sense_dimmed == 1 && index == table.load_sense_data_index;
        // A channel that is not read, or the load-sense channel beside a torque
        // channel, cannot be logged whatever its tick says.
        const bool switchable = channel.enabled != 0 && channel.shown != 0 && !suppressed;
        Qt::ItemFlags flags = entry->flags() | Qt::ItemIsUserCheckable;
        // Items stay checkable either way, so a disabled one still shows its tick.
        entry->setFlags(switchable ? flags | Qt::ItemIsEnabled : flags & ~Qt::ItemIsEnabled);
        entry->setCheckState(channel.trace_on == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void LogChannelList::ticked(QListWidgetItem* item) {
    const int index = item->data(Qt::UserRole).toInt();
    // While logging the columns of the file are fixed.
    if (s_.flags.trap_input || s_.log.log_status == 1 || index < 0 || index >= kChannelCount) {
        sync();
        return;
    }
    s_.plots.choose_plot_channel(index, item->checkState() == Qt::Checked ? 1 : 0);
    s_.plots.save_plot_choices();
    sync();
}

}  // namespace zarn
