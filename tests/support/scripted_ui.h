#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/user_interface.h"

namespace zarn {

// A user interface for tests: questions are answered from a script, and
// everything shown is recorded so a test can compare the exact texts.
// A question asked beyond the script fails the running test, and so does an
// answer still left in the script when the object goes.
class ScriptedUi : public UserInterface {
public:
    ScriptedUi() = default;
    ScriptedUi(const ScriptedUi&) = default;
    ScriptedUi& operator=(const ScriptedUi&) = default;
    ~ScriptedUi() override;

    // Answers, taken in order by whichever question comes next: 1/0 for
    // confirm and yes/no, 1..4 for the four-button panel, 0..2 for a timed confirm.
    std::deque<int> answers;
    // Texts typed into prompts, in order; nothing cancels.
    std::deque<std::optional<std::string>> text_answers;
    // Files and folders chosen, in order; nothing cancels.
    std::deque<std::optional<std::filesystem::path>> file_answers;
    // For inputs made up by a fuzzer, which may ask anything: every question
    // beyond the script is answered 0 (No, Cancel) without failing.
    bool answer_unscripted_with_no = false;

    // One line per thing shown: "message: ...", "confirm: TITLE | message", ...
    std::vector<std::string> log;
    // Each distinct text the message panel showed while visible, in order.
    std::vector<std::string> panel_texts;
    MessagePanelState panel;
    std::map<std::pair<int, int>, std::string> texts;
    std::map<std::pair<int, int>, std::string> labels;
    std::map<std::pair<int, int>, double> values;
    std::map<std::pair<int, int>, bool> dimmed, visible, operable;
    std::map<std::pair<int, int>, std::map<int, bool>> checked;
    std::map<std::pair<int, int>, std::vector<std::string>> lines;  // newest last
    std::map<std::pair<int, int>, std::vector<std::pair<int, std::string>>> items;
    int process_events_calls = 0;
    // The port-selection panel's answer; nothing means Cancel.
    std::optional<PortChoice> port_choice;
    // A stop button is seen pressed after this many looks (negative: never).
    int stop_after_polls = -1;

    void show_message_panel(const MessagePanelState& state) override;
    int confirm(const std::string& title, const std::string& message, int buttons) override;
    int confirm_timed(const std::string& title, const std::string& message, int buttons, int seconds,
                      bool show_count) override;
    int four_buttons(const std::string& title, const std::string& message, const std::string& label1,
                     const std::string& label2, const std::string& label3,
                     const std::string& label4) override;
    std::optional<std::string> enter_text(const std::string& title, const std::string& prompt,
                                          const std::string& initial, int max_length) override;
    bool yes_no(const std::string& title, const std::string& message) override;
    void message_box(const std::string& title, const std::string& message) override;
    void show_message_window(const std::string& title, const std::string& text) override;
    std::optional<std::filesystem::path> select_file(const FileChoice& choice) override;
    std::optional<std::filesystem::path> select_folder(const std::string& title,
                                                       const std::filesystem::path& start) override;
    std::optional<PortChoice> select_port(const std::string& title, const std::string& message,
                                          const std::vector<int>& ports) override;
    void process_events() override { ++process_events_calls; }
    bool stop_pressed(ControlRef) override { return stop_after_polls >= 0 && --stop_after_polls < 0; }
    // The desktop: every path it was asked to open and program to start, in order; it does
    // both while `desktop_works`.
    bool open_path(const std::filesystem::path& p) override {
        opened.push_back(p);
        return desktop_works;
    }
    bool start_program(const std::filesystem::path& p) override {
        started.push_back(p);
        return desktop_works;
    }
    std::vector<std::filesystem::path> opened, started;
    bool desktop_works = true;

    void set_value(ControlRef c, int v) override { values[{c.panel, c.control}] = v; }
    void set_value(ControlRef c, double v) override { values[{c.panel, c.control}] = v; }
    void set_text(ControlRef c, const std::string& t) override { texts[{c.panel, c.control}] = t; }
    void set_label(ControlRef c, const std::string& t) override { labels[{c.panel, c.control}] = t; }
    void set_dimmed(ControlRef c, bool d) override { dimmed[{c.panel, c.control}] = d; }
    void set_visible(ControlRef c, bool v) override { visible[{c.panel, c.control}] = v; }
    void set_operable(ControlRef c, bool o) override { operable[{c.panel, c.control}] = o; }
    void set_items(ControlRef c, const std::vector<std::pair<int, std::string>>& i) override {
        items[{c.panel, c.control}] = i;
    }
    void set_checked(ControlRef c, int item, bool on) override { checked[{c.panel, c.control}][item] = on; }
    void insert_line_top(ControlRef c, const std::string& t) override;
    void append_line(ControlRef c, const std::string& t) override {
        lines[{c.panel, c.control}].push_back(t);
    }

    std::string text_of(ControlRef c) const;
    // True when some log line contains the text.
    bool logged(const std::string& part) const;

private:
    int next_answer();
    template <typename T>
    std::optional<T> next_choice(std::deque<std::optional<T>>& script);
    // Fails the running test: `question` was asked with nothing left to answer it.
    void beyond_script() const;
};

}  // namespace zarn
