/*
 * Shows a model code, three texts stored beside it, and what the model code check found. Loading
 * an entry, or any edit the user makes to the code, reruns pump_model_code_valid. The result is
 * kept in check_ and fills the check labels, and on_checked then hears whether the code is valid.
 * entry() reads the four edits back unchanged.
 */
#include "gui/production/model_code_fields.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "model/pump_gains.h"

namespace zarn {

namespace {

// The grounds of the two check texts: green for a valid code, red for one that is not.
constexpr const char* kValidGround = "background-color: #CCFFCC;";
constexpr const char* kInvalidGround = "background-color: #FFCCCC;";

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ModelCodeFields::ModelCodeFields(QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    // Each field gets its object name and a labelled row in the form, in the order called.
    auto field = [this, form](const char* name, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        form->addRow(label, edit);
        return edit;
    };
    code_ = field("pt_model_code", "Model code");
    code_->setMinimumWidth(260);
    serial_ = field("pt_pump_serial", "Pump serial number");
    assembly_ = field("pt_assembly", "Pump assembly number");
    build_date_ = field("pt_build_date", "Pump build date");
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setMargin(4);
        return l;
    };
    size_text_ = label("pt_size_text");
    control_text_ = label("pt_control_text");
    mode_ = label("pt_control_mode");
    gains_ = label("pt_gains");
    valid_ = label("pt_valid");
    form->addRow(size_text_);
    form->addRow(control_text_);
    form->addRow("Control mode", mode_);
    form->addRow("Gains 44, 144, 160, 161", gains_);
    form->addRow(valid_);
    connect(code_, &QLineEdit::textEdited, this, [this] { code_edited(); });
}

// The code is upper-cased on loading too. show_check then runs, so the labels and any on_checked
// listener match the loaded code straight away.
void ModelCodeFields::set_entry(const ModelEntry& entry) {
    code_->setText(q(entry.code).toUpper());
    serial_->setText(q(entry.pump_serial));
    assembly_->setText(q(entry.assembly));
    build_date_->setText(q(entry.build_date));
    show_check();
}

ModelEntry ModelCodeFields::entry() const {
    return ModelEntry{code_->text().toStdString(), serial_->text().toStdString(),
                      assembly_->text().toStdString(), build_date_->text().toStdString()};
}

// textEdited fires only for user edits, so the setText below does not call this again. setText
// moves the cursor to the end, so the position is saved and restored to keep typing in place.
void ModelCodeFields::code_edited() {
    const int at = code_->cursorPosition();
    code_->setText(code_->text().toUpper());
    code_->setCursorPosition(at);
    show_check();
}

void ModelCodeFields::show_check() {
    check_ = pump_model_code_valid(code_->text().toStdString());
    size_text_->setText(q(check_.size_text));
    control_text_->setText(q(check_.control_text));
    const char* ground = check_.valid ? kValidGround : kInvalidGround;
    size_text_->setStyleSheet(ground);
    control_text_->setStyleSheet(ground);
    mode_->setText(
        check_.valid ? QString("%1: %2").arg(check_.control_mode).arg(control_mode_name(check_.control_mode))
                     : QString());
    // The gains row needs a positive pump size as well as a valid code; otherwise it is left
    // empty.
    if (check_.valid && check_.pump_size > 0) {
        const PumpGains g = gains_for_pump_size(check_.pump_size);
        gains_->setText(QString("%1, %2, %3, %4").arg(g.gain44).arg(g.gain144).arg(g.gain160).arg(g.gain161));
    } else {
        gains_->clear();
    }
    valid_->setText(check_.valid ? "VALID" : "INVALID");
    // on_checked may be empty, so it is called only when set.
    if (on_checked) on_checked(check_.valid);
}

}  // namespace zarn
