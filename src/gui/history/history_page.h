#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <vector>

#include "journal/service_journal.h"
#include "link/transactions.h"
#include "monitor/channel_table.h"
#include "runtime/clock.h"
#include "ui/user_interface.h"
#include "variables/variable_table.h"

namespace zarn {

// The connected controller's service record, newest first, with the entries of this visit
// marked; filtered by date and by variable; the chosen entries undone.
class HistoryPage : public QWidget {
public:
    // The subsystems it works through.
    struct Services {
        ServiceJournal& journal;
        Transactions& tx;
        VariableTable& variables;
        UserInterface& ui;
        // The live data at the end of the visit report.
        const ChannelTable& channels;
        Clock& clock;
    };

    explicit HistoryPage(const Services& services, QWidget* parent = nullptr);

    // Reads the record again and shows it with the filters in force.
    void refresh();
    // The entries shown, row by row (newest first).
    const std::vector<JournalEntry>& shown() const { return shown_; }
    // The visit report as a PDF file: since the date chosen, or else since the program connected.
    bool save_visit_report(const QString& path);

private:
    // Asks, then writes the values before of the chosen rows back, then offers to store.
    void undo_chosen();
    std::string visit_report() const;
    void print_visit_report();
    // A value of an entry in the units in force now: counts, and the engineering value and unit.
    QString value_text(const JournalEntry& entry, const std::string& counts) const;

    Services s_;
    QTableWidget* table_;
    QLabel* title_;
    QDateEdit* since_;
    QSpinBox* variable_;
    std::vector<JournalEntry> shown_;
};

}  // namespace zarn
