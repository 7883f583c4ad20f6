/*
 * Builds one dialog holding a step selection page and a step page and keeps both in step with
 * BoardTest. Every handler passes its click to BoardTest or to the AnalogCalibration service and
 * then calls refresh. refresh reads back the step, the buttons it lists, their enabled flags, the
 * voltage labels and the calibration texts, and sets which controls are shown and enabled. The
 * step buttons are made once from a placement table and kept in a map by button, so refresh can
 * show only the ones the current step lists. The gains are recomputed from the six voltage boxes
 * whenever one changes and on every refresh.
 */
#include "gui/production/board_test_panel.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zarn {

namespace {

using Button = BoardTest::Button;

// Where each step button sits on the step panel (row, column); a step shows the buttons the
// board test lists for it.
struct Placement {
    // The board test button that a click passes on to press().
    Button button;
    // Object name given to the widget.
    const char* name;
    const char* label;
    // Grid cell on the step page; several buttons share a cell.
    int row, column;
};
// Buttons that share a cell, such as the three control modes at 0, 0, are stacked in the same grid
// cell. Which one is seen depends on refresh showing only the buttons that BoardTest::step_buttons
// lists for the step.
constexpr Placement kPlacements[] = {
    {Button::connect, "bt_connect", "Connect", 0, 0},
    {Button::set_zarn_control, "bt_set_zarn", "Set ZARN control...", 0, 1},
    {Button::mode_1, "bt_mode_1", "Control mode 1", 0, 0},
    {Button::mode_2, "bt_mode_2", "Control mode 2", 0, 0},
    {Button::mode_31, "bt_mode_31", "Control mode 31", 0, 0},
    {Button::set_130_133, "bt_set_130_133", "Set 130-133 to 128...", 0, 1},
    {Button::set_134_135, "bt_set_134_135", "Set 134, 135 to 128...", 0, 1},
    {Button::set_43_45_zero, "bt_set_43_45_zero", "Set 43-45 to 0...", 0, 0},
    {Button::reset_43_45, "bt_reset_43_45", "Reset 43-45...", 0, 1},
    {Button::calibrate_displacement_command, "bt_cal_displacement_command",
     "Calibrate displacement command...", 1, 0},
    {Button::calibrate_pressure_command, "bt_cal_pressure_command", "Calibrate pressure command...", 1, 0},
    {Button::calibrate_load_sense_command, "bt_cal_load_sense_command", "Calibrate load sense command...", 1,
     1},
    {Button::calibrate_torque_command, "bt_cal_torque_command", "Calibrate torque command...", 1, 2},
    {Button::calibrate_cam_position, "bt_cal_cam_position", "Calibrate cam position...", 1, 0},
};

// The steps that measure voltages: the pressure transducers (with the load sense) and the
// displacement transducer.
constexpr int kPressureStep = 4;
// refresh compares the current step with these two to decide which voltage group box is visible.
constexpr int kDisplacementStep = 5;

// Three decimals, so a gain of 1.23456 shows as "1.235"; a missing gain shows "--".
QString gain_text(std::optional<double> gain) {
    return gain ? QString::number(*gain, 'f', 3) : QStringLiteral("--");
}

// With auto-default off, a focused button does not become the dialog's default, so Enter does not
// press whichever step button has focus.
QPushButton* named_button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Both pages are built once and placed in one layout. refresh makes only one of them visible, so
// nothing is rebuilt when the step changes.
BoardTestPanel::BoardTestPanel(Services s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName("board_test_panel");
    setWindowTitle("BOARD TEST MODE");
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName("bt_title");
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    layout->addWidget(title_);
    selection_ = build_selection();
    // build_step also builds the voltage and calibration parts, which fill the members that
    // refresh and show_gains read. Those members must exist before the first refresh, which
    // open_panel runs.
    step_ = build_step();
    layout->addWidget(selection_);
    layout->addWidget(step_);
}

// One button per step, 1 to kMaxStep, each on row step - 1 and spanning both columns. EXIT and
// USER MODE share the row after the last step.
QWidget* BoardTestPanel::build_selection() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    for (int step = 1; step <= BoardTest::kMaxStep; ++step) {
        auto* b = named_button(QString("%1  %2").arg(step).arg(BoardTest::step_title(step)),
                               QString("bt_step_%1").arg(step).toLatin1().constData(), page);
        connect(b, &QPushButton::clicked, this, [this, step] {
            // Opening the step and then refreshing swaps the selection page for the step page,
            // since refresh shows the step page for any step above 0.
            s_.board_test.open_step(step);
            refresh();
        });
        grid->addWidget(b, step - 1, 0, 1, 2);
    }
    auto* exit = named_button("EXIT", "bt_selection_exit", page);
    // A left click passes false; the step page's right-click path passes true.
    connect(exit, &QPushButton::clicked, this, [this] { s_.board_test.exit_button(false); });
    grid->addWidget(exit, BoardTest::kMaxStep, 1);
    auto* user_mode = named_button("USER MODE", "bt_user_mode", page);
    user_mode->setToolTip("Leave the board test for the normal screens");
    connect(user_mode, &QPushButton::clicked, this, [this] {
        s_.board_test.go_to_user_mode();
        refresh();
    });
    grid->addWidget(user_mode, BoardTest::kMaxStep, 0);
    return page;
}

