/*
 * Runs the high-speed log as a modal dialog, with the settings, generator fields and log buttons
 * on the left and the charts, the last read's text and the first samples on the right. The setting
 * fields write straight to the function generator. The panel follows the generator back through
 * settings_shown, which reloads every field with signals blocked. The log reports through
 * data_changed, line_read and run_switch_changed, and refresh_data enables read, erase and write
 * only while dsplog_read is 1. Reads and starts go through run_busy, and closing is refused while
 * the log is busy or close_panel declines.
 */
#include "gui/dsplog/dsp_log_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/dsplog/dsp_log_charts.h"
#include "gui/dsplog/funcgen_fields.h"
#include "gui/dsplog/funcgen_panel.h"
#include "gui/widgets/changed_entry.h"
#include "gui/widgets/control_registry.h"
#include "gui/widgets/decimal_spin_box.h"

namespace zarn {

// charts_ and funcgen_ are created after build_settings. Its raw-switch and generator-button
// lambdas reach them only when clicked, which happens after construction ends.
DspLogPanel::DspLogPanel(DspLog& log, FunctionGenerator& generator, const VariableTable& variables,
                         const Access& access, UserInterface& ui, QWidget* parent)
    : QDialog(parent), log_(log), generator_(generator), variables_(variables), access_(access), ui_(ui) {
    setObjectName("dsplog_panel");
    setWindowTitle("ZARN/OLVE GUI - High-Speed Data Log");
    setModal(true);
    resize(1180, 660);
    auto* layout = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    side->addWidget(build_settings());
    side->addWidget(build_buttons());
    side->addStretch(1);
    layout->addLayout(side);

    auto* main = new QVBoxLayout;
    charts_ = new DspLogCharts(log_, this);
    main->addWidget(charts_, 1);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("dsplog_text");
    text_->setReadOnly(true);
    text_->setMaximumHeight(90);
    main->addWidget(text_);
    samples_ = new QPlainTextEdit(this);
    samples_->setObjectName("first_samples");
    samples_->setReadOnly(true);
    samples_->setMaximumHeight(120);
    main->addWidget(samples_);
    layout->addLayout(main, 1);

    funcgen_ = new FuncgenPanel(generator_, variables_, this);
    generator_.settings_shown.subscribe([this] { refresh_settings(); });
    log_.data_changed.subscribe([this] { refresh_data(); });
    // The line text goes under the info text, with the line trace added at access level 5. This
    // replaces whatever refresh_data last wrote.
    log_.line_read.subscribe([this] {
        QString text = to_qstring(log_.info_text + "\n" + log_.line_text);
        if (access_.access_level == 5) text += "\n" + to_qstring(log_.line_trace);
        text_->setPlainText(text);
    });
    log_.run_switch_changed.subscribe([this] {
        // The button is blocked so that mirroring the log's run switch does not fire toggled and
        // start or stop the log again through start_switched.
        const QSignalBlocker quiet(start_);
        start_->setChecked(log_.run_switch != 0);
    });
    refresh_settings();
    refresh_data();
}

// The spin box has no step arrows, so values are typed.
QSpinBox* DspLogPanel::number_field(int min, int max, const char* name, const QString& tip) {
    auto* field = new QSpinBox(this);
    field->setObjectName(name);
    field->setRange(min, max);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setToolTip(tip);
    return field;
}

QWidget* DspLogPanel::build_settings() {
    auto* box = new QGroupBox("Log settings", this);
    auto* form = new QFormLayout(box);
    // Takes a field's limits from the variable table and falls back to 0 and fallback_max when the
    // variable is absent. For example, a missing sample rate gives 0 to 5000.
    auto range = [this](int number, int fallback_max) {
        const Variable* v = variables_.find(number);
        return std::pair{v ? v->min_value : 0, v ? v->max_value : fallback_max};
    };
    auto [time_min, time_max] = range(kDspSampleTime, 1000);
    sample_time_ =
        number_field(time_min, time_max, "sample_time", "The sample time; times the factor, the wait");
    time_factor_ = new DecimalSpinBox(box);
    time_factor_->setObjectName("time_factor");
    time_factor_->setRange(0.0, 100.0);
    time_factor_->setDecimals(2);
    time_factor_->setValue(1.0);
    time_factor_->setToolTip("Seconds of wait per unit of sample time");
    auto [rate_min, rate_max] = range(kDspSampleRate, 5000);
    sample_rate_ = number_field(rate_min, rate_max, "sample_rate", "Samples a second");
    sample_count_ = number_field(0, 65535, "sample_count", "Samples per channel, kept within 2000 to 5000");
    auto [command_min, command_max] = range(kCommandSource, 16);
    command_select_ =
        number_field(command_min, command_max, "command_select", "Data select command (variable 40)");
    form->addRow("Sample time", sample_time_);
    form->addRow("Time factor", time_factor_);
    form->addRow("Sample rate", sample_rate_);
    form->addRow("Sample count", sample_count_);
    form->addRow("Data select", command_select_);
    commit_when_changed(sample_time_, [this] { generator_.set_sample_time(sample_time_->value()); });
    commit_when_changed(sample_rate_, [this] { generator_.set_sample_rate(sample_rate_->value()); });
    commit_when_changed(sample_count_, [this] { generator_.set_sample_count(sample_count_->value()); });
    commit_when_changed(command_select_, [this] { generator_.set_command_select(command_select_->value()); });

    // Channels are numbered from 1, hence signals_[k - 1]. Each item carries its signal number as
    // data, which activated reads back by index and sends to the generator.
    for (int k = 1; k <= kDspChannelCount; ++k) {
        auto* list = new QComboBox(box);
        list->setObjectName(QStringLiteral("channel_signal%1").arg(k));
        for (int signal : selectable_signals(k))
            list->addItem(
                QStringLiteral("%1 %2").arg(signal).arg(to_qstring(log_.dsp_sdata[signal - 1].name)), signal);
        list->setToolTip(QStringLiteral("The signal log channel %1 records").arg(k));
        connect(list, &QComboBox::activated, this, [this, k, list](int index) {
            generator_.set_channel_signal(k, list->itemData(index).toInt());
        });
        signals_[k - 1] = list;
        form->addRow(QStringLiteral("Channel %1").arg(k), list);
    }
    signed_switch_ = new QCheckBox("Signed data", box);
    signed_switch_->setObjectName("signed_switch");
    signed_switch_->setToolTip("Read samples above 32767 as negative, but for signals 4, 8, 9 and 20");
    raw_switch_ = new QCheckBox("Raw counts", box);
    raw_switch_->setObjectName("raw_switch");
    raw_switch_->setToolTip("Show and write the raw counts instead of the scaled values");
    // This changes only which chart is visible; write_file later passes the same switch's state to
    // write_csv.
    connect(raw_switch_, &QCheckBox::toggled, this, [this](bool raw) { charts_->show_raw(raw); });
    form->addRow(signed_switch_, raw_switch_);

    fields_ = new FuncgenFields(generator_, box);
    form->addRow(fields_);
    auto* more = new QPushButton("Function generator...", box);
    more->setObjectName("funcgen_button");
    connect(more, &QPushButton::clicked, this, [this] { funcgen_->open_panel(true); });
    form->addRow(more);
    return box;
}

QWidget* DspLogPanel::build_buttons() {
    auto* box = new QGroupBox("Log", this);
    auto* grid = new QGridLayout(box);
    start_ = new QPushButton("Start log", box);
    start_->setObjectName("start_switch");
    start_->setCheckable(true);
    start_->setToolTip("Start recording, wait the sample time, then read");
    read_ = new QPushButton("Read", box);
    read_->setObjectName("read_button");
    erase_ = new QPushButton("Erase", box);
    erase_->setObjectName("erase_button");
    write_ = new QPushButton("Write file...", box);
    write_->setObjectName("write_button");
    auto* explore = new QPushButton("Log folder", box);
    explore->setObjectName("explore_button");
    auto* done = new QPushButton("Done", box);
    done->setObjectName("dsplog_done");
    grid->addWidget(start_, 0, 0);
    grid->addWidget(read_, 0, 1);
    grid->addWidget(erase_, 1, 0);
    grid->addWidget(write_, 1, 1);
    grid->addWidget(explore, 2, 0);
    grid->addWidget(done, 2, 1);
    folder_ = new QLabel(box);
    folder_->setObjectName("log_folder");
    folder_->setWordWrap(true);
    folder_->setToolTip("Where the log files are written");
    grid->addWidget(folder_, 3, 0, 1, 2);
    connect(start_, &QPushButton::toggled, this, [this](bool on) { start_switched(on); });
    connect(read_, &QPushButton::clicked, this, [this] { run_busy([this] { log_.read_log(); }); });
    connect(erase_, &QPushButton::clicked, this, [this] { log_.erase_log(); });
    connect(write_, &QPushButton::clicked, this, [this] { write_file(); });
    connect(explore, &QPushButton::clicked, this, [this] { log_.explore_folder(); });
    connect(done, &QPushButton::clicked, this, [this] { close(); });
    return box;
}

void DspLogPanel::run_busy(const std::function<void()>& step) {
    // The signed switch is copied into the log before the step, so a read run by the step sees the
    // current choice.
    log_.signed_data = signed_switch_->isChecked();
    // Read, erase and write stay disabled through the step. refresh_data afterwards enables them
    // again only if dsplog_read is 1.
    for (QWidget* w : std::initializer_list<QWidget*>{read_, erase_, write_}) w->setEnabled(false);
    step();
    refresh_data();
}

void DspLogPanel::start_switched(bool on) {
    // Unchecking just stops the log; only starting goes through run_busy.
    if (!on) {
        log_.stop_log();
        return;
    }
    // The wait is the sample time times the factor, truncated: 10 and 1.5 give 15, and 10 and 0.25
    // give 2.
    const int wait = static_cast<int>(log_.sample_time() * time_factor_->value());
    run_busy([this, wait] { log_.start_log(wait, true); });
}

void DspLogPanel::write_file() {
    FileChoice choice;
    choice.start_folder = log_.hs_log_data_folder / log_.proposed_file_name();
    choice.pattern = "CSV files (*.csv)";
    choice.title = "Write data to file";
    choice.save = true;
    const std::optional<std::filesystem::path> path = ui_.select_file(choice);
    // A cancelled choice leaves file_counter untouched; the counter rises only just before an
    // actual write.
    if (!path) return;
    ++log_.file_counter;
    log_.write_csv(*path, raw_switch_->isChecked());
}

void DspLogPanel::refresh_settings() {
    auto value = [this](int number) {
        const Variable* v = variables_.find(number);
        return v ? v->value : 0;
    };
    // Signals stay blocked while the generator's values load, so the loading is not taken as an
    // edit and sent back.
    const QSignalBlocker a(sample_time_), b(sample_rate_), c(sample_count_), d(command_select_);
    sample_time_->setValue(value(kDspSampleTime));
    sample_rate_->setValue(value(kDspSampleRate));
    sample_count_->setValue(value(kDspSampleCount));
    command_select_->setValue(value(kCommandSource));
    for (int k = 1; k <= kDspChannelCount; ++k) {
        QComboBox* list = signals_[k - 1];
        const QSignalBlocker quiet(list);
        // findData gives -1 when the channel's signal is not in its list, which leaves that list
        // with no selection.
        list->setCurrentIndex(list->findData(log_.channel_signal(k)));
    }
}

void DspLogPanel::refresh_data() {
    // Read, erase and write are usable only when dsplog_read is 1. The text box is reset to the
    // info text alone.
    const bool read = log_.dsplog_read == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{read_, erase_, write_}) w->setEnabled(read);
    text_->setPlainText(to_qstring(log_.info_text));
    const bool diagnostics = access_.access_level == 5;
    // The first-samples box is shown only at access level 5, though its text is refilled at every
    // level.
    samples_->setVisible(diagnostics);
    QString lines;
    for (const std::string& line : log_.first_samples) lines += to_qstring(line) + "\n";
    samples_->setPlainText(lines);
}

void DspLogPanel::open_panel() {
    log_.open_panel();
    folder_->setText(path_qstring(log_.hs_log_data_folder));
    // The start button is unchecked with signals blocked, so opening does not call stop_log. The
    // generator controls are reread before the data is shown.
    const QSignalBlocker quiet(start_);
    start_->setChecked(false);
    start_->setEnabled(true);
    generator_.update_dsplog_controls(1);
    refresh_data();
    // show and raise are used rather than exec, so this returns at once.
    show();
    raise();
}

// Esc, Done and the close box all come here; while the log records or is read the panel stays.
void DspLogPanel::reject() {
    // If close_panel returns false, the panel stays open. Otherwise the generator panel is hidden
    // along with it.
    if (!log_.close_panel()) return;
    funcgen_->hide();
    QDialog::reject();
}

// A busy log refuses the close before the base handler runs. That handler goes on to reject(),
// where close_panel decides.
void DspLogPanel::closeEvent(QCloseEvent* event) {
    if (log_.busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace zarn
