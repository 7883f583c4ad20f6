/*
 * Builds a tool window with a proportional and an integral gain field for each of four loops,
 * taken from BoundControls over the tuning settings. show_at places and raises the window, and
 * closeEvent accepts the close and then calls on_closed if one is set, whether the Close button or
 * the window's close box closed it.
 */
#include "gui/calibration/engineer_tuning_panel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "gui/calibration/gain_labels.h"

namespace zarn {

EngineerTuningPanel::EngineerTuningPanel(const SettingServices& settings, QtUserInterface& ui,
                                         QWidget* parent)
    : QWidget(parent, Qt::Tool) {
    setObjectName("devtunePanel");
    setWindowTitle("Tuning");
    fields_ = std::make_unique<BoundControls>(settings, ui, tuningPanel, tuning::kFirstEngineer);
    auto* grid = new QGridLayout(this);
    struct Loop {
        const char* name;
        int kp, ki;
    };
    // Each entry lists the proportional variable first, then the integral; for load sense and
    // torque the Ki number is below the Kp number.
    const Loop loops[] = {
        {"Displacement", 44, 45}, {"Pressure", 144, 145}, {"Load sense", 186, 185}, {"Torque", 236, 235}};
    int row = 0;
    for (const Loop& loop : loops) {
        grid->addWidget(new QLabel(loop.name, this), row, 0);
        grid->addWidget(new QLabel(gain_label(loop.kp), this), row, 1);
        grid->addWidget(fields_->value(loop.kp, this), row, 2);
        grid->addWidget(new QLabel(gain_label(loop.ki), this), row, 3);
        grid->addWidget(fields_->value(loop.ki, this), row++, 4);
    }
    fields_->set_entry_access();
    auto* close_button = new QPushButton("Close", this);
    close_button->setObjectName("devtune_close");
    close_button->setAutoDefault(false);
    grid->addWidget(close_button, row, 4);
    QObject::connect(close_button, &QPushButton::clicked, this, [this] { close(); });
}

EngineerTuningPanel::~EngineerTuningPanel() = default;

void EngineerTuningPanel::show_at(const QPoint& place) {
    move(place);
    show();
    raise();
}

void EngineerTuningPanel::closeEvent(QCloseEvent* event) {
    event->accept();
    if (on_closed) on_closed();
}

}  // namespace zarn
