/*
 * A window listing the service journal's writes for the connected controller, newest first,
 * filtered by a since date and a setting number. It can undo chosen rows and produce a visit
 * report, saved as PDF or printed. refresh rebuilds shown_ and the table together, so table row n
 * always shows shown_[n]; undo_chosen relies on that, and calls refresh after writing.
 * visit_report builds the report text, and SettingsReport lays it out for either the PDF file or
 * the printer.
 */
#include "gui/history/history_page.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "gui/files/settings_report.h"
#include "journal/journal_undo.h"
#include "journal/visit_report.h"
#include "monitor/channel_text.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

namespace zarn {

namespace {

// Column indices of the table; kColumns counts them and sizes both the table and the cells array
// in refresh.
enum Column { kVisit, kTime, kOperation, kVariable, kBefore, kWritten, kResult, kStored, kColumns };

}  // namespace

HistoryPage::HistoryPage(const Services& services, QWidget* parent) : QWidget(parent), s_(services) {
    setWindowTitle("History");
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel;
    title_->setObjectName("history_title");
    layout->addWidget(title_);

    auto* filters = new QHBoxLayout;
    auto* by_date = new QCheckBox("Since");
    by_date->setObjectName("history_by_date");
    // The date starts at today and disabled; refresh filters by date only while the field is
    // enabled, which happens when the checkbox is ticked.
    since_ = new QDateEdit(QDate::currentDate());
    since_->setObjectName("history_since");
    since_->setDisplayFormat("yyyy-MM-dd");
    since_->setCalendarPopup(true);
    since_->setEnabled(false);
    variable_ = new QSpinBox;
    variable_->setObjectName("history_variable");
    // Value 0 shows "every setting", and refresh treats 0 as no filter, so setting 0 cannot be
    // picked on its own.
    variable_->setRange(0, kVariableCount - 1);
    variable_->setSpecialValueText("every setting");
    variable_->setPrefix("");
    auto* refresh_button = new QPushButton("Refresh");
    refresh_button->setObjectName("history_refresh");
    filters->addWidget(by_date);
    filters->addWidget(since_);
    filters->addWidget(new QLabel("Setting"));
    filters->addWidget(variable_);
    filters->addStretch();
    filters->addWidget(refresh_button);
    layout->addLayout(filters);

    table_ = new QTableWidget(0, kColumns);
    table_->setObjectName("history_table");
    table_->setHorizontalHeaderLabels(
        {"", "Time", "Operation", "Setting", "Before", "Written", "Result", "Stored"});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setToolTip("The writes to the controller, newest first; * marks those of this visit");
    layout->addWidget(table_);

    auto* undo = new QPushButton("Undo chosen...");
    undo->setObjectName("history_undo");
    undo->setToolTip("Write the values before the chosen entries back to the controller");
    auto* buttons = new QHBoxLayout;
    auto* report = new QPushButton("Visit report (PDF)...");
    report->setObjectName("history_report");
    report->setToolTip(
        "The controller, every setting changed with before and after, the calibration and the live data, "
        "since the date chosen or since the program connected");
    auto* print = new QPushButton("Print visit report...");
    print->setObjectName("history_print");
    buttons->addWidget(report);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(undo);
    layout->addLayout(buttons);
    connect(report, &QPushButton::clicked, this, [this] {
        // An empty path means the save dialog was cancelled: nothing is written and no message is
        // shown.
        const QString path =
            QFileDialog::getSaveFileName(this, "Visit report", "visit_report.pdf", "PDF (*.pdf)");
        if (path.isEmpty()) return;
        s_.ui.message_box("VISIT REPORT",
                          save_visit_report(path) ? "Visit report saved" : "Could not write the report");
    });
    connect(print, &QPushButton::clicked, this, [this] { print_visit_report(); });

    connect(by_date, &QCheckBox::toggled, this, [this](bool on) {
        since_->setEnabled(on);
        refresh();
    });
    connect(since_, &QDateEdit::dateChanged, this, [this] { refresh(); });
    // Every filter change lists the entries again at once. Nothing in the constructor calls
    // refresh, so the table is empty until refresh first runs.
    connect(variable_, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(refresh_button, &QPushButton::clicked, this, [this] { refresh(); });
    connect(undo, &QPushButton::clicked, this, [this] { undo_chosen(); });
    resize(900, 500);
}

// Shows the counts, and when the variable is known, the text parses entirely as a base-10 integer
// and the variable is shown in engineering units, appends the converted value and its unit in
// brackets. Any other case, such as "12a" (end stops at 'a') or an empty text, shows the counts
// unchanged.
QString HistoryPage::value_text(const JournalEntry& e, const std::string& counts) const {
    const Variable* v = s_.variables.find(e.number);
    char* end = nullptr;
    const long raw = std::strtol(counts.c_str(), &end, 10);
    if (!v || counts.empty() || *end != '\0' || !shown_in_engineering_units(*v))
        return QString::fromStdString(counts);
    const int u = unit_index(s_.variables);
    return QString::fromStdString(counts + " (" +
                                  engineering_text(s_.variables, *v, static_cast<int>(raw), u) + " " +
                                  shown_unit(*v, u) + ")");
}

void HistoryPage::refresh() {
    // With no serial, the title names kUnknownController, and entries_of is asked for the empty
    // serial.
    const std::string serial = s_.journal.connected_serial();
    title_->setText(QString::fromStdString(
        "Service record of " + (serial.empty() ? std::string(ServiceJournal::kUnknownController) : serial) +
        (s_.journal.incomplete() ? " (incomplete: a write could not be recorded)" : "")));
    const std::vector<JournalEntry> entries = s_.journal.entries_of(serial);
    // stored_since runs over the full list before filtering, and the loop keeps stored[i] paired
    // with entries[i], so the Stored column stays right under any filter.
    const std::vector<bool> stored = stored_since(entries);
    // The date is compared as text with the first 10 characters of e.time, which orders dates
    // correctly only when e.time begins in the same yyyy-MM-dd form.
    const std::string since = since_->isEnabled() ? since_->date().toString("yyyy-MM-dd").toStdString() : "";
    const int number = variable_->value();
    shown_.clear();
    std::vector<bool> shown_stored;
    // Walks the journal backwards so the rows come out in reverse order of the journal. Counting i
    // down with i-- > 0 keeps the unsigned index from wrapping and skips the loop for an empty
    // list.
    for (size_t i = entries.size(); i-- > 0;) {
        const JournalEntry& e = entries[i];
        if (!since.empty() && e.time.substr(0, 10) < since) continue;
        if (number != 0 && e.number != number) continue;
        shown_.push_back(e);
        shown_stored.push_back(stored[i]);
    }
    table_->setRowCount(static_cast<int>(shown_.size()));
    for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
        const JournalEntry& e = shown_[row];
        const bool this_visit = s_.journal.in_this_visit(e);
        // Store entries leave Before and Written empty and show "store" in the Stored column. Rows
        // of this visit are marked "*" and set in bold.
        const QString cells[kColumns] = {
            this_visit ? "*" : "",
            QString::fromStdString(e.time),
            QString::fromStdString(e.operation + " (" + e.program + ")"),
            QString::fromStdString(std::to_string(e.number) + " " + e.name),
            e.is_store() ? "" : value_text(e, e.before),
            e.is_store() ? "" : value_text(e, e.written),
            QString::fromStdString(e.result),
            e.is_store() ? "store" : (shown_stored[row] ? "yes" : "no"),
        };
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (this_visit) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            table_->setItem(row, c, item);
        }
    }
    table_->resizeColumnsToContents();
}

