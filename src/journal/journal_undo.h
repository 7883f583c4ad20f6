#pragma once

#include <string>
#include <vector>

#include "journal/journal_entry.h"
#include "link/transactions.h"
#include "variables/variable_table.h"

namespace zarn {

// One entry of the record to be undone: its value before written back.
struct UndoStep {
    JournalEntry entry;
    // Why it cannot be undone ("a store", "it did not go out", "the value before is unknown");
    // empty when it can.
    std::string refused;
    bool text = false;
    int value = 0;  // the counts before, for a number
    std::string value_text;
    // The controller's value now, as read before the undo ("not read" when it did not come whole).
    std::string current;
    // The controller no longer holds what the entry wrote: someone changed it again since.
    bool changed_since = false;
};

// The steps that undo `chosen` (entries of the connected controller's record, in the order
// written), newest first so that undoing several writes of one variable leaves the value before
// the oldest. Reads each variable's value now from the controller.
std::vector<UndoStep> plan_undo(Transactions& tx, VariableTable& variables,
                                const std::vector<JournalEntry>& chosen);

// One line per step for the question before an undo: what is written, beside the value now.
std::string describe_undo(const std::vector<UndoStep>& steps);

// Writes the values before back, as the operation "Undo", recorded like any write; the number of
// steps whose write went out whole.
int apply_undo(Transactions& tx, VariableTable& variables, const std::vector<UndoStep>& steps);

}  // namespace zarn
