/*
 * Carries out the UserInterface prompts on text streams. Messages and progress go to the error
 * stream, and answers are read from an input stream, which take_answers_from can swap for a
 * script. Without interactivity every prompt takes a default answer without reading. The message
 * panel shows either as a progress bar redrawn in place on one line or as plain lines. end_bar
 * closes an open bar line before any other output so text never lands on the bar. last_text_,
 * last_percent_, visible_ and bar_open_ carry the panel's state between calls.
 */
#include "cli/terminal_ui.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "runtime/ascii.h"

namespace zarn {

std::string one_line(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Carriage returns are dropped. Each line feed becomes " / " unless the text so far is
        // empty or ends in a space. Trailing separators are removed, so "Done\r\nPress OK\n"
        // becomes "Done / Press OK".
        if (c == '\r') continue;
        if (c == '\n') {
            if (!out.empty() && out.back() != ' ') out += " / ";
            continue;
        }
        out.push_back(c);
    }
    while (out.size() >= 3 && out.compare(out.size() - 3, 3, " / ") == 0) out.resize(out.size() - 3);
    return out;
}

TerminalUi::TerminalUi(std::ostream& err, std::istream& in, bool interactive, bool progress_bar)
    : err_(err), in_(&in), interactive_(interactive), progress_bar_(progress_bar) {}

void TerminalUi::end_bar() {
    // Writes a newline only when a bar line is open, so calling it twice or with no bar prints
    // nothing.
    if (bar_open_) err_ << "\n";
    bar_open_ = false;
}

namespace {

// "12 s left", "3 min 5 s left": from the time taken so far and the share done; empty until the
// share and the time are large enough to tell.
std::string time_left(double elapsed, int percent) {
    if (percent < 3 || percent >= 100 || elapsed < 2.0) return {};
    // Remaining time is the elapsed time scaled by the share left. Example: 10 s at 25% gives
    // 10*75/25 = 30, "30 s left"; 20 s at 10% gives 180, "3 min 0 s left".
    const long seconds = std::lround(elapsed * (100 - percent) / percent);
    if (seconds < 1) return {};
    if (seconds < 60) return std::to_string(seconds) + " s left";
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s left";
}

}  // namespace

void TerminalUi::show_message_panel(const MessagePanelState& state) {
    const std::string text = one_line(state.text);
    const bool new_text = text != last_text_;
    // When the panel appears, the percent is forgotten so the first value is drawn, and time left
    // is measured from this moment.
    if (state.visible && !visible_) {
        last_percent_ = -1;
        bar_started_ = std::chrono::steady_clock::now();
    }
    visible_ = state.visible;
    const bool bar = progress_bar_ && state.indicators && state.visible;
    if (new_text) {
        // A bar takes its new text in place; any other text is a line of its own.
        if (!bar) end_bar();
        last_text_ = text;
        if (!text.empty() && !bar) err_ << text << "\n";
    }
    if (bar && (state.percent != last_percent_ || new_text)) {
        // A drop to 0 or 1 percent starts a new run of the bar, so its timer restarts.
        if (state.percent < last_percent_ && state.percent <= 1)
            bar_started_ = std::chrono::steady_clock::now();
        constexpr int kWidth = 30;
        const int percent = std::clamp(state.percent, 0, 100);
        // Example: 45% fills 45*30/100 = 13 cells with '#' and leaves 17 blank.
        const int filled = percent * kWidth / 100;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - bar_started_).count();
        const std::string left = time_left(elapsed, percent);
        // Back to the line's start and the old line cleared: the bar is redrawn in place.
        err_ << "\r\x1b[K" << text << " [" << std::string(filled, '#') << std::string(kWidth - filled, ' ')
             << "] " << percent << "%" << (left.empty() ? "" : "  " + left) << std::flush;
        bar_open_ = true;
        last_percent_ = state.percent;
    } else if (!progress_bar_ && state.indicators && state.visible && state.percent != last_percent_) {
        // Prints a percent line whenever the tens digit changes. Example: 5, 12, 19, 23 prints 5,
        // 12 and 23. The check for a negative value is needed because -1/10 is 0 in C++, which
        // would hide a first value from 0 to 9.
        if (state.percent / 10 != last_percent_ / 10 || last_percent_ < 0) err_ << state.percent << "%\n";
        last_percent_ = state.percent;
    }
    // Hiding the panel closes any bar line, so the next output starts on a fresh line.
    if (!state.visible) end_bar();
    err_.flush();
}

