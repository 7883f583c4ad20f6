#pragma once

#include <array>
#include <string>

#include "runtime/event_list.h"
#include "ui/user_interface.h"

namespace zarn {

// The main window's status lamp and its three lines: the link (line 1), the
// controller's status (line 2) and what to look at (line 3). The core sets
// them here, which writes the main window's controls and keeps what they
// show, so that any other view of the status reads it here and hears of each
// change rather than copying the main window.
class StatusLines {
public:
    explicit StatusLines(UserInterface& ui) : ui_(ui) {}

    // Line 1 to 3; another number changes nothing.
    void set_line(int line, const std::string& text);
    void set_lamp_on(bool on);
    void set_lamp_color(int rgb);

    // Empty for a number other than 1 to 3.
    const std::string& line(int line) const;
    bool lamp_on() const { return lamp_on_; }
    // The colour the lamp shows while lit; -1 until one was set.
    int lamp_color() const { return lamp_color_; }

    // Raised after a line or the lamp changed.
    EventList<> changed;

private:
    UserInterface& ui_;
    std::array<std::string, 3> lines_;
    bool lamp_on_ = false;
    int lamp_color_ = -1;
};

}  // namespace zarn
