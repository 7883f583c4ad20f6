#pragma once

#include <string>
#include <vector>

#include "journal/journal_entry.h"
#include "variables/variable_table.h"

namespace zarn {

// The visit report's text, a line each: the controller's identity (serial number, software
// version, model code, pump texts) as last read, every setting changed since `since` (an entry's
// time) with its value before the first change and after the last, in engineering units where it
// has them, and whether a store followed; the calibration values; the software update if one was
// made; then `live_lines`, the live data at the end.
std::string visit_report_text(const VariableTable& variables, const std::vector<JournalEntry>& entries,
                              const std::string& serial, const std::string& since,
                              const std::vector<std::string>& live_lines);

}  // namespace zarn
