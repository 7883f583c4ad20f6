/*
 * Shows the status lamp and three status lines in a grid, with the lamp spanning the three rows on
 * the left and the lines stretching beside it. The constructor builds the widgets and subscribes
 * to the status record's change notice, and each refresh reads the lines and the lamp state anew
 * from that record.
 */
#include "gui/monitoring/status_summary.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include "gui/widgets/control_registry.h"

namespace zarn {

StatusSummary::StatusSummary(StatusLines& status, QWidget* parent) : QWidget(parent), status_(status) {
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
    // The guarded pointer makes a change notice that arrives after this widget is gone do nothing.
    status.changed.subscribe([summary = QPointer<StatusSummary>(this)] {
        if (summary) summary->refresh();
    });
    refresh();
}

void StatusSummary::refresh() {
    for (int i = 0; i < 3; ++i) lines_[i]->setText(to_qstring(status_.line(i + 1)));
    const int color = status_.lamp_color();
    // A negative colour from the record is passed on as no colour.
    show_lamp(lamp_, status_.lamp_on(), color < 0 ? std::nullopt : std::optional<QRgb>(QRgb(color)));
}

}  // namespace zarn
