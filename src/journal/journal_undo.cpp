/*
 * Plans, describes and carries out the undo of chosen service record entries. plan_undo walks them
 * from last to first, refuses what cannot be written back, and reads each variable's value now.
 * describe_undo turns the plan into text, and apply_undo writes the steps not refused under one
 * Undo operation.
 */
#include "journal/journal_undo.h"

#include <cstdlib>

namespace zarn {

namespace {

// Counts are whole numbers from 0 to 65535 that use the whole text, so "-1" or "70000" is refused.
bool parse_counts(const std::string& text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < 0 || parsed > 65535) return false;
    value = static_cast<int>(parsed);
    return true;
}

// A text as read, without the reply's CR and the byte after it.
std::string text_as_read(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    return text;
}

}  // namespace

std::vector<UndoStep> plan_undo(Transactions& tx, VariableTable& variables,
                                const std::vector<JournalEntry>& chosen) {
    std::vector<UndoStep> steps;
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        UndoStep step;
        step.entry = *it;
        const Variable* v = variables.find(it->number);
        // The checks run in order and only the first reason that applies is kept.
        if (it->is_store())
            step.refused = "a store cannot be undone";
        else if (it->failed())
            step.refused = "it did not go out";
        else if (it->before == JournalEntry::kUnknown)
            step.refused = "the value before is unknown";
        else if (!v || !v->defined())
            step.refused = "no such variable";
        if (step.refused.empty()) {
            step.text = v->kind == kind_text;
            step.value_text = it->before;
            // A text variable takes its value before as it stands; a number must parse as counts.
            if (!step.text && !parse_counts(it->before, step.value))
                step.refused = "the value before is not a count";
        }
        if (step.refused.empty()) {
            // Only a read that answers 1 gives a value now; any other answer leaves "not read"
            // with changed_since false.
            if (tx.read_pump_variable(it->number) == 1) {
                step.current = step.text ? text_as_read(v->text) : std::to_string(v->value);
                // Compared as text with what the entry wrote, which is why a read text first loses
                // its trailing CR and control bytes.
                step.changed_since = step.current != it->written;
            } else {
                step.current = "not read";
            }
        }
        steps.push_back(step);
    }
    return steps;
}

std::string describe_undo(const std::vector<UndoStep>& steps) {
    std::string text;
    for (const UndoStep& s : steps) {
        text += std::to_string(s.entry.number) + " " + s.entry.name + ": ";
        if (!s.refused.empty()) {
            text += "not undone, " + s.refused + "\n";
            continue;
        }
        text += "write " + s.value_text + " (now " + s.current + ")";
        if (s.changed_since)
            text += ", changed again since " + s.entry.time + " (" + s.entry.written + " was written)";
        text += "\n";
    }
    return text;
}

int apply_undo(Transactions& tx, VariableTable& variables, const std::vector<UndoStep>& steps) {
    // One operation object spans every write of the undo and lasts until the function returns.
    const WriteOperation operation(tx, "Undo");
    int written = 0;
    for (const UndoStep& s : steps) {
        if (!s.refused.empty()) continue;
        if (s.text)
            tx.set_variable_string(s.entry.number, s.value_text);
        else
            tx.set_variable_int(s.entry.number, s.value);
        // A step counts only when its variable is marked as from the controller after the write.
        if (variables.find(s.entry.number)->from_controller) ++written;
    }
    return written;
}

}  // namespace zarn
