#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "journal/journal_entry.h"
#include "link/controller_write.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "variables/variable_table.h"

namespace zarn {

// The service record: every write to a controller, one CSV line each, appended to that
// controller's file in `folder` (named by its serial number, variable 1) before the next frame
// goes out. A controller whose serial number was not read goes to the unknown controller's file.
class ServiceJournal {
public:
    ServiceJournal(VariableTable& variables, Clock& clock) : vars_(variables), clock_(clock) {}

    // Appends the entry of one write. A file that cannot be written holds nothing back: the
    // person is told that the record is incomplete.
    void record(const ControllerWrite& write);
    // A controller was connected and read: the visit starts now.
    void visit_started();

    // The serial number of the connected controller as read whole; empty when not read.
    std::string connected_serial() const;
    // The record file of a serial number (empty: the unknown controller's).
    std::filesystem::path file_of(const std::string& serial) const;
    // The entries of a serial number's record in the order written.
    std::vector<JournalEntry> entries_of(const std::string& serial) const;
    // When this visit started ("" before a controller was connected), as the entries' times.
    const std::string& visit_start() const { return visit_start_; }
    // Whether an entry belongs to this visit.
    bool in_this_visit(const JournalEntry& entry) const;
    // True once an entry could not be written since the program started.
    bool incomplete() const { return incomplete_; }
    // The time of the entries written now.
    std::string now_text();

    std::filesystem::path folder;
    std::string program = "zarnolve";
    std::string version;

    // Something the person must know about the record (incomplete, an unknown controller).
    EventList<const std::string&> problem;

    static constexpr const char* kUnknownController = "unknown controller";

private:
    JournalEntry entry_of(const ControllerWrite& write);

    VariableTable& vars_;
    Clock& clock_;
    std::string visit_start_;
    bool incomplete_ = false;
    bool failing_ = false;
    bool unknown_told_ = false;
};

}  // namespace zarn
