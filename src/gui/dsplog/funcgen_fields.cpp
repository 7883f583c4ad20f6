/*
 * Edits the function generator's main settings: the wave type, the frequency, the amplitude and
 * offset in percent, and the amplitude type. Each change is written to the generator at once.
 * Every settings_shown notice reloads all five with signals blocked, so the loading is never sent
 * back as an edit.
 */
#include "gui/dsplog/funcgen_fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include "gui/widgets/changed_entry.h"
#include "gui/widgets/decimal_spin_box.h"

namespace zarn {

namespace {

// Percent fields run from 0 to 100 with two decimals and a % suffix.
QDoubleSpinBox* percent_field(QWidget* parent, const char* name, const QString& tip) {
    auto* field = new DecimalSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0.0, 100.0);
    field->setDecimals(2);
    field->setSuffix(" %");
    field->setToolTip(tip);
    return field;
}

}  // namespace

FuncgenFields::FuncgenFields(FunctionGenerator& generator, QWidget* parent)
    : QWidget(parent), generator_(generator) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    type_ = new QComboBox(this);
    type_->setObjectName("function_type");
    // Items follow kFunctionTypeNames in order, so a list index is the type number that
    // set_function_type receives.
    for (const char* name : kFunctionTypeNames) type_->addItem(name);
    type_->setToolTip("The wave the generator drives the command with");
    form->addRow("Function", type_);

    frequency_ = new DecimalSpinBox(this);
    frequency_->setObjectName("frequency");
    frequency_->setRange(0.01, 1000.0);
    frequency_->setDecimals(2);
    frequency_->setSuffix(" Hz");
    frequency_->setToolTip("Written as the period in whole milliseconds");
    form->addRow("Frequency", frequency_);

    amplitude_ = percent_field(this, "amplitude", "Amplitude in percent of the command's span");
    form->addRow("Amplitude", amplitude_);
    offset_ = percent_field(this, "offset", "Offset in percent of the command's span");
    form->addRow("Offset", offset_);

    amplitude_type_ = new QComboBox(this);
    amplitude_type_->setObjectName("amplitude_type");
    // Index 0 is displacement and index 1 is pressure; the index goes to set_amplitude_type
    // unchanged.
    amplitude_type_->addItem("Displacement");
    amplitude_type_->addItem("Pressure");
    amplitude_type_->setToolTip("The span amplitude and offset are counted in: displacement or pressure");
    form->addRow("Amplitude type", amplitude_type_);

    // The combo boxes commit on activated, which only a user's pick emits.
    connect(type_, &QComboBox::activated, this, [this](int index) { generator_.set_function_type(index); });
    commit_when_changed(frequency_, [this] { generator_.set_frequency(frequency_->value()); });
    commit_when_changed(amplitude_, [this] { generator_.set_amplitude_percent(amplitude_->value()); });
    commit_when_changed(offset_, [this] { generator_.set_offset_percent(offset_->value()); });
    connect(amplitude_type_, &QComboBox::activated, this,
            [this](int index) { generator_.set_amplitude_type(index); });
    generator_.settings_shown.subscribe([this] { refresh(); });
    refresh();
}

void FuncgenFields::refresh() {
    const QSignalBlocker a(type_), b(frequency_), c(amplitude_), d(offset_), e(amplitude_type_);
    // A type at or beyond the item count selects -1, which leaves the list blank rather than out
    // of range.
    type_->setCurrentIndex(generator_.function_type() < type_->count() ? generator_.function_type() : -1);
    frequency_->setValue(generator_.get_dbl_121());
    amplitude_->setValue(generator_.get_dbl_122());
    offset_->setValue(generator_.get_dbl_123());
    amplitude_type_->setCurrentIndex(generator_.amplitude_type());
}

}  // namespace zarn
