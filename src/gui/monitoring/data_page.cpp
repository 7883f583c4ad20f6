/*
 * Shows one table row per channel of the loaded data definition, with a side column for the pump
 * mode, the data set choice, the cam sensor voltage and an all-traces box. flush, run at the
 * screen rate and on show, writes the channel records into the rows, re-reads the trace switches
 * when the listed rows change, and then dims what may not be used. The syncing_ flag is shared by
 * these steps: while it is set, itemChanged and plot_changed are ignored, so the page's own writes
 * are not taken for clicks. A click on a switch goes to the plot choices, which are saved and then
 * read back into every switch.
 */
#include "gui/monitoring/data_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "monitor/channel_access.h"
#include "monitor/channel_text.h"
#include "ui/panels.h"

namespace zarn {

namespace {

// A 12 by 12 square of the trace colour; only the low 24 bits count, so 0x12FF0000 is drawn as
// opaque red 0xFF0000.
QIcon swatch(int rgb) {
    QPixmap square(12, 12);
    square.fill(QColor(QRgb(static_cast<unsigned>(rgb) & 0xFFFFFFu)));
    return QIcon(square);
}

}  // namespace

DataPage::DataPage(const Services& services, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), s_(services) {
    setObjectName("data_page");
    auto* layout = new QHBoxLayout(this);

    // Every channel gets a row up front, so a row number is always the channel index; rows start
    // hidden until show_channels lists them.
    table_ = new QTableWidget(kChannelCount, kColumns, this);
    table_->setObjectName("data_table");
    table_->setHorizontalHeaderLabels({"Chart", "Channel", "Value", "Min", "Max", "% of span"});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    QFont numbers = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    numbers.setPointSizeF(numbers.pointSizeF() + 1);
    for (int row = 0; row < kChannelCount; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem;
            // Value, min, max and percent columns are right aligned in a fixed-width font, so the
            // digits line up from row to row.
            if (column >= value_column) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                item->setFont(numbers);
            }
            // Switch items can be ticked but neither selected nor edited.
            if (column == switch_column) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            table_->setItem(row, column, item);
        }
        table_->setRowHidden(row, true);
    }
    table_->horizontalHeader()->setSectionResizeMode(name_column, QHeaderView::Stretch);
    for (int column : {value_column, min_column, max_column, percent_column})
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    table_->setColumnWidth(switch_column, 60);
    // itemChanged also fires for every setText and setCheckState the page makes; the column test
    // drops the text columns, and syncing_ drops the switch writes of sync_switches and
    // apply_access.
    QObject::connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!syncing_ && item->column() == switch_column)
            switch_changed(item->row(), item->checkState() == Qt::Checked);
    });
    layout->addWidget(table_, 3);

    // A trace switched elsewhere, such as in the log panel's list, shows here too, unless the
    // change came from this page's own sync.
    services.plots.plot_changed.subscribe([this](int) {
        if (!syncing_) sync_switches();
    });

    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    auto* mode = new QLabel(this);
    mode->setObjectName("mode_indicator");
    ui.controls().add(ctrl(dataPanel, data::mode_indicator), mode);
    form->addRow("Pump mode", mode);
    data_set_ = new QComboBox(this);
    auto* data_set = data_set_;
    data_set->setObjectName("data_set");
    data_set->addItem("Standard (600)", 600);
    data_set->addItem("Extended (601)", 601);
    data_set->setToolTip("The live data block the controller is asked for");
    // activated comes only from a user's choice, not from setCurrentIndex, so showing the loaded
    // definition never asks for a load.
    QObject::connect(data_set, &QComboBox::activated, this, [this, data_set](int index) {
        if (s_.flags.trap_input) return;
        s_.channels.init_pump_data_load_file_cmdval(data_set->itemData(index).toInt());
    });
    form->addRow("Data set", data_set);
    cam_volts_ = new QLabel(this);
    cam_volts_->setObjectName("cam_volts");
    cam_volts_->setToolTip("The cam position sensor's voltage");
    form->addRow("Cam sensor (V)", cam_volts_);
    form_ = form;
    side->addLayout(form);
    all_ = new QCheckBox("All traces on the chart", this);
    all_->setObjectName("all_traces");
    QObject::connect(all_, &QCheckBox::clicked, this, [this](bool on) { all_traces(on); });
    side->addWidget(all_);
    side->addStretch();
    layout->addLayout(side, 1);

    // Every change of access level, link, control mode or data definition ends in these steps.
    s_.access.applied.subscribe([page = QPointer<DataPage>(this)] {
        // The subscription can outlive the page; the guard skips the call once the page is gone.
        if (page) page->apply_access();
    });
}

void DataPage::showEvent(QShowEvent* event) {
    // The rows are brought up to date before the page first paints.
    flush();
    QWidget::showEvent(event);
}

void DataPage::flush() {
    show_loaded_definition();
    // The cam sensor's voltage comes with the extended data set only.
    const bool extended = s_.channels.loaded_data_cmdval == 601;
    // setRowVisible hides the label together with the value.
    form_->setRowVisible(cam_volts_, extended);
    // Three decimals, e.g. 2.5 volts reads "2.500".
    if (extended) cam_volts_->setText(QString::number(s_.live.cam_volts, 'f', 3));
    show_channels();
    // A log started or stopped changes what may be switched; the page follows on its next frame.
    apply_access();
}

