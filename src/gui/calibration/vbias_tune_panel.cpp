/*
 * Shows VbiasAutotune's state: the measured displacement, a lamp for its distance from 50 %, the
 * bias, the countdown, the time within 2 %, and the gains on request. It also has spin boxes for
 * the step interval and the hold time. Refresh copies all of this from the tune; it runs on
 * construction, on open and on every change notification, and it hides the dialog once the tune is
 * no longer open. Open_panel shows only Exit, and start swaps that for Save and Do not save. Every
 * way out goes through finish, which closes the tune with or without saving. The dialog is
 * application-modal while shown.
 */
#include "gui/calibration/vbias_tune_panel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zarn {

namespace {
// Lit colours of the three lamps, and the unlit first lamp of the idle state.
const char* const kLampColours[] = {"#2e9e44", "#e0b000", "#c62828"};
// This colour goes on the first lamp while the tune reports no lit lamp.
const char* const kUnlit = "#c8ccd0";
// The names and tips are indexed in step with kLampColours, from within 2 % to 5 % or more off.
const char* const kLampNames[] = {"lamp_within2", "lamp_within5", "lamp_off5"};
const char* const kLampTips[] = {"Within 2 % of 50 %", "Within 5 % of 50 %", "5 % or more off 50 %"};

QPushButton* panel_button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel* value_label(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}
}  // namespace

VbiasTunePanel::VbiasTunePanel(VbiasAutotune& tune, QWidget* parent) : QDialog(parent), tune_(tune) {
    setObjectName("vbiasPanel");
    setWindowTitle("Vbias Auto Tune");
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel("Displacement (target 50 %)", this), row, 0);
    measured_ = value_label("vbias_measured", this);
    grid->addWidget(measured_, row++, 1);

    auto* lamp_row = new QHBoxLayout;
    // Each lamp is a 28 px square label; the 14 px radius that refresh sets is half the side, so
    // each lamp draws as a circle.
    for (int i = 0; i < 3; ++i) {
        lamps_[i] = value_label(kLampNames[i], this);
        lamps_[i]->setFixedSize(28, 28);
        lamps_[i]->setToolTip(kLampTips[i]);
        lamp_row->addWidget(lamps_[i]);
    }
    lamp_row->addStretch(1);
    grid->addLayout(lamp_row, row++, 0, 1, 2);

    grid->addWidget(new QLabel("Vbias (43)", this), row, 0);
    bias_ = value_label("vbias_bias", this);
    grid->addWidget(bias_, row++, 1);
    grid->addWidget(new QLabel("Next step in (s)", this), row, 0);
    countdown_ = value_label("vbias_countdown", this);
    grid->addWidget(countdown_, row++, 1);
    grid->addWidget(new QLabel("Within 2 % for (s)", this), row, 0);
    green_time_ = value_label("vbias_green_time", this);
    grid->addWidget(green_time_, row++, 1);

    grid->addWidget(new QLabel("Step interval (s)", this), row, 0);
    interval_ = new QSpinBox(this);
    interval_->setObjectName("vbias_interval");
    // The upper limits come from VbiasAutotune, so a value outside them cannot be entered.
    interval_->setRange(0, VbiasAutotune::kMaxInterval);
    grid->addWidget(interval_, row++, 1);
    grid->addWidget(new QLabel("Hold time (s)", this), row, 0);
    hold_time_ = new QSpinBox(this);
    hold_time_->setObjectName("vbias_hold_time");
    hold_time_->setRange(0, VbiasAutotune::kMaxHoldTime);
    grid->addWidget(hold_time_, row++, 1);

    auto* gains = panel_button("Read gains", "vbias_gains", this);
    gains_ = value_label("vbias_gain_values", this);
    grid->addWidget(gains, row, 0);
    grid->addWidget(gains_, row++, 1);

    status_ = value_label("vbias_status", this);
    status_->setMinimumWidth(320);
    grid->addWidget(status_, row++, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    start_ = panel_button("Start", "vbias_start", this);
    save_ = panel_button("Save", "vbias_save", this);
    dont_save_ = panel_button("Do not save", "vbias_dont_save", this);
    exit_ = panel_button("Exit", "vbias_exit", this);
    for (QPushButton* b : {start_, save_, dont_save_, exit_}) buttons->addWidget(b);
    grid->addLayout(buttons, row++, 0, 1, 2);

    // Enter commits a field; it presses no button.
    for (QPushButton* b : {start_, save_, dont_save_, exit_, gains}) b->setAutoDefault(false);
    QObject::connect(start_, &QPushButton::clicked, this, [this] { start(); });
    QObject::connect(save_, &QPushButton::clicked, this, [this] { finish(true); });
    QObject::connect(dont_save_, &QPushButton::clicked, this, [this] { finish(false); });
    // Exit and Do not save take the same path: the tune closes without saving the bias.
    QObject::connect(exit_, &QPushButton::clicked, this, [this] { finish(false); });
    QObject::connect(gains, &QPushButton::clicked, this, [this] {
        // The two gains read from the controller are shown against commands 44 and 45.
        const auto [a, b] = tune_.read_gains();
        gains_->setText(QString("44 = %1   45 = %2").arg(a).arg(b));
    });
    // An entry out of range cannot be typed; the options file keeps what is taken.
    QObject::connect(interval_, &QSpinBox::editingFinished, this, [this] {
        // editingFinished also fires on focus loss; the value is written only when it differs from
        // the tune's, so leaving an unchanged field writes nothing.
        if (interval_->value() != tune_.interval()) tune_.set_interval(interval_->value());
    });
    QObject::connect(hold_time_, &QSpinBox::editingFinished, this, [this] {
        if (hold_time_->value() != tune_.hold_time()) tune_.set_hold_time(hold_time_->value());
    });
    // Every change in the tune reruns refresh, including the lamp and the self-hide.
    tune_.changed.subscribe([this] { refresh(); });
    refresh();
}

