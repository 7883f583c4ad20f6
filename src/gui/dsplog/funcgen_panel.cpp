/*
 * Shows the generator's full settings dialog. It holds the shared generator fields, the
 * controller's period, amplitude and offset counts, three mode lists, and the data-select and
 * log-sampling numbers. Each number field and mode list is recorded with its variable number in
 * numbers_ or lists_. refresh uses these records to reload them all from the variable table
 * whenever the generator announces settings_shown. User edits go straight to the generator's
 * setters. open_panel rereads the controller first, and ok rereads it only when the panel was
 * opened from the log panel.
 */
#include "gui/dsplog/funcgen_panel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/dsplog/funcgen_fields.h"
#include "gui/widgets/changed_entry.h"
#include "variables/control_binding.h"

namespace zarn {

FuncgenPanel::FuncgenPanel(FunctionGenerator& generator, const VariableTable& variables, QWidget* parent)
    : QDialog(parent), generator_(generator), variables_(variables) {
    setObjectName("funcgen_panel");
    setWindowTitle("ZARN/OLVE GUI - Function Generator");
    // The dialog is modal but is opened with show() in open_panel, so opening does not block.
    setModal(true);
    auto* layout = new QHBoxLayout(this);

    auto* wave = new QGroupBox("Generator", this);
    auto* wave_layout = new QVBoxLayout(wave);
    fields_ = new FuncgenFields(generator, wave);
    wave_layout->addWidget(fields_);
    auto* raw = new QFormLayout;
    raw->addRow("Period (ms)", number_field(kFunctionPeriod, "period_ms", "The period the controller keeps"));
    raw->addRow("Amplitude (counts)", number_field(kFunctionAmplitude, "amplitude_counts",
                                                   "The amplitude as the controller keeps it"));
    raw->addRow("Offset (counts)",
                number_field(kFunctionOffset, "offset_counts", "The offset as the controller keeps it"));
    wave_layout->addLayout(raw);
    layout->addWidget(wave);

    auto* modes = new QGroupBox("Modes and log", this);
    auto* form = new QFormLayout(modes);
    form->addRow("Control mode", mode_list(kControlMode, "control_mode", "Variable 20"));
    form->addRow("Pressure command source",
                 mode_list(kPressureCommandSource, "pressure_source", "Variable 140"));
    form->addRow("Load-sense command source",
                 mode_list(kLoadSenseCommandSource, "load_sense_source", "Variable 180"));
    form->addRow("Data select command",
                 number_field(kCommandSource, "command_select", "Variable 40: 3 lets the generator drive"));
    form->addRow("Sample time", number_field(kDspSampleTime, "sample_time", "The log's sample time"));
    form->addRow("Sample rate", number_field(kDspSampleRate, "sample_rate", "Samples a second"));
    form->addRow("Sample count",
                 number_field(kDspSampleCount, "sample_count", "Samples per channel, 2000 to 5000"));
    auto* read = new QPushButton("Read values", modes);
    read->setObjectName("read_values");
    read->setToolTip("Read every setting from the controller again");
    auto* ok = new QPushButton("OK", modes);
    ok->setObjectName("funcgen_ok");
    form->addRow(read, ok);
    layout->addWidget(modes);

    connect(read, &QPushButton::clicked, this, [this] { generator_.update_dsplog_controls(1); });
    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    generator_.settings_shown.subscribe([this] { refresh(); });
    refresh();
}

QComboBox* FuncgenPanel::mode_list(int number, const char* name, const QString& tip) {
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    list->setToolTip(tip);
    // Items and their values come from ring_items for the variable. Each item's data is the value
    // that activated sends to set_mode_list.
    for (const auto& [value, text] : ring_items(number, 0))
        list->addItem(QString::fromStdString(text), value);
    lists_.emplace_back(number, list);
    connect(list, &QComboBox::activated, this, [this, number, list](int index) {
        generator_.set_mode_list(number, list->itemData(index).toInt());
    });
    return list;
}

QSpinBox* FuncgenPanel::number_field(int number, const char* name, const QString& tip) {
    auto* field = new QSpinBox(this);
    field->setObjectName(name);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setToolTip(tip);
    // Without a variable entry, the field keeps QSpinBox's default range of 0 to 99.
    if (const Variable* v = variables_.find(number)) field->setRange(v->min_value, v->max_value);
    numbers_.emplace_back(number, field);
    commit_when_changed(field, [this, number, field] {
        const int value = field->value();
        // Dispatches on the variable number the field was made for; any other number commits
        // nothing.
        switch (number) {
            case kFunctionPeriod:
                generator_.set_period_ms(value);
                break;
            case kFunctionAmplitude:
                generator_.set_amplitude_counts(value);
                break;
            case kFunctionOffset:
                generator_.set_offset_counts(value);
                break;
            case kCommandSource:
                generator_.set_command_select(value);
                break;
            case kDspSampleTime:
                generator_.set_sample_time(value);
                break;
            case kDspSampleRate:
                generator_.set_sample_rate(value);
                break;
            case kDspSampleCount:
                generator_.set_sample_count(value);
                break;
            default:
                break;
        }
    });
    return field;
}

void FuncgenPanel::refresh() {
    for (const auto& [number, field] : numbers_) {
        const QSignalBlocker quiet(field);
        // A variable missing from the table leaves its field as it was.
        if (const Variable* v = variables_.find(number)) field->setValue(v->value);
    }
    // The lists need no blocker, because activated comes only from a user's choice and never from
    // setCurrentIndex.
    for (const auto& [number, list] : lists_) {
        const Variable* v = variables_.find(number);
        if (!v) continue;
        // A value the list does not name is shown as its number.
        if (list->findData(v->value) < 0) list->addItem(QString::number(v->value), v->value);
        // An added item is kept, so a later refresh finds it instead of adding it twice.
        list->setCurrentIndex(list->findData(v->value));
    }
}

void FuncgenPanel::open_panel(bool from_log_panel) {
    // The controller's settings are reread before the panel is shown.
    generator_.update_dsplog_controls(1);
    from_log_panel_ = from_log_panel;
    // panel_on_ stays true until OK or the close box clears it.
    panel_on_ = true;
    show();
    raise();
}

void FuncgenPanel::ok() {
    hide();
    panel_on_ = false;
    // Only an opening from the log panel rereads the controls on OK. The close box clears
    // panel_on_ without rereading.
    if (from_log_panel_) generator_.update_dsplog_controls(1);
}

void FuncgenPanel::closeEvent(QCloseEvent* event) {
    panel_on_ = false;
    QDialog::closeEvent(event);
}

}  // namespace zarn