// Every button in the table is created and connected here, whether or not a step uses it. The map
// lets refresh reach each one by its board test button.
QWidget* BoardTestPanel::build_step() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    for (const Placement& p : kPlacements) {
        auto* b = named_button(p.label, p.name, page);
        const Button which = p.button;
        connect(b, &QPushButton::clicked, this, [this, which] { press(which); });
        grid->addWidget(b, p.row, p.column);
        buttons_[which] = b;
    }
    layout->addLayout(grid);
    layout->addWidget(build_voltages());
    layout->addWidget(build_calibration());
    layout->addStretch();

    auto* nav = new QHBoxLayout;
    auto* back = named_button("BACK", "bt_back", page);
    next_ = named_button("NEXT", "bt_next", page);
    auto* ret = named_button("RETURN", "bt_return", page);
    exit_ = named_button("EXIT", "bt_exit", page);
    exit_->setToolTip("End the program (at access level 5 a right click leaves the board test instead)");
    // The filter lets eventFilter see a right press on EXIT, which a push button's clicked signal
    // never reports.
    exit_->installEventFilter(this);
    connect(back, &QPushButton::clicked, this, [this] {
        s_.board_test.back();
        refresh();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        s_.board_test.next();
        refresh();
    });
    connect(ret, &QPushButton::clicked, this, [this] {
        s_.board_test.return_to_selection();
        refresh();
    });
    connect(exit_, &QPushButton::clicked, this, [this] { s_.board_test.exit_button(false); });
    for (QPushButton* b : {back, next_, ret}) nav->addWidget(b);
    nav->addStretch();
    nav->addWidget(exit_);
    layout->addLayout(nav);
    return page;
}

// Voltage indices are fixed across the class: 0 and 1 for pressure, 2 and 3 for load sense, 4 and
// 5 for displacement. The pressure box takes rows 0 to 3 for voltages and rows 4 and 5 for the two
// gains. The displacement box takes rows 0 and 1, with its gain on row 2.
QWidget* BoardTestPanel::build_voltages() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    static const char* const names[6] = {"bt_pressure_1", "bt_pressure_2",     "bt_load_1",
                                         "bt_load_2",     "bt_displacement_1", "bt_displacement_2"};
    // grid->parentWidget() is the group box the grid was built on, so the label and spin box
    // belong to that box. Each box accepts 0 to 10 with three decimals and recomputes all three
    // gains on every change.
    auto volt_field = [this](int i, QGridLayout* grid, int at) {
        volt_labels_[i] = new QLabel(grid->parentWidget());
        volts_[i] = new QDoubleSpinBox(grid->parentWidget());
        volts_[i]->setObjectName(names[i]);
        volts_[i]->setRange(0.0, 10.0);
        volts_[i]->setDecimals(3);
        connect(volts_[i], &QDoubleSpinBox::valueChanged, this, [this] { show_gains(); });
        grid->addWidget(volt_labels_[i], at, 0);
        grid->addWidget(volts_[i], at, 1);
    };
    auto gain_label = [](const char* name, QWidget* parent) {
        auto* l = new QLabel("--", parent);
        l->setObjectName(name);
        return l;
    };
    auto* pressure = new QGroupBox("Pressure transducers", box);
    auto* pgrid = new QGridLayout(pressure);
    for (int i = 0; i < 4; ++i) volt_field(i, pgrid, i);
    // Only the load sense labels are fixed here; refresh sets the other four from
    // BoardTest::voltage_labels.
    volt_labels_[2]->setText("load sense voltage 1");
    volt_labels_[3]->setText("load sense voltage 2");
    system_gain_ = gain_label("bt_system_gain", pressure);
    load_gain_ = gain_label("bt_load_gain", pressure);
    pgrid->addWidget(new QLabel("System pressure gain", pressure), 4, 0);
    pgrid->addWidget(system_gain_, 4, 1);
    pgrid->addWidget(new QLabel("Load gain", pressure), 5, 0);
    pgrid->addWidget(load_gain_, 5, 1);
    pressure_box_ = pressure;

    auto* displacement = new QGroupBox("Displacement transducer", box);
    auto* dgrid = new QGridLayout(displacement);
    for (int i = 4; i < 6; ++i) volt_field(i, dgrid, i - 4);
    displacement_gain_ = gain_label("bt_displacement_gain", displacement);
    dgrid->addWidget(new QLabel("Displacement gain", displacement), 2, 0);
    dgrid->addWidget(displacement_gain_, 2, 1);
    displacement_box_ = displacement;
    row->addWidget(pressure);
    row->addWidget(displacement);
    return box;
}

