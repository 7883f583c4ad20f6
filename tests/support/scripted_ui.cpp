/*
 * Answers a program's questions from queues that a test fills, and records all that is shown. Each
 * question first appends a line to `log` and then takes the front of its queue. An empty queue
 * makes beyond_script report a test failure, unless `answer_unscripted_with_no` is set, and the
 * question gets 0 or nothing. Control setters store their values in maps keyed by panel and
 * control.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zarn {

ScriptedUi::~ScriptedUi() {
    // ADD_FAILURE does not stop the test; the counts show which queue still held answers.
    if (!answers.empty() || !text_answers.empty() || !file_answers.empty())
        ADD_FAILURE() << "the script has answers left: " << answers.size() << " to questions, "
                      << text_answers.size() << " texts, " << file_answers.size() << " files";
}

void ScriptedUi::beyond_script() const {
    if (answer_unscripted_with_no) return;
    // Each question logs itself before asking for an answer, so log.back() is the question that
    // found the script empty.
    ADD_FAILURE() << "asked beyond the script: " << (log.empty() ? std::string() : log.back());
}

int ScriptedUi::next_answer() {
    if (answers.empty()) {
        beyond_script();
        // 0 reads as No or Cancel to every caller.
        return 0;
    }
    int a = answers.front();
    answers.pop_front();
    return a;
}

template <typename T>
std::optional<T> ScriptedUi::next_choice(std::deque<std::optional<T>>& script) {
    if (script.empty()) {
        beyond_script();
        return std::nullopt;
    }
    std::optional<T> a = script.front();
    script.pop_front();
    return a;
}

void ScriptedUi::show_message_panel(const MessagePanelState& state) {
    panel = state;
    // Only changes are recorded: showing "A", "A", "B", "A" gives A, B, A. Hidden states update
    // `panel` but add no text.
    if (state.visible && (panel_texts.empty() || panel_texts.back() != state.text))
        panel_texts.push_back(state.text);
}

int ScriptedUi::confirm(const std::string& title, const std::string& message, int) {
    log.push_back("confirm: " + title + " | " + message);
    return next_answer();
}

int ScriptedUi::confirm_timed(const std::string& title, const std::string& message, int, int, bool) {
    log.push_back("confirm_timed: " + title + " | " + message);
    return next_answer();
}

int ScriptedUi::four_buttons(const std::string& title, const std::string& message, const std::string&,
                             const std::string&, const std::string&, const std::string&) {
    log.push_back("four_buttons: " + title + " | " + message);
    return next_answer();
}

std::optional<std::string> ScriptedUi::enter_text(const std::string& title, const std::string& prompt,
                                                  const std::string& initial, int) {
    log.push_back("enter_text: " + title + " | " + prompt);
    (void)initial;
    return next_choice(text_answers);
}

bool ScriptedUi::yes_no(const std::string& title, const std::string& message) {
    log.push_back("yes_no: " + title + " | " + message);
    // Only an answer of 1 counts as yes; 2, for example, is a no.
    return next_answer() == 1;
}

void ScriptedUi::message_box(const std::string& title, const std::string& message) {
    log.push_back("message: " + title + " | " + message);
}

void ScriptedUi::show_message_window(const std::string& title, const std::string& text) {
    log.push_back("window: " + title + " | " + text);
}

std::optional<std::filesystem::path> ScriptedUi::select_file(const FileChoice& choice) {
    log.push_back("select_file: " + choice.title);
    return next_choice(file_answers);
}

std::optional<std::filesystem::path> ScriptedUi::select_folder(const std::string& title,
                                                               const std::filesystem::path&) {
    log.push_back("select_folder: " + title);
    return next_choice(file_answers);
}

std::optional<UserInterface::PortChoice> ScriptedUi::select_port(const std::string& title,
                                                                 const std::string& message,
                                                                 const std::vector<int>& ports) {
    std::string list;
    for (int p : ports) list += (list.empty() ? "" : ",") + std::to_string(p);
    log.push_back("select_port: " + title + " | " + message + " | " + list);
    // An empty port list is a Cancel that uses nothing from the script; otherwise `port_choice` is
    // returned whatever ports were offered.
    return ports.empty() ? std::nullopt : port_choice;
}

void ScriptedUi::insert_line_top(ControlRef c, const std::string& t) {
    // operator[] creates the control's list on its first line.
    auto& l = lines[{c.panel, c.control}];
    l.push_back(t);  // newest last, whichever end the widget puts it
}

std::string ScriptedUi::text_of(ControlRef c) const {
    auto it = texts.find({c.panel, c.control});
    return it == texts.end() ? std::string() : it->second;
}

// Matches a substring anywhere in any line, not a whole line.
bool ScriptedUi::logged(const std::string& part) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

}  // namespace zarn