void VbiasTunePanel::open_panel() {
    // When the tune cannot open, nothing else is done and the panel stays hidden.
    if (!tune_.open()) return;
    // Each open starts with Exit alone; Save and Do not save appear only after Start.
    save_->hide();
    dont_save_->hide();
    exit_->show();
    refresh();
    // Modality is set before show, because Qt applies a modality change to a visible window only
    // after it is hidden and shown again.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
}

void VbiasTunePanel::start() {
    save_->show();
    dont_save_->show();
    exit_->hide();
    tune_.start();
}

void VbiasTunePanel::finish(bool save) {
    // Finish does nothing once the tune is closed, so the close event that follows Save does not
    // close the tune a second time.
    if (tune_.is_open()) tune_.close(save);
}

void VbiasTunePanel::closeEvent(QCloseEvent* event) {
    // The close box is the exit: the controller's settings come back, the bias unsaved.
    finish(false);
    event->accept();
}

void VbiasTunePanel::refresh() {
    measured_->setText(QString::number(tune_.measured(), 'f', 1) + " %");
    status_->setText(QString::fromStdString(tune_.status()));
    bias_->setText(QString::number(tune_.last_bias()));
    countdown_->setText(QString::number(tune_.countdown()));
    green_time_->setText(QString::number(tune_.green_time()));
    // A spin box that has focus is not overwritten, so a value being typed survives refreshes from
    // the tune.
    if (!interval_->hasFocus()) interval_->setValue(tune_.interval());
    if (!hold_time_->hasFocus()) hold_time_->setValue(tune_.hold_time());
    // Start is enabled only while the tune is open and not yet running.
    start_->setEnabled(tune_.is_open() && !tune_.tuning());
    // Exactly one lamp shows; with the lamps off, the first one unlit.
    const int lit = static_cast<int>(tune_.lamp());
    for (int i = 0; i < 3; ++i) {
        // With lit 0, the first lamp shows in kUnlit; with lit from 1 to 3, lamp lit-1 shows in
        // its own colour. For example, lit 2 shows only the within-5 % lamp.
        const bool shown = lit == 0 ? i == 0 : i == lit - 1;
        lamps_[i]->setVisible(shown);
        lamps_[i]->setStyleSheet(
            QString("border-radius: 14px; background: %1;").arg(lit == 0 ? kUnlit : kLampColours[i]));
        // The "lit" property is true only on the lamp shown, and only when the tune reports a
        // lamp.
        lamps_[i]->setProperty("lit", lit != 0 && shown);
    }
    // The first refresh after the tune closes hides the panel, whichever button or event closed
    // it.
    if (!tune_.is_open() && isVisible()) hide();
}

}  // namespace zarn
