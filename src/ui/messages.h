#pragma once

#include <string>

#include "runtime/clock.h"
#include "ui/user_interface.h"

namespace zarn {

// The shared message and progress panel: passing messages with a wait, and a
// progress bar for long work. One sequence is up at a time; a new first
// message or progress popup replaces whatever text was there.
class Messages {
public:
    Messages(UserInterface& ui, Clock& clock) : ui_(ui), clock_(clock) {}

    void show_timed_message(const std::string& text, int seconds);
    void first_timed_message(const std::string& text, int seconds);
    void update_timed_message(const std::string& text, int seconds);
    void last_timed_message(const std::string& text, int seconds);

    void show_progress_popup(const std::string& text, int bar);
    void update_progress_popup(const std::string& text, int percent);
    void final_progress_popup(const std::string& text, int seconds);
    void hide_progress_popup();

    const MessagePanelState& state() const { return state_; }

    // When 0, timed messages only change the text; they neither pop up nor
    // wait (the terminal tool prints them as they come).
    int show_messages = 1;
    // Set while a bulk read runs: the panel is tall enough for its warning.
    int show_prog_warning = 0;

private:
    void show(bool visible);
    void set_text(const std::string& text);
    void quiet_update();

    UserInterface& ui_;
    Clock& clock_;
    MessagePanelState state_;
};

// A short one-line message stands in the middle of the panel's three lines.
std::string place_message_text(const std::string& text);

}  // namespace zarn
