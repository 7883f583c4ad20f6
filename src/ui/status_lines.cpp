/*
 * Writes the main window's status lamp and lines through the UserInterface and keeps their last
 * values. changed is raised only when a stored value actually differs.
 */
#include "ui/status_lines.h"

#include "ui/panels.h"

namespace zarn {

void StatusLines::set_line(int line, const std::string& text) {
    if (line < 1 || line > 3) return;
    ui_.set_text(ctrl(mainPanel, mainp::status_line1 + line - 1), text);
    if (lines_[line - 1] == text) return;
    lines_[line - 1] = text;
    changed.raise();
}

void StatusLines::set_lamp_on(bool on) {
    ui_.set_value(ctrl(mainPanel, mainp::status_lamp), on ? 1 : 0);
    if (lamp_on_ == on) return;
    lamp_on_ = on;
    changed.raise();
}

void StatusLines::set_lamp_color(int rgb) {
    ui_.set_color(ctrl(mainPanel, mainp::status_lamp), rgb);
    if (lamp_color_ == rgb) return;
    lamp_color_ = rgb;
    changed.raise();
}

const std::string& StatusLines::line(int line) const {
    static const std::string none;
    return line >= 1 && line <= 3 ? lines_[line - 1] : none;
}

}  // namespace zarn
