#include "gui/production/production_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/model_code.h"

namespace zarn {

namespace {

using Button = ProductionTest::Button;

struct ButtonName {
    Button button;
    const char* name;
};
constexpr ButtonName kButtons[] = {
    {Button::begin, "pt_begin"},
    {Button::update_defaults, "pt_update_defaults"},
    {Button::calibrate, "pt_calibrate"},
    {Button::test, "pt_test"},
    {Button::specification, "pt_specification"},
    {Button::exit, "pt_exit"},
    {Button::set, "pt_set"},
    {Button::action, "pt_action"},
    {Button::close, "pt_close"},
    {Button::next, "pt_next"},
    {Button::finish, "pt_finish"},
    {Button::cancel, "pt_cancel"},
};

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ProductionPanel::ProductionPanel(Services s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName("production_panel");
    setWindowTitle("PRODUCTION TP MODE");
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName("pt_title");
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    text_ = new QLabel(this);
    text_->setObjectName("pt_text");
    text_->setWordWrap(true);
    layout->addWidget(title_);
    layout->addWidget(text_);

    model_ = new QWidget(this);
    auto* form = new QFormLayout(model_);
    auto field = [this, form](const char* name, const char* label) {
        auto* edit = new QLineEdit(model_);
        edit->setObjectName(name);
        form->addRow(label, edit);
        return edit;
    };
    code_ = field("pt_model_code", "Model code");
    serial_ = field("pt_pump_serial", "Pump serial number");
    assembly_ = field("pt_assembly", "Pump assembly number");
    build_date_ = field("pt_build_date", "Pump build date");
    size_text_ = new QLabel(model_);
    size_text_->setObjectName("pt_size_text");
    control_text_ = new QLabel(model_);
    control_text_->setObjectName("pt_control_text");
    valid_ = new QLabel(model_);
    valid_->setObjectName("pt_valid");
    form->addRow(size_text_);
    form->addRow(control_text_);
    form->addRow(valid_);
    layout->addWidget(model_);
    connect(code_, &QLineEdit::textEdited, this, [this] { code_edited(); });

    auto* row = new QHBoxLayout;
    for (const ButtonName& b : kButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(b.name);
        button->setAutoDefault(false);
        const Button which = b.button;
        connect(button, &QPushButton::clicked, this, [this, which] { press(which); });
        row->addWidget(button);
        buttons_[which] = button;
    }
    layout->addLayout(row);
}

void ProductionPanel::open_panel() {
    s_.production.start();
    refresh();
    show();
}

void ProductionPanel::code_edited() {
    const int at = code_->cursorPosition();
    code_->setText(code_->text().toUpper());
    code_->setCursorPosition(at);
    const ModelCodeCheck check = pump_model_code_valid(code_->text().toStdString());
    size_text_->setText(q(check.size_text));
    control_text_->setText(q(check.control_text));
    valid_->setText(check.valid ? "VALID" : "INVALID");
    buttons_[Button::set]->setEnabled(check.valid);
}

void ProductionPanel::press(Button b) {
    ProductionTest& test = s_.production;
    if (test.panel() == ProductionTest::Panel::model_code)
        test.entry = ModelEntry{code_->text().toStdString(), serial_->text().toStdString(),
                                assembly_->text().toStdString(), build_date_->text().toStdString()};
    test.press(b);
    refresh();
}

void ProductionPanel::refresh() {
    const ProductionTest& test = s_.production;
    title_->setText(q(test.title()));
    text_->setText(q(test.text()));
    const bool model_step = test.panel() == ProductionTest::Panel::model_code;
    model_->setVisible(model_step);
    if (model_step) {
        code_->setText(q(test.entry.code));
        serial_->setText(q(test.entry.pump_serial));
        assembly_->setText(q(test.entry.assembly));
        build_date_->setText(q(test.entry.build_date));
        code_edited();
    }
    const std::vector<Button> shown = test.buttons();
    for (auto& [which, button] : buttons_) {
        const bool visible = std::find(shown.begin(), shown.end(), which) != shown.end();
        button->setVisible(visible);
        if (visible) button->setText(q(test.label(which)));
        if (which != Button::set) button->setEnabled(true);
    }
    if (test.panel() == ProductionTest::Panel::none) hide();
}

}  // namespace zarn
