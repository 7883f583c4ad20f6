/*
 * Keeps one MessagePanelState and hands it to the UserInterface after each change. Timed messages
 * wait on the Clock, and progress popups drive the bar. With show_messages 0, timed messages only
 * update the text through quiet_update, without popping up or waiting.
 */
#include "ui/messages.h"

namespace zarn {

std::string place_message_text(const std::string& text) {
    // Example: 'Saved' has no newline and is under 51 characters, so it becomes '\nSaved'. Longer
    // or multi-line text is kept as it is.
    if (text.size() < 51 && text.find('\n') == std::string::npos) return "\n" + text;
    return text;
}

void Messages::show(bool visible) {
    state_.visible = visible;
    // tall is taken again from show_prog_warning on every show.
    state_.tall = show_prog_warning != 0;
    ui_.show_message_panel(state_);
}

void Messages::quiet_update() { ui_.show_message_panel(state_); }

void Messages::set_text(const std::string& text) { state_.text = place_message_text(text); }

void Messages::show_timed_message(const std::string& text, int seconds) {
    set_text(text);
    state_.indicators = false;
    if (!show_messages) return quiet_update();
    show(true);
    clock_.delay(seconds);
    show(false);
}

void Messages::first_timed_message(const std::string& text, int seconds) {
    set_text(text);
    state_.indicators = false;
    if (!show_messages) return quiet_update();
    show(true);
    clock_.delay(seconds);
}

void Messages::update_timed_message(const std::string& text, int seconds) {
    set_text(text);
    state_.indicators = false;
    if (!show_messages) return quiet_update();
    // Keeps the panel's current visibility instead of forcing it up.
    show(state_.visible);
    clock_.delay(seconds);
}

void Messages::last_timed_message(const std::string& text, int seconds) {
    set_text(text);
    // Unlike the other timed messages, this one leaves the indicators as they were.
    if (!show_messages) return quiet_update();
    show(state_.visible);
    clock_.delay(seconds);
    show(false);
}

void Messages::show_progress_popup(const std::string& text, int bar) {
    set_text(text);
    state_.percent = 0;
    state_.indicators = bar == 1;
    show(true);
}

void Messages::update_progress_popup(const std::string& text, int percent) {
    if (!text.empty()) set_text(text);
    // A percent below 1 hides the bar and the number.
    state_.indicators = percent >= 1;
    state_.percent = percent;
    show(state_.visible);
}

void Messages::final_progress_popup(const std::string& text, int seconds) {
    if (!text.empty()) set_text(text);
    state_.percent = 100;
    state_.indicators = true;
    show(true);
    clock_.delay(seconds);
    // The indicators are cleared before the panel hides.
    state_.indicators = false;
    show(false);
}

void Messages::hide_progress_popup() { show(false); }

}  // namespace zarn
