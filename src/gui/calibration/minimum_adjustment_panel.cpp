/*
 * Shows the controller's counts for commands 53 and 54 as they are now and as they were at
 * opening, along with the step, and runs CamPosition's minimum adjustment or reset from two
 * buttons. The panel appears only after CamPosition agrees to open the adjustment, and closing a
 * visible panel closes that adjustment again. Each button press goes through run. Run disables the
 * buttons, shows a status line and calls the CamPosition operation, which finishes before the
 * buttons come back. It then refreshes the labels from cam_.minimum().
 */
#include "gui/calibration/minimum_adjustment_panel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {
// Used for both the current and the opening counts; for example {1200, 3400} gives "53 = 1200   54
// = 3400".
QString counts_text(CamCounts c) { return QStringLiteral("53 = %1   54 = %2").arg(c.min53).arg(c.max54); }
}  // namespace

MinimumAdjustmentPanel::MinimumAdjustmentPanel(CamPosition& cam, QWidget* parent)
    : QDialog(parent), cam_(cam) {
    setObjectName("digcalminPanel");
    setWindowTitle("Displacement Minimum Position Adjustment");
    auto* grid = new QGridLayout(this);
    int row = 0;
    configuration_ = widgets::named_label("min_configuration", this);
    grid->addWidget(configuration_, row++, 0, 1, 2);
    grid->addWidget(new QLabel("Current", this), row, 0);
    current_ = widgets::named_label("min_current", this);
    grid->addWidget(current_, row++, 1);
    grid->addWidget(new QLabel("At opening", this), row, 0);
    start_ = widgets::named_label("min_start", this);
    grid->addWidget(start_, row++, 1);
    grid->addWidget(new QLabel("Step (counts of 53)", this), row, 0);
    step_ = widgets::named_label("min_step", this);
    grid->addWidget(step_, row++, 1);
    status_ = widgets::named_label("min_status", this);
    // The text here is only a placeholder: run puts its own text in and shows the label just while
    // an operation is going.
    status_->setText("SENDING CAL DATA...");
    status_->hide();
    grid->addWidget(status_, row++, 0, 1, 2);
    adjust_ = widgets::named_button("Adjust", "min_adjust", this);
    adjust_->setToolTip("Move the minimum position one step; at most 100 counts from the opening values");
    reset_ = widgets::named_button("Reset", "min_reset", this);
    reset_->setToolTip("Write the values from the opening of this panel back");
    close_ = widgets::named_button("Close", "min_close", this);
    grid->addWidget(adjust_, row, 0);
    grid->addWidget(reset_, row, 1);
    grid->addWidget(close_, row, 2);
    // Both buttons hand run a member-function pointer, so they share the disable, status and
    // refresh steps; the int that the operation returns is not read here.
    QObject::connect(adjust_, &QPushButton::clicked, this, [this] {
        run(&CamPosition::adjust_minimum, "Sending cal data...Adjusting zero position");
    });
    QObject::connect(reset_, &QPushButton::clicked, this,
                     [this] { run(&CamPosition::reset_minimum, "Sending cal data...Reset calibration"); });
    QObject::connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

void MinimumAdjustmentPanel::open_panel() {
    // A second call while showing does nothing, so the opening values are not read again; when
    // CamPosition refuses, the panel stays hidden.
    if (isVisible() || !cam_.open_minimum_adjustment()) return;
    // The configuration line is written only on opening; refresh updates just the counts and the
    // step.
    configuration_->setText(QString::fromStdString(configuration_text(cam_.configuration())));
    refresh();
    show();
    raise();
}

void MinimumAdjustmentPanel::refresh() {
    // The counts are read fresh on each refresh, so the labels follow whatever CamPosition holds
    // after its last operation.
    const CamPosition::MinimumAdjustment& m = cam_.minimum();
    current_->setText(counts_text(m.current));
    start_->setText(counts_text(m.start));
    step_->setText(QString::number(m.shown_step));
}

void MinimumAdjustmentPanel::run(int (CamPosition::*operation)(), const char* status) {
    // The buttons wait while the calibration write goes out; the status says what is sent.
    for (QPushButton* b : {adjust_, reset_, close_}) b->setEnabled(false);
    status_->setText(status);
    status_->show();
    CamPosition& cam = cam_;  // see EngineerCommandPanel::make_button
    (cam.*operation)();
    status_->hide();
    for (QPushButton* b : {adjust_, reset_, close_}) b->setEnabled(true);
    // Refresh comes last, so the labels show the counts as moved or restored by the operation just
    // finished.
    refresh();
}

void MinimumAdjustmentPanel::closeEvent(QCloseEvent* event) {
    // Only a visible panel closes the adjustment, so a close event on a hidden panel leaves
    // CamPosition alone.
    if (isVisible()) cam_.close_minimum_adjustment();
    event->accept();
}

}  // namespace zarn
