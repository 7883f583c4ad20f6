/*
 * Builds the status panel: the controller's status codes with their active count, the status log
 * with save, erase and data error buttons, and the list of simulated status bits, shown only at
 * access level 5. show_core_state copies the status codes into these controls through the control
 * registry, using the same items for both code lists. Ticks on the code list belong to the
 * controller and are put back on a click, while ticks on the simulation list are written into the
 * simulated bits. A change of access reaches show_for_access_level through the applied
 * subscription.
 */
#include "gui/monitoring/status_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/monitoring/status_summary.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

using namespace widgets;

namespace {

// Shorthand for a control reference on the status panel.
ControlRef at(int control) { return ctrl(statusPanel, control); }

// Data outside 0 to kCodes - 1 gives -1, and both click handlers then ignore the item.
int code_of(const QListWidgetItem* item) {
    const int code = item->data(Qt::UserRole).toInt();
    return code >= 0 && code < StatusCodes::kCodes ? code : -1;
}

QListWidget* code_list(const char* name, const QString& tip) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setToolTip(tip);
    return list;
}

}  // namespace

StatusPanel::StatusPanel(const Services& services, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), s_(services), ui_(ui) {
    setObjectName("statusPanel");
    auto* status_box = new QGroupBox("Controller status");
    auto* status_layout = new QVBoxLayout(status_box);
    // The summary is built from the status lines service.
    summary_ = new StatusSummary(services.status_lines, status_box);
    status_layout->addWidget(summary_);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(build_codes(), 3);
    auto* middle = new QVBoxLayout;
    middle->addWidget(status_box);
    middle->addWidget(build_log(), 1);
    layout->addLayout(middle, 5);
    layout->addWidget(build_simulation(), 3);

    show_core_state();
    show_for_access_level();
    // Every change of access level, link or data definition ends in these steps.
    s_.access.applied.subscribe([panel = QPointer<StatusPanel>(this)] {
        // The subscription can outlive the panel; the guard skips the call once it is gone.
        if (panel) panel->show_for_access_level();
    });
}

QWidget* StatusPanel::build_codes() {
    auto* box = new QGroupBox("Status codes");
    auto* column = new QVBoxLayout(box);
    codes_ = code_list("status_code_list", "The controller's status codes; the active ones are ticked");
    ui_.controls().add(at(status::code_list), codes_, ControlRegistry::Kind::check_list);
    // The ticks are the controller's to set; a click on one is put back.
    connect(codes_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { code_clicked(item); });
    column->addWidget(codes_, 1);

    auto* count_row = new QHBoxLayout;
    count_row->addWidget(new QLabel("Active codes"));
    auto* count = display("Status codes active now");
    count->setObjectName("status_active_count");
    QFont big = count->font();
    // 1.4 times the usual size, e.g. 9 points becomes 12.6, bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    count->setFont(big);
    count->setAlignment(Qt::AlignCenter);
    count->setMaximumWidth(80);
    ui_.controls().add(at(status::active_count), count);
    count_row->addWidget(count);
    count_row->addStretch();
    column->addLayout(count_row);
    return box;
}