namespace {
// An answer typed as a button's label, in any case.
bool same_word(const std::string& typed, const std::string& label) {
    if (typed.size() != label.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (ascii_lower(typed[i]) != ascii_lower(label[i])) return false;
    return true;
}
}  // namespace

int TerminalUi::ask(const std::string& title, const std::string& message, const std::string* labels,
                    int count) {
    end_bar();
    err_ << (title.empty() ? "" : title + ": ") << one_line(message) << "\n";
    if (!interactive_) {
        // A default_answer outside 1..count falls back to the first button. The choice is echoed
        // after "->".
        int answer = default_answer >= 1 && default_answer <= count ? default_answer : 1;
        err_ << "  -> " << labels[answer - 1] << "\n";
        return answer;
    }
    for (;;) {
        for (int i = 0; i < count; ++i) err_ << "  " << i + 1 << ") " << labels[i] << "\n";
        err_ << "> " << std::flush;
        std::string line;
        if (!std::getline(*in_, line)) {
            // At end of input a terminal returns default_answer unchecked. A script returns the
            // last button instead.
            if (!scripted_) return default_answer;
            // A script that has no answer left is not taken to agree: the last button.
            err_ << "(no answer left) -> " << labels[count - 1] << "\n";
            return count;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (scripted_) err_ << line << "\n";
        // Only one digit from 1 to count is read as a number. Example: with 3 buttons "3" picks 3
        // and "4" does not. With ten or more buttons the later ones can be picked only by label.
        if (line.size() == 1 && line[0] >= '1' && line[0] < '1' + count) return line[0] - '0';
        for (int i = 0; i < count; ++i)
            if (same_word(line, labels[i])) return i + 1;
        // An unknown answer from a script picks the last button. At a terminal the buttons are
        // listed and asked again.
        if (scripted_) {
            err_ << "The answer \"" << line << "\" is not one of the buttons: " << labels[count - 1] << "\n";
            return count;
        }
    }
}

int TerminalUi::confirm(const std::string& title, const std::string& message, int buttons) {
    const std::string labels[] = {"OK", "Cancel"};
    // One button gives only OK. Any other count gives OK and Cancel. The result is 1 for OK and 0
    // otherwise.
    return ask(title, message, labels, buttons == 1 ? 1 : 2) == 1 ? 1 : 0;
}

int TerminalUi::confirm_timed(const std::string& title, const std::string& message, int buttons, int, bool) {
    const std::string labels[] = {"OK", "Cancel"};
    // Returns the button number, 1 or 2, as ask gives it. The time and flag arguments do not
    // change the prompt.
    return ask(title, message, labels, buttons == 1 ? 1 : 2);
}

int TerminalUi::four_buttons(const std::string& title, const std::string& message, const std::string& label1,
                             const std::string& label2, const std::string& label3,
                             const std::string& label4) {
    const std::string labels[] = {label1, label2, label3, label4};
    // An empty fourth label leaves three buttons.
    return ask(title, message, labels, label4.empty() ? 3 : 4);
}

std::optional<std::string> TerminalUi::enter_text(const std::string& title, const std::string& prompt,
                                                  const std::string& initial, int max_length) {
    end_bar();
    err_ << title << ": " << one_line(prompt) << "\n";
    // Without interactivity the initial text is the answer. An empty line keeps it, end of input
    // gives nullopt, and a positive max_length cuts the line to that many bytes.
    if (!interactive_) return initial;
    err_ << "[" << initial << "] > " << std::flush;
    std::string line;
    if (!std::getline(*in_, line)) return std::nullopt;
    if (line.empty()) line = initial;
    if (max_length > 0 && static_cast<int>(line.size()) > max_length) line.resize(max_length);
    return line;
}

std::optional<std::string> TerminalUi::enter_access_code(const std::string& title) {
    // Nobody can type a code into a pipe: cancel rather than ask again forever.
    if (!interactive_) return std::nullopt;
    return enter_text(title, "Enter access code", "", 19);
}

std::optional<UserInterface::PortChoice> TerminalUi::select_port(const std::string& title,
                                                                 const std::string& message,
                                                                 const std::vector<int>& ports) {
    end_bar();
    err_ << title << ": " << message << "\n";
    if (ports.empty()) return std::nullopt;
    // Without interactivity the first port is taken at 38400. Otherwise CANCEL is the last button,
    // so any answer past the port count gives nullopt.
    if (!interactive_) return PortChoice{ports.front(), 38400};
    std::vector<std::string> labels;
    for (int p : ports) labels.push_back("COM" + std::to_string(p));
    labels.push_back("CANCEL");
    const int answer = ask(title, message, labels.data(), static_cast<int>(labels.size()));
    if (answer > static_cast<int>(ports.size())) return std::nullopt;
    return PortChoice{ports[answer - 1], 38400};
}

bool TerminalUi::yes_no(const std::string& title, const std::string& message) {
    const std::string labels[] = {"Yes", "No"};
    return ask(title, message, labels, 2) == 1;
}

void TerminalUi::message_box(const std::string& title, const std::string& message) {
    end_bar();
    err_ << (title.empty() ? "" : title + ": ") << one_line(message) << "\n";
}

void TerminalUi::show_message_window(const std::string& title, const std::string& text) {
    end_bar();
    err_ << title << "\n" << text << "\n";
}

// Turns on interactive and scripted answering. The caller must keep the stream alive while prompts
// read from it.
void TerminalUi::take_answers_from(std::istream& script) {
    in_ = &script;
    interactive_ = true;
    scripted_ = true;
}

std::optional<std::filesystem::path> TerminalUi::select_file(const FileChoice& choice) {
    end_bar();
    // A preset path answers every file prompt without reading input.
    if (file_answer) {
        err_ << choice.title << " -> " << file_answer->string() << "\n";
        return file_answer;
    }
    if (!interactive_) return std::nullopt;
    err_ << choice.title << " (" << choice.pattern << ") > " << std::flush;
    std::string line;
    // End of input or an empty line gives nullopt.
    if (!std::getline(*in_, line) || line.empty()) return std::nullopt;
    return std::filesystem::path(line);
}

std::optional<std::filesystem::path> TerminalUi::select_folder(const std::string& title,
                                                               const std::filesystem::path&) {
    // Asks through select_file with "folder" as the pattern, so a preset file_answer answers this
    // prompt too.
    return select_file(FileChoice{{}, "folder", title, false});
}

}  // namespace zarn
