/*
 * A dialog view over ProductionTest. Each click first copies the model fields into the test on the
 * model code step, then presses the test's button and refreshes. refresh reads the test's panel,
 * title, text, button list and labels, and shows or hides the model and ratings parts. It hides
 * the window once the panel is none. The SET button is enabled only by the model code check;
 * refresh enables every other button.
 */
#include "gui/production/production_panel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/production/model_code_fields.h"
#include "gui/production/ratings_fields.h"

namespace zarn {

namespace {

using Button = ProductionTest::Button;

struct ButtonName {
    Button button;
    const char* name;
};
// All twelve buttons are created in this order and kept in a map; their captions come from
// test.label on each refresh.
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
    auto* model_layout = new QVBoxLayout(model_);
    model_layout->setContentsMargins(0, 0, 0, 0);
    fields_ = new ModelCodeFields(model_);
    // buttons_[Button::set] is filled later in the constructor. A check runs only from set_entry
    // or an edit, both after construction.
    fields_->on_checked = [this](bool valid) { buttons_[Button::set]->setEnabled(valid); };
    model_layout->addWidget(fields_);
    model_layout->addWidget(new ModelModeButtons(s_.model_buttons, model_));
    layout->addWidget(model_);
    ratings_ = new RatingsFields(s_.settings, s_.ui, this);
    layout->addWidget(ratings_);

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
    row->addStretch();
    auto* user_mode = new QPushButton("USER MODE", this);
    user_mode->setObjectName("pt_user_mode");
    user_mode->setAutoDefault(false);
    user_mode->setToolTip("Leave the production test for the normal screens");
    connect(user_mode, &QPushButton::clicked, this, [this] { go_to_user_mode(); });
    row->addWidget(user_mode);
    layout->addLayout(row);
}

void ProductionPanel::open_panel() {
    // The test is started before refresh, so the first refresh reads the panel that start() sets.
    s_.production.start();
    refresh();
    show();
}

void ProductionPanel::go_to_user_mode() {
    s_.production.go_to_user_mode();
    refresh();
}

void ProductionPanel::closeEvent(QCloseEvent* event) {
    event->ignore();
    // Ignoring the event keeps the window; the refresh inside go_to_user_mode hides it when the
    // test's panel becomes none.
    go_to_user_mode();
}

void ProductionPanel::press(Button b) {
    ProductionTest& test = s_.production;
    // Copying the fields first hands the test what was typed. Otherwise the refresh after press
    // would overwrite it with test.entry.
    if (test.panel() == ProductionTest::Panel::model_code) test.entry = fields_->entry();
    test.press(b);
    refresh();
}

void ProductionPanel::refresh() {
    const ProductionTest& test = s_.production;
    title_->setText(q(test.title()));
    text_->setText(q(test.text()));
    const bool model_step = test.panel() == ProductionTest::Panel::model_code;
    model_->setVisible(model_step);
    // Loading the entry reruns the check, which sets SET's enabled state through on_checked.
    if (model_step) fields_->set_entry(test.entry);
    ratings_->setVisible(test.panel() == ProductionTest::Panel::specification);
    const std::vector<Button> shown = test.buttons();
    for (auto& [which, button] : buttons_) {
        const bool visible = std::find(shown.begin(), shown.end(), which) != shown.end();
        button->setVisible(visible);
        if (visible) button->setText(q(test.label(which)));
        // SET is skipped so it keeps the state the check gave it.
        if (which != Button::set) button->setEnabled(true);
    }
    // Hiding comes last, after the widgets were updated for the closed state.
    if (test.panel() == ProductionTest::Panel::none) hide();
}

}  // namespace zarn