QWidget* StatusPanel::build_log() {
    auto* box = new QGroupBox("Status log");
    auto* column = new QVBoxLayout(box);
    log_ = text_box(12, "Each status code as it came and went, with the time and date", true);
    log_->setObjectName("status_log_text");
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui_.controls().add(at(status::log_text), log_);
    // The newest entry is the last line; keep it in view. Queued: the cursor
    // must not move while the document is still being replaced.
    connect(
        log_->document(), &QTextDocument::contentsChanged, this,
        [this] {
            // The move to the end runs after every change of the log text, so the newest line
            // stays in view.
            log_->moveCursor(QTextCursor::End);
            log_->ensureCursorVisible();
        },
        Qt::QueuedConnection);
    column->addWidget(log_, 1);

    auto* buttons = new QHBoxLayout;
    auto* save = button("Save log...", "Write the status log to a text file");
    save->setObjectName("status_save_button");
    connect(save, &QPushButton::clicked, this, [this] { s_.status.save_status_log(); });
    auto* erase = button("Erase log", "Empty the status log (needs access level 2 or higher)");
    erase->setObjectName("status_erase_button");
    connect(erase, &QPushButton::clicked, this,
            [this] { s_.status.erase_status_log(s_.access.access_level); });
    data_errors_ = button("Data error log...", "Show the live data blocks that came short");
    data_errors_->setObjectName("status_data_errors_button");
    // With no handler set the click does nothing, and showEvent hides the button anyway.
    connect(data_errors_, &QPushButton::clicked, this, [this] {
        if (on_show_data_errors) on_show_data_errors();
    });
    buttons->addWidget(save);
    buttons->addWidget(erase);
    buttons->addStretch();
    buttons->addWidget(data_errors_);
    column->addLayout(buttons);
    return box;
}

QWidget* StatusPanel::build_simulation() {
    simulation_box_ = new QGroupBox("Simulated codes");
    simulation_box_->setObjectName("status_simulation_box");
    auto* column = new QVBoxLayout(simulation_box_);
    auto* note = new QLabel(
        "The status bits used instead of the controller's while \"Simulate status "
        "codes\" is on in the tool panel. A tick sets a bit; a code marked inverted "
        "is active while its bit is clear.");
    note->setWordWrap(true);
    column->addWidget(note);
    simulation_ = code_list("status_simulation_list", "Status bits to set while the simulation is on");
    ui_.controls().add(at(status::simulation_list), simulation_, ControlRegistry::Kind::check_list);
    connect(simulation_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { simulation_clicked(item); });
    column->addWidget(simulation_, 1);
    return simulation_box_;
}

void StatusPanel::show_core_state() {
    const StatusCodes& status = s_.status;
    ControlRegistry& controls = ui_.controls();
    std::vector<std::pair<int, std::string>> items;
    // Items stop at status_count or kCodes, whichever comes first.
    for (int i = 0; i < status.status_count && i < StatusCodes::kCodes; ++i)
        items.emplace_back(i, status.system_status[i].name);
    controls.set_items(at(status::code_list), items);
    // Both lists get the same items, so a row means the same code in each.
    controls.set_items(at(status::simulation_list), items);
    for (const auto& [code, name] : items) {
        controls.set_checked(at(status::code_list), code, status.reported[code] != 0);
        controls.set_checked(at(status::simulation_list), code, status.simulated[code] != 0);
    }
    controls.set_value(at(status::active_count), status.active_count);
    std::string text;
    // Each log line ends in a newline; an empty log gives empty text.
    for (const std::string& line : status.status_log) text += line + "\n";
    controls.set_text(at(status::log_text), text);
}

// Shown only at level 5 exactly.
void StatusPanel::show_for_access_level() { simulation_box_->setVisible(s_.access.access_level == 5); }

void StatusPanel::code_clicked(QListWidgetItem* item) {
    const int code = code_of(item);
    if (code < 0) return;
    // Putting the tick back would otherwise fire itemChanged and re-enter this handler.
    const QSignalBlocker quiet(codes_);
    item->setCheckState(s_.status.reported[code] ? Qt::Checked : Qt::Unchecked);
}

void StatusPanel::simulation_clicked(QListWidgetItem* item) {
    const int code = code_of(item);
    if (code < 0) return;
    // A tick sets the simulated bit to 1, an untick to 0.
    s_.status.simulated[code] = item->checkState() == Qt::Checked ? 1 : 0;
}

void StatusPanel::showEvent(QShowEvent* event) {
    show_for_access_level();
    // The button is there only while someone has set a handler for it.
    data_errors_->setVisible(static_cast<bool>(on_show_data_errors));
    QWidget::showEvent(event);
}

}  // namespace zarn
