#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

#include "ui/user_interface.h"

namespace zarn {

// The user interface of the command-line tool: messages and progress go to
// the error stream, as a bar on a terminal and as plain lines otherwise.
// Questions are asked on the terminal when there is one; otherwise each
// takes its default answer, and the question and answer are printed.
class TerminalUi : public UserInterface {
public:
    TerminalUi(std::ostream& err, std::istream& in, bool interactive, bool progress_bar);

    // Given to every question when nobody can answer: OK, yes, the first button.
    int default_answer = 1;
    // Every question takes its default answer, as when nobody can answer (--yes).
    void answer_by_default() { interactive_ = false; }
    // Every question is answered by the next line of `script` (a button's number or label, any
    // case); a script that has run out answers with the last button (Cancel, No).
    void take_answers_from(std::istream& script);
    // Given to every file choice instead of asking.
    std::optional<std::filesystem::path> file_answer;

    void show_message_panel(const MessagePanelState& state) override;
    int confirm(const std::string& title, const std::string& message, int buttons) override;
    int confirm_timed(const std::string& title, const std::string& message, int buttons, int seconds,
                      bool show_count) override;
    int four_buttons(const std::string& title, const std::string& message, const std::string& label1,
                     const std::string& label2, const std::string& label3,
                     const std::string& label4) override;
    std::optional<std::string> enter_text(const std::string& title, const std::string& prompt,
                                          const std::string& initial, int max_length) override;
    std::optional<std::string> enter_access_code(const std::string& title) override;
    std::optional<PortChoice> select_port(const std::string& title, const std::string& message,
                                          const std::vector<int>& ports) override;
    bool yes_no(const std::string& title, const std::string& message) override;
    void message_box(const std::string& title, const std::string& message) override;
    void show_message_window(const std::string& title, const std::string& text) override;
    std::optional<std::filesystem::path> select_file(const FileChoice& choice) override;
    std::optional<std::filesystem::path> select_folder(const std::string& title,
                                                       const std::filesystem::path& start) override;

private:
    // Asks with numbered answers; returns 1..count, or the default.
    int ask(const std::string& title, const std::string& message, const std::string* labels, int count);
    void end_bar();

    std::ostream& err_;
    std::istream* in_;
    bool interactive_;
    bool scripted_ = false;
    bool progress_bar_;
    std::string last_text_;
    int last_percent_ = -1;
    bool bar_open_ = false;
    bool visible_ = false;
    std::chrono::steady_clock::time_point bar_started_;
};

// A text as one line: line breaks become " / ", leading ones go.
std::string one_line(const std::string& text);

}  // namespace zarn