void DataPage::apply_access() {
    // Any port number above zero counts as open.
    const bool port_open = s_.link.comport > 0;
    const ChannelAccessState state{port_open, s_.flags.offline_mode == 1, s_.log.log_status == 1,
                                   s_.connection.ZARN_pump == 1};
    syncing_ = true;  // a change of flags is no change of the switch
    for (int row = 0; row < kChannelCount; ++row) {
        QTableWidgetItem* item = table_->item(row, switch_column);
        // A dimmed switch keeps its tick visible but loses ItemIsEnabled, so it cannot be clicked.
        const bool dimmed = channel_controls_dimmed(s_.channels.pump_data[row], row, state);
        const Qt::ItemFlags flags =
            dimmed ? Qt::ItemIsUserCheckable : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
        // Flags are written only on a change, so a frame with nothing new sends no itemChanged and
        // no repaint.
        if (item->flags() != flags) item->setFlags(flags);
    }
    syncing_ = false;
    // The all-traces box is locked while logging, and otherwise needs an open port or offline
    // mode.
    all_->setEnabled(!state.logging && (port_open || state.offline));
    data_set_->setEnabled(
        data_set_choice_usable(port_open, s_.variables.pump_control_mode(), s_.channels.loaded_data_cmdval));
}

// The switch names the definition in force, also one loaded by other means (the controller's
// kind or control mode, the engineer panel); such a definition gets an item of its own.
void DataPage::show_loaded_definition() {
    const int loaded = s_.channels.loaded_data_cmdval;
    // A definition not in the list is appended, e.g. 605 becomes "Definition 605", and is found by
    // findData on later frames instead of being added again.
    int index = data_set_->findData(loaded);
    if (index < 0) {
        data_set_->addItem(QStringLiteral("Definition %1").arg(loaded), loaded);
        index = data_set_->count() - 1;
    }
    data_set_->setCurrentIndex(index);
}

// Every row from the channel records as they are now: a pass comes a hundred times a second, the
// page shows the latest when the program draws a frame.
void DataPage::show_channels() {
    const ChannelTable& table = s_.channels;
    // Picks entry 0 or 1 of the two-unit value arrays; any display_units other than 1 reads entry
    // 0.
    const int units = s_.variables.display_units == 1 ? 1 : 0;
    auto show = [this](int row, Column column, const std::string& text) {
        QTableWidgetItem* item = table_->item(row, column);
        // Text is trimmed and written only when it differs, to keep itemChanged and repaints off
        // the frames where nothing moved.
        const QString shown = QString::fromStdString(text).trimmed();
        if (item->text() != shown) item->setText(shown);
    };
    bool rows_changed = false;
    for (int row = 0; row < kChannelCount; ++row) {
        const PumpChannel& ch = table.pump_data[row];
        // Rows at or past atod_data_points are never listed, whatever their record holds.
        const bool listed = row < table.atod_data_points && channel_listed(ch);
        // Hidden equal to listed means the row shows the wrong way: listed but hidden, or shown
        // but no longer listed.
        if (table_->isRowHidden(row) == listed) {
            table_->setRowHidden(row, !listed);
            rows_changed = true;
        }
        if (!listed) continue;
        // The name is compared before it is written; a new name on a listed row is taken as
        // another definition.
        if (table_->item(row, name_column)->text().toStdString() != ch.name) rows_changed = true;
        show(row, name_column, ch.name);
        show(row, value_column, channel_value_text(ch, ch.scaled_value[units], units));
        show(row, min_column, channel_value_text(ch, ch.min_seen_value[units], units));
        show(row, max_column, channel_value_text(ch, ch.max_seen_value[units], units));
        show(row, percent_column, channel_percent_text(ch));
    }
    // Other rows are another definition: the switches follow.
    if (rows_changed) sync_switches();
}

void DataPage::sync_switches() {
    syncing_ = true;
    // Starts ticked and is cleared by any visible row whose trace is off; with no visible rows the
    // box stays ticked.
    bool every = true;
    for (int row = 0; row < kChannelCount; ++row) {
        const PumpChannel& ch = s_.channels.pump_data[row];
        QTableWidgetItem* item = table_->item(row, switch_column);
        item->setCheckState(ch.trace_on ? Qt::Checked : Qt::Unchecked);
        item->setIcon(swatch(ch.trace_color));
        if (!table_->isRowHidden(row) && !ch.trace_on) every = false;
    }
    // setChecked does not emit clicked, so this does not run all_traces.
    all_->setChecked(every);
    syncing_ = false;
}

void DataPage::switch_changed(int row, bool on) {
    // With input trapped the click is undone by reading the switches back.
    if (s_.flags.trap_input) {
        sync_switches();
        return;
    }
    // The choice is saved at once, and the switches are then redrawn from the channel records
    // rather than from the click.
    s_.plots.choose_plot_channel(row, on ? 1 : 0);
    s_.plots.save_plot_choices();
    sync_switches();
}

void DataPage::all_traces(bool on) {
    if (s_.flags.trap_input) return;
    for (int row = 0; row < kChannelCount; ++row) {
        // Hidden rows are left alone, so only the listed channels change; the choices are saved
        // once after the loop.
        if (table_->isRowHidden(row)) continue;
        s_.plots.choose_plot_channel(row, on ? 1 : 0);
    }
    s_.plots.save_plot_choices();
    sync_switches();
}

}  // namespace zarn
