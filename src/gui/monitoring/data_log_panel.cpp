/*
 * Builds the data log panel. It has start and stop buttons, a lamp, status displays, the interval
 * and endurance settings, the list of logged channels, and a box of the last logged values. Its
 * widgets are registered with the control registry under logPanel references. The panel sends
 * settings to DataLog through apply_interval and stores them in Options through store_options. The
 * constructor builds the widgets, fills in the log folder, shows the core's state and subscribes
 * to access changes and option reloads. Both subscriptions hold a QPointer, so they skip the panel
 * once it is destroyed.
 */
#include "gui/monitoring/data_log_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/monitoring/log_channel_list.h"
#include "gui/widgets/panel_widgets.h"
#include "monitor/data_log.h"

namespace zarn {

using namespace widgets;

namespace {

constexpr int kLampGreen = 0x00D900;
constexpr int kMaxCycleSetting = 120;  // the options file takes 1 to 120
constexpr int kMaxSaveMinutes = 120;

// Every control on this panel is addressed with the logPanel id.
ControlRef at(int control) { return ControlRef{logPanel, control}; }

}  // namespace

DataLogPanel::DataLogPanel(const Services& services, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), s_(services), ui_(ui) {
    setObjectName("logPanel");

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(build_run());
    left->addWidget(build_interval());
    left->addStretch();
    layout->addLayout(left, 4);
    layout->addWidget(build_channels(), 3);
    auto* live_box = new QGroupBox("Live values logged");
    auto* live_layout = new QVBoxLayout(live_box);
    auto* live = text_box(10, "The logged channels' values of the last live pass", true);
    live->setObjectName("log_live_text");
    ui_.controls().add(at(logpanel::live_text), live);
    live_layout->addWidget(live);
    layout->addWidget(live_box, 3);

    DataLog& log = s_.log;
    // An empty log folder is taken from the options; a folder already set is kept.
    if (log.log_data_folder.empty()) log.log_data_folder = s_.options.log_data_folder;
    log.show_log_lists();
    // The lamp was registered in build_run, so its colour can be set here by its control
    // reference.
    ui_.controls().set_color(at(logpanel::status_lamp), kLampGreen);
    // This reads interval_, the endurance fields, save_period_ and channels_, so it must come
    // after the build calls above.
    show_core_state();

    // Every change of link, access level or data definition ends in these steps.
    s_.access.applied.subscribe([panel = QPointer<DataLogPanel>(this)] {
        if (panel) panel->show_link_state();
    });
    // Once the panel is gone, only set_log_control_index runs. The log is held by reference, so it
    // must outlive this subscription.
    s_.options.log_interval_reset.subscribe([panel = QPointer<DataLogPanel>(this), &log] {
        if (panel)
            panel->options_loaded();
        else
            log.set_log_control_index();
    });
}

QWidget* DataLogPanel::build_run() {
    auto* box = new QGroupBox("Log run");
    auto* column = new QVBoxLayout(box);

    auto* top = new QHBoxLayout;
    auto* start = button("Start logging...", "Choose a CSV file and start logging the ticked channels");
    start->setObjectName("log_start_button");
    ui_.controls().add(at(logpanel::start_button), start);
    connect(start, &QPushButton::clicked, this, [this] { s_.log.startdata_log(); });
    auto* stop = button("Stop logging", "Stop logging and write the rows still in memory");
    stop->setObjectName("log_stop_button");
    ui_.controls().add(at(logpanel::stop_button), stop);
    connect(stop, &QPushButton::clicked, this, [this] { s_.log.stopdata_log(); });
    // Only one of the two is shown, in the same place.
    top->addWidget(start);
    top->addWidget(stop);
    auto* lamp = new QFrame;
    lamp->setObjectName("log_lamp");
    lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lamp->setFixedSize(22, 22);
    lamp->setToolTip("Lit while logging");
    // Registered as a lamp, unlike the plain widgets around it.
    ui_.controls().add(at(logpanel::status_lamp), lamp, ControlRegistry::Kind::lamp);
    top->addWidget(lamp);
    top->addStretch();
    column->addLayout(top);

    auto* form = new QFormLayout;
    // Builds a display label, names it, registers it under the given control and adds it as a form
    // row. It returns the label so the caller can restyle it, as the bold status line below does.
    auto add_display = [&](int control, const char* name, const char* caption, const QString& tip) {
        QLabel* shown = display(tip);
        shown->setObjectName(name);
        ui_.controls().add(at(control), shown);
        form->addRow(caption, shown);
        return shown;
    };
    add_display(logpanel::file_name, "log_file_name", "File", "The file of the run in progress");
    QLabel* status =
        add_display(logpanel::status_line, "log_status_line", "Status", "Logging, and the rows so far");
    QFont strong = status->font();
    strong.setBold(true);
    status->setFont(strong);
    // The empty caption makes this row read as a second status line.
    add_display(logpanel::status_line2, "log_status_line2", "",
                "Saving, or the endurance cycle's seconds left");
    add_display(logpanel::mode_text, "log_mode_text", "Last write",
                "Truncate: the file was begun; Append: rows were added to it");
    add_display(logpanel::saved_text, "log_saved_text", "Last save", "The last save of the rows in memory");
    column->addLayout(form);

    auto* open_row = new QHBoxLayout;
    auto* spreadsheet =
        button("Open log in spreadsheet...", "Choose a log file and open it in the spreadsheet program");
    spreadsheet->setObjectName("log_open_spreadsheet_button");
    connect(spreadsheet, &QPushButton::clicked, this, [this] { s_.log.log_setfile_click(); });
    auto* folder = button("Open log folder", "Show the folder of the data logs in the file manager");
    folder->setObjectName("log_open_folder_button");
    connect(folder, &QPushButton::clicked, this, [this] { s_.log.explorelog_click(); });
    open_row->addWidget(spreadsheet);
    open_row->addWidget(folder);
    open_row->addStretch();
    column->addLayout(open_row);
    return box;
}

QWidget* DataLogPanel::build_interval() {
    auto* box = new QGroupBox("Interval and saving");
    auto* form = new QFormLayout(box);

    interval_ = new QComboBox;
    interval_->setObjectName("log_interval_ring");
    interval_->setToolTip(
        "A row every live pass, one every interval, or rows only in the on part of a "
        "repeating endurance cycle");
    ui_.controls().add(at(logpanel::interval_ring), interval_);
    // activated fires only on a user's choice, so setting the ring from code in show_interval does
    // not count as a new choice.
    connect(interval_, &QComboBox::activated, this, [this] { interval_chosen(); });
    form->addRow("Interval", interval_);

    auto* cycle = new QHBoxLayout;
    // The off length and the on seconds both take 1 to 120, the range the options file accepts.
    period_ = number_entry(1, kMaxCycleSetting, "Endurance: length of the off part of each cycle");
    period_->setObjectName("log_endurance_period");
    ui_.controls().add(at(logpanel::endurance_period), period_);
    unit_ = new QComboBox;
    unit_->setObjectName("log_endurance_unit");
    unit_->setToolTip("Endurance: unit of the off part");
    ui_.controls().add(at(logpanel::endurance_unit), unit_);
    cycle->addWidget(period_);
    cycle->addWidget(unit_);
    cycle->addStretch();
    form->addRow("Endurance off", cycle);
    on_time_ = number_entry(1, kMaxCycleSetting, "Endurance: seconds of each cycle in which rows are logged");
    on_time_->setObjectName("log_endurance_on_time");
    on_time_->setSuffix(" s");
    ui_.controls().add(at(logpanel::endurance_on_time), on_time_);
    auto* on_row = new QHBoxLayout;
    on_row->addWidget(on_time_);
    on_row->addStretch();
    form->addRow("Endurance on", on_row);
    // valueChanged also fires for values set in code, which is why show_endurance_options blocks
    // these signals while it loads options.
    connect(period_, &QSpinBox::valueChanged, this, [this] { endurance_changed(); });
    connect(unit_, &QComboBox::activated, this, [this] { endurance_changed(); });
    connect(on_time_, &QSpinBox::valueChanged, this, [this] { endurance_changed(); });

    save_period_ = number_entry(1, kMaxSaveMinutes, "Minutes between writes of the rows to the file");
    save_period_->setObjectName("log_save_period");
    save_period_->setSuffix(" min");
    ui_.controls().add(at(logpanel::save_period), save_period_);
    // Each change goes straight to the log, in minutes, from 1 to 120.
    connect(save_period_, &QSpinBox::valueChanged, this,
            [this](int minutes) { s_.log.set_save_period(minutes); });
    auto* save_row = new QHBoxLayout;
    save_row->addWidget(save_period_);
    save_row->addStretch();
    form->addRow("Save every", save_row);

    auto* note = new QLabel(
        "Endurance repeats a cycle: first the off time, in which no rows are taken, then the on time, "
        "in which a row is taken every live pass.");
    note->setWordWrap(true);
    form->addRow(note);
    for (QSpinBox* field : {period_, on_time_, save_period_}) field->setFixedWidth(90);
    interval_->setMinimumWidth(160);
    return box;
}

QWidget* DataLogPanel::build_channels() {
    auto* box = new QGroupBox("Channels logged");
    auto* column = new QVBoxLayout(box);
    // The list shares the channels, flags, log and plots services. It is synced on link changes,
    // on option loads and whenever the panel is shown.
    channels_ = new LogChannelList({s_.channels, s_.flags, s_.log, s_.plots}, ui_);
    column->addWidget(channels_);
    return box;
}

void DataLogPanel::show_interval() {
    // An index out of range is clamped to the ring's ends; for example, -1 shows the first
    // interval. The ring is set by the interval's seconds, not by its index.
    const int last = static_cast<int>(kLogIntervals.size()) - 1;
    const int index = std::clamp(s_.log.log_data_interval_index, 0, last);
    ui_.controls().set_value(at(logpanel::interval_ring), kLogIntervals[index].seconds);
}

void DataLogPanel::show_core_state() {
    show_interval();
    show_endurance_options();
    // The log takes the interval the ring shows, whatever was set before the panel existed.
    if (s_.log.log_status == 0) apply_interval();
    {
        const QSignalBlocker quiet(save_period_);
        // The save period is reset to 1 minute on every call with its signal blocked. It is then
        // passed to the log directly, so the field and the log agree even though no valueChanged
        // fired.
        save_period_->setValue(1);
    }
    s_.log.set_save_period(save_period_->value());
    show_link_state();
}

// The options file keeps the off part as "log_cycledur" in units of entry
// "log_cycle_type" of the unit ring, and the on part as "log_cyclelen" seconds.
void DataLogPanel::show_endurance_options() {
    const Options& options = s_.options;
    // Blocking stops endurance_changed from applying and storing the values while they are being
    // loaded.
    const QSignalBlocker quiet_period(period_);
    const QSignalBlocker quiet_unit(unit_);
    const QSignalBlocker quiet_on(on_time_);
    period_->setValue(options.option_log_cycledur);
    // A cycle type outside the unit ring's entries leaves the ring where it was.
    if (options.option_log_cycle_type >= 0 && options.option_log_cycle_type < unit_->count())
        unit_->setCurrentIndex(options.option_log_cycle_type);
    on_time_->setValue(options.option_log_cyclelen);
}

void DataLogPanel::options_loaded() {
    show_endurance_options();
    s_.log.set_log_control_index();
    // The options brought the saved plot selection with them.
    channels_->sync();
}

void DataLogPanel::show_link_state() {
    // A comport above 0 counts as linked; zero or a negative value passes false.
    s_.log.update_log_controls_dimmed(s_.link.comport > 0);
    s_.log.set_log_buttons_visible();
    channels_->sync();
}

void DataLogPanel::apply_interval() {
    // The four values are read from the widgets: the ring's seconds, the off length, the unit's
    // data and the on seconds.
    s_.log.set_log_time(interval_->currentData().toInt(), period_->value(), unit_->currentData().toInt(),
                        on_time_->value());
}

void DataLogPanel::store_options() {
    Options& options = s_.options;
    // The unit is stored as the ring's index, not its data, because the options file keeps the
    // cycle type as an entry of the unit ring. On failure, the options' last error is shown as a
    // timed message.
    if (!options.options_update_from_values(options.display_units, s_.log.log_data_interval_index,
                                            on_time_->value(), unit_->currentIndex(), period_->value()))
        s_.messages.show_timed_message(options.last_error(), 2);
}

void DataLogPanel::interval_chosen() {
    // A run keeps the interval it started with.
    if (s_.log.log_status == 1) {
        show_interval();
        return;
    }
    apply_interval();
    store_options();
}

void DataLogPanel::endurance_changed() {
    // The endurance values reach the log only while the ring shows the endurance interval, but
    // they are stored in the options either way.
    if (interval_->currentData().toInt() == kEnduranceInterval) apply_interval();
    store_options();
}

void DataLogPanel::showEvent(QShowEvent* event) {
    // The chart's switches may have changed the channels meanwhile.
    channels_->sync();
    QWidget::showEvent(event);
}

}  // namespace zarn
