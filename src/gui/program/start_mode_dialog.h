#pragma once

#include <optional>
#include <string>

class QWidget;

namespace zarn {

// The start-mode panel: the mode chosen on OK, nothing on Cancel.
std::optional<int> ask_start_mode(QWidget* parent, int preselected, const std::string& message);

}  // namespace zarn
