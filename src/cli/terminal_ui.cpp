#include "cli/terminal_ui.h"

#include <iostream>

namespace zarn {

std::string one_line(const std::string& text) {
    std::string out;
    for (char c : text) {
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
    : err_(err), in_(in), interactive_(interactive), progress_bar_(progress_bar) {}

void TerminalUi::end_bar() {
    if (bar_open_) err_ << "\n";
    bar_open_ = false;
}

void TerminalUi::show_message_panel(const MessagePanelState& state) {
    const std::string text = one_line(state.text);
    const bool new_text = text != last_text_;
    if (state.visible && !visible_) last_percent_ = -1;
    visible_ = state.visible;
    if (new_text) {
        end_bar();
        last_text_ = text;
        if (!text.empty() && !(progress_bar_ && state.indicators)) err_ << text << "\n";
    }
    if (state.indicators && state.visible && state.percent != last_percent_) {
        if (progress_bar_) {
            constexpr int kWidth = 30;
            const int filled = state.percent * kWidth / 100;
            err_ << "\r" << text << " [" << std::string(filled, '#') << std::string(kWidth - filled, ' ')
                 << "] " << state.percent << "%" << std::flush;
            bar_open_ = true;
        } else if (state.percent / 10 != last_percent_ / 10 || last_percent_ < 0) {
            err_ << state.percent << "%\n";
        }
        last_percent_ = state.percent;
    }
    if (!state.visible) end_bar();
    err_.flush();
}

int TerminalUi::ask(const std::string& title, const std::string& message, const std::string* labels,
                    int count) {
    end_bar();
    err_ << (title.empty() ? "" : title + ": ") << one_line(message) << "\n";
    if (!interactive_) {
        int answer = default_answer >= 1 && default_answer <= count ? default_answer : 1;
        err_ << "  -> " << labels[answer - 1] << "\n";
        return answer;
    }
    for (;;) {
        for (int i = 0; i < count; ++i) err_ << "  " << i + 1 << ") " << labels[i] << "\n";
        err_ << "> " << std::flush;
        std::string line;
        if (!std::getline(in_, line)) return default_answer;
        if (line.size() == 1 && line[0] >= '1' && line[0] < '1' + count) return line[0] - '0';
    }
}

int TerminalUi::confirm(const std::string& title, const std::string& message, int buttons) {
    const std::string labels[] = {"OK", "Cancel"};
    return ask(title, message, labels, buttons == 1 ? 1 : 2) == 1 ? 1 : 0;
}

int TerminalUi::confirm_timed(const std::string& title, const std::string& message, int buttons, int, bool) {
    const std::string labels[] = {"OK", "Cancel"};
    return ask(title, message, labels, buttons == 1 ? 1 : 2);
}

int TerminalUi::four_buttons(const std::string& title, const std::string& message, const std::string& label1,
                             const std::string& label2, const std::string& label3,
                             const std::string& label4) {
    const std::string labels[] = {label1, label2, label3, label4};
    return ask(title, message, labels, label4.empty() ? 3 : 4);
}

std::optional<std::string> TerminalUi::enter_text(const std::string& title, const std::string& prompt,
                                                  const std::string& initial, int max_length) {
    end_bar();
    err_ << title << ": " << one_line(prompt) << "\n";
    if (!interactive_) return initial;
    err_ << "[" << initial << "] > " << std::flush;
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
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

std::optional<std::filesystem::path> TerminalUi::select_file(const FileChoice& choice) {
    end_bar();
    if (!interactive_) return std::nullopt;
    err_ << choice.title << " (" << choice.pattern << ") > " << std::flush;
    std::string line;
    if (!std::getline(in_, line) || line.empty()) return std::nullopt;
    return std::filesystem::path(line);
}

std::optional<std::filesystem::path> TerminalUi::select_folder(const std::string& title,
                                                               const std::filesystem::path&) {
    return select_file(FileChoice{{}, "folder", title, false});
}

}  // namespace zarn