void HistoryPage::undo_chosen() {
    std::vector<JournalEntry> chosen;
    // In the order written: the rows are newest first.
    for (int row = static_cast<int>(shown_.size()) - 1; row >= 0; --row)
        if (table_->item(row, 0) && table_->item(row, 0)->isSelected()) chosen.push_back(shown_[row]);
    if (chosen.empty()) {
        s_.ui.message_box("UNDO", "Choose the entries to undo first.");
        return;
    }
    const std::vector<UndoStep> steps = plan_undo(s_.tx, s_.variables, chosen);
    int possible = 0;
    // A step is possible only when plan_undo gave it no refusal reason; with none possible, the
    // reasons are shown and nothing is written.
    for (const UndoStep& step : steps) possible += step.refused.empty() ? 1 : 0;
    if (possible == 0) {
        s_.ui.message_box("UNDO", "Nothing to undo:\n" + describe_undo(steps));
        return;
    }
    if (!s_.ui.yes_no("UNDO", "Write these values to the controller?\n" + describe_undo(steps))) return;
    // apply_undo returns how many values went out; refresh follows so the table shows the journal
    // after the writes.
    const int written = apply_undo(s_.tx, s_.variables, steps);
    refresh();
    // Example: 3 possible and 2 written gives "1 of the values did not go out.", and storing is
    // not offered.
    if (written < possible) {
        s_.ui.message_box("UNDO", std::to_string(possible - written) + " of the values did not go out.");
        return;
    }
    // Storing is offered only when every possible value was written; the table is refreshed again
    // after save_to_novram.
    if (s_.ui.yes_no("UNDO", "Store the settings in the controller's memory now?")) {
        s_.tx.save_to_novram();
        refresh();
    }
}

std::string HistoryPage::visit_report() const {
    const std::string serial = s_.journal.connected_serial();
    std::string since = s_.journal.visit_start();
    // The visit's start is used unless the date filter is on or the journal has no start, in which
    // case the chosen date is used.
    if (since_->isEnabled() || since.empty()) since = since_->date().toString("yyyy-MM-dd").toStdString();
    return visit_report_text(s_.variables, s_.journal.entries_of(serial), serial, since,
                             channel_snapshot_lines(s_.channels.pump_data));
}

bool HistoryPage::save_visit_report(const QString& path) {
    const SettingsReport report(QString::fromStdString(visit_report()),
                                QString::fromStdString(s_.clock.get_date_now()),
                                "ZARN/OLVE GUI Visit report");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // An empty report returns false without painting; otherwise the PDF at path is produced by
    // painting onto the printer.
    return report.ready() && report.print(printer);
}

void HistoryPage::print_visit_report() {
    // The report text and date are taken at the click, before the dialog opens.
    const SettingsReport report(QString::fromStdString(visit_report()),
                                QString::fromStdString(s_.clock.get_date_now()),
                                "ZARN/OLVE GUI Visit report");
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print visit report");
    // A cancelled print dialog prints nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted) return;
    s_.ui.message_box("VISIT REPORT",
                      report.print(printer) ? "Visit report printed" : "Error printing the report");
}

}  // namespace zarn
