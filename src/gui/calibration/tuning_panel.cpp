/*
 * Puts tuning mode's loop-gain fields in a floating tool window, in four groups, each field coming
 * from BoundControls. The panel follows TuningMode's switched signal. When it turns on, the panel
 * disables every main-window tab except the one containing kept_page, disables the panels given to
 * dim_while_tuning, and enables the gain groups that TuningMode reports. It then covers the page
 * area. When the signal turns off, the panel re-enables those tabs and panels and hides. The
 * buttons save and load tuning files and ask TuningMode to end the mode, and a close request
 * becomes that same end request.
 */
#include "gui/calibration/tuning_panel.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "gui/calibration/gain_labels.h"
#include "gui/widgets/bound_controls.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {
// The lowest access level at which, in developer mode, a right click on the end button ends tuning
// directly.
constexpr int kRestrictedLevel = 5;

}  // namespace

TuningPanel::TuningPanel(const Services& services, QtUserInterface& ui, QTabWidget* pages, QWidget* kept_page,
                         QWidget* parent)
    : QWidget(parent, Qt::Tool), s_(services), ui_(ui), pages_(pages), kept_page_(kept_page) {
    setObjectName("tuningPanel");
    setWindowTitle("Controller Tuning Mode");
    // The fields object must exist before the groups are built, since gain_group takes every field
    // widget from it.
    fields_ = std::make_unique<BoundControls>(s_.settings, ui, tuningPanel, tuning::kFirstBound);

    auto* grid = new QGridLayout(this);
    displacement_ = gain_group("Displacement loop", tuning::displacement_group, {44, 45},
                               &displacement_restricted_, {43, 46, 47, 48});
    pressure_ = gain_group("Pressure loop", tuning::pressure_group, {144, 145, 146, 147, 148});
    load_sense_ = gain_group("Load sense loop", tuning::load_sense_group, {185, 186, 187, 188},
                             &load_sense_extra_, {164, 165});
    torque_ = gain_group("Torque loop", tuning::torque_group, {235, 236, 237, 238});
    grid->addWidget(displacement_, 0, 0);
    grid->addWidget(pressure_, 0, 1);
    grid->addWidget(load_sense_, 1, 0);
    grid->addWidget(torque_, 1, 1);
    // This is called once every group's fields exist, so the access rules reach all of them.
    fields_->set_entry_access();

    auto* buttons = new QHBoxLayout;
    auto* save = widgets::named_button("Save tuning file...", "tuning_save", this);
    save->setToolTip("Save the tuning settings of the control mode in use to a file");
    auto* load = widgets::named_button("Load tuning file...", "tuning_load", this);
    load->setToolTip("Send a tuning file to the pump");
    end_ = widgets::named_button("End tuning mode", "tuning_end", this);
    end_->setToolTip("Leave tuning mode; you are asked whether to store the settings");
    // The panel filters the end button's events so it can catch a right press before the button
    // sees it.
    end_->installEventFilter(this);
    buttons->addWidget(save);
    buttons->addWidget(load);
    buttons->addStretch();
    buttons->addWidget(end_);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);

    QObject::connect(save, &QPushButton::clicked, this,
                     [this] { s_.tuning_files.save_tuning_settings_as(); });
    QObject::connect(load, &QPushButton::clicked, this, [this] { load_file(); });
    QObject::connect(end_, &QPushButton::clicked, this, [this] { s_.tuning_mode.end_click(); });
    // The QPointer turns null if the panel is destroyed, so a later switch signal does nothing.
    s_.tuning_mode.switched.subscribe([self = QPointer<TuningPanel>(this)](bool on) {
        if (self) self->follow(on);
    });
}

TuningPanel::~TuningPanel() = default;

QGroupBox* TuningPanel::gain_group(const QString& title, int control, const std::vector<int>& numbers,
                                   QWidget** extra_holder, const std::vector<int>& extra) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QStringLiteral("tuning_group%1").arg(control));
    ui_.controls().add(ctrl(tuningPanel, control), box);
    auto* layout = new QVBoxLayout(box);
    auto* always = new QFormLayout;
    // Each number gives one row: gain_label(n) as the label and the bound field from fields_ as
    // the widget.
    for (int n : numbers) always->addRow(gain_label(n), fields_->value(n, box));
    layout->addLayout(always);
    if (extra_holder) {
        // The further fields sit in a holder of their own: the access rules enable each field, the
        // holder says whether the mode and level get them.
        auto* holder = new QWidget(box);
        holder->setObjectName(QStringLiteral("tuning_extra%1").arg(control));
        auto* form = new QFormLayout(holder);
        form->setContentsMargins(0, 0, 0, 0);
        for (int n : extra) form->addRow(gain_label(n), fields_->value(n, holder));
        layout->addWidget(holder);
        *extra_holder = holder;
    }
    layout->addStretch();
    return box;
}

void TuningPanel::begin() { s_.tuning_mode.begin_click(); }

void TuningPanel::follow(bool on) {
    // Only the tab whose page contains kept_page_ keeps its state; every other tab is disabled
    // while tuning and re-enabled afterwards.
    for (int i = 0; i < pages_->count(); ++i)
        if (!pages_->widget(i)->isAncestorOf(kept_page_)) pages_->setTabEnabled(i, !on);
    for (QWidget* panel : dimmed_) panel->setEnabled(!on);
    // Tabs and dimmed panels are restored before the panel hides; the group states are left as
    // they were.
    if (!on) {
        hide();
        return;
    }
    // The groups are enabled from TuningMode before the panel shows, so it never shows stale
    // groups.
    show_groups();
    place_over_pages();
    show();
    raise();
    activateWindow();
}

void TuningPanel::show_groups() {
    const GainGroups& g = s_.tuning_mode.groups();
    displacement_->setEnabled(g.displacement);
    displacement_restricted_->setEnabled(g.displacement_restricted);
    pressure_->setEnabled(g.pressure);
    load_sense_->setEnabled(g.load_sense);
    load_sense_extra_->setEnabled(g.load_sense_extra);
    torque_->setEnabled(g.torque);
}

void TuningPanel::place_over_pages() {
    // Over the frame of the main window's pages, where the person was looking.
    const QRect frame(pages_->mapToGlobal(QPoint(0, 0)), pages_->size());
    setGeometry(frame);
}

void TuningPanel::load_file() {
    s_.tuning_files.open_load_tuning_parameters();
    // All variable controls are updated after a load, so the fields show the values just loaded;
    // show and raise bring the panel back to the front.
    s_.settings.display.update_all_variable_controls();
    show();
    raise();
}

void TuningPanel::closeEvent(QCloseEvent* event) {
    // The close box is the end button: the panel goes when the mode ends.
    event->ignore();
    // When the mode is already off, no question is asked.
    if (s_.tuning_mode.on()) s_.tuning_mode.end_click();
}

bool TuningPanel::eventFilter(QObject* watched, QEvent* event) {
    // The engineer's way out: a right click at the highest level in developer mode, no questions.
    if (watched == end_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Both conditions must hold: an access level of at least 5 and devmode exactly 1.
        if (s_.settings.access.access_level >= kRestrictedLevel && s_.flags.devmode == 1)
            s_.tuning_mode.end_tuning_mode();
        // Every right press on the end button is consumed, even when it ends nothing, so it never
        // reaches the button.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zarn