// A single action button serves every calibration stage; refresh takes its text from the dialog's
// action label each time.
QWidget* BoardTestPanel::build_calibration() {
    auto* box = new QGroupBox(this);
    box->setObjectName("bt_calibration");
    auto* layout = new QVBoxLayout(box);
    cal_title_ = new QLabel(box);
    cal_title_->setObjectName("bt_cal_title");
    cal_text_ = new QLabel(box);
    cal_text_->setObjectName("bt_cal_text");
    cal_text_->setWordWrap(true);
    auto* row = new QHBoxLayout;
    cal_action_ = named_button("", "bt_cal_action", box);
    auto* cancel = named_button("CANCEL", "bt_cal_cancel", box);
    connect(cal_action_, &QPushButton::clicked, this, [this] { calibration_action(false); });
    connect(cancel, &QPushButton::clicked, this, [this] { calibration_action(true); });
    row->addWidget(cal_action_);
    row->addWidget(cancel);
    row->addStretch();
    layout->addWidget(cal_title_);
    layout->addWidget(cal_text_);
    layout->addLayout(row);
    calibration_ = box;
    return box;
}

void BoardTestPanel::open_panel() {
    // Refreshing before show makes the window's first frame match the current step rather than the
    // state left from an earlier visit.
    refresh();
    show();
    raise();
}

void BoardTestPanel::press(Button b) {
    s_.board_test.press(b);
    refresh();
}

void BoardTestPanel::calibration_action(bool cancel) {
    if (cancel)
        s_.dialog.cancel();
    else
        s_.dialog.press_action();
    refresh();
}

// The system pressure gain depends on whether the controller is ZARN; the load and displacement
// gains use only their two voltages.
void BoardTestPanel::show_gains() {
    const bool zarn = s_.board_test.zarn();
    system_gain_->setText(gain_text(system_pressure_gain(volts_[0]->value(), volts_[1]->value(), zarn)));
    load_gain_->setText(gain_text(load_gain(volts_[2]->value(), volts_[3]->value())));
    displacement_gain_->setText(gain_text(displacement_gain(volts_[4]->value(), volts_[5]->value())));
}

// Rebuilds the whole visible state from BoardTest and the calibration dialog, so handlers never
// adjust widgets themselves.
void BoardTestPanel::refresh() {
    const BoardTest& test = s_.board_test;
    const int step = test.step();
    // An inactive test hides the window before anything else is read.
    if (!test.active()) {
        hide();
        return;
    }
    title_->setText(BoardTest::step_title(step));
    selection_->setVisible(step == 0);
    step_->setVisible(step > 0);
    const std::vector<Button>& shown = BoardTest::step_buttons(step);
    // A button is shown only if the step lists it, and enabled as BoardTest says; the calibration
    // check further down can still disable it.
    for (auto& [which, button] : buttons_) {
        button->setVisible(std::find(shown.begin(), shown.end(), which) != shown.end());
        button->setEnabled(test.enabled(which));
    }
    next_->setEnabled(test.next_enabled());
    // The labels vector needs at least four entries. Entries 0 and 1 name the pressure voltages;
    // entries 2 and 3 name displacement voltages 4 and 5, so for i = 4 the text is labels[2].
    const std::vector<std::string> labels = test.voltage_labels();
    for (int i : {0, 1}) volt_labels_[i]->setText(QString::fromStdString(labels[i]));
    for (int i : {4, 5}) volt_labels_[i]->setText(QString::fromStdString(labels[i - 2]));
    pressure_box_->setVisible(step == kPressureStep);
    displacement_box_->setVisible(step == kDisplacementStep);
    // A ZARN controller has no load sense input to measure.
    for (QWidget* w : std::initializer_list<QWidget*>{volts_[2], volts_[3], load_gain_})
        w->setEnabled(!test.zarn());
    // The gains are recomputed here because the ZARN flag they depend on can change without any
    // voltage box changing.
    show_gains();
    // The final loop that disables the step buttons must stay after the enabling at the top.
    // Placed before it, that earlier loop would switch them back on during a calibration.
    const bool calibrating = s_.dialog.is_open();
    calibration_->setVisible(calibrating && step > 0);
    if (calibrating) {
        cal_title_->setText(QString::fromStdString(s_.dialog.title()));
        cal_text_->setText(QString::fromStdString(s_.dialog.text()));
        cal_action_->setText(QString::fromStdString(s_.dialog.action_label()));
    }
    // While a calibration runs, its buttons are the only ones.
    for (auto& [which, button] : buttons_)
        if (calibrating) button->setEnabled(false);
}

// Ignoring the event keeps the dialog open.
void BoardTestPanel::closeEvent(QCloseEvent* event) { event->ignore(); }

// Only a right press on EXIT is handled and consumed, by returning true; every other event goes on
// to QDialog's filter.
bool BoardTestPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == exit_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        s_.board_test.exit_button(true);
        refresh();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zarn
