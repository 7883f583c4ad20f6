#include "gui/monitoring/status_summary.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "ui/panels.h"

namespace zarn {

namespace {

QString text_of(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
    return {};
}

}  // namespace

StatusSummary::StatusSummary(ControlRegistry& controls, QWidget* parent)
    : QWidget(parent), controls_(controls) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    lamp_ = new QFrame(this);
    lamp_->setObjectName("status_summary_lamp");
    lamp_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lamp_->setFixedSize(28, 28);
    lamp_->setToolTip(
        "Green: controller status OK. Red: status codes active. Yellow: link lost. Grey: not connected");
    grid->addWidget(lamp_, 0, 0, 3, 1, Qt::AlignTop);
    const char* tips[] = {"The link to the controller", "The controller's status", "What to look at"};
    for (int i = 0; i < 3; ++i) {
        auto* line = new QLabel(this);
        line->setObjectName(QStringLiteral("status_summary_line%1").arg(i + 1));
        line->setToolTip(tips[i]);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines_[i] = line;
        grid->addWidget(line, i, 1);
    }
    QFont strong = lines_[1]->font();
    strong.setPointSizeF(strong.pointSizeF() * 1.3);
    strong.setBold(true);
    lines_[1]->setFont(strong);
    grid->setColumnStretch(1, 1);
    watch_main_lamp();
    refresh();
}

void StatusSummary::watch_main_lamp() {
    if (watched_lamp_) return;
    watched_lamp_ = controls_.find(ctrl(mainPanel, mainp::status_lamp));
    if (watched_lamp_) watched_lamp_->installEventFilter(this);
}

void StatusSummary::refresh() {
    refresh_queued_ = false;
    watch_main_lamp();
    for (int i = 0; i < 3; ++i)
        lines_[i]->setText(text_of(controls_.find(ctrl(mainPanel, mainp::status_line1 + i))));
    if (!watched_lamp_) return;
    QPalette palette = lamp_->palette();
    palette.setColor(QPalette::Window, watched_lamp_->palette().color(QPalette::Window));
    lamp_->setAutoFillBackground(watched_lamp_->autoFillBackground());
    lamp_->setPalette(palette);
}

void StatusSummary::refresh_soon() {
    if (refresh_queued_) return;
    refresh_queued_ = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

bool StatusSummary::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_lamp_ &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::DynamicPropertyChange))
        refresh_soon();
    return QWidget::eventFilter(watched, event);
}

void StatusSummary::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

}  // namespace zarn
