/*
 * Every UserInterface callback is stubbed to return a fixed answer without showing anything, so a
 * System built on it runs its dialogs and prompts without stopping for a person.
 */
#pragma once

#include "ui/user_interface.h"

namespace zarn::bench {

// A user interface that shows nothing and answers every question with its
// first choice, so a benchmark measures the core and not the recording.
class NullUi : public UserInterface {
public:
    void show_message_panel(const MessagePanelState&) override {}
    // Both confirmations return 1 whatever default or timeout they are given.
    int confirm(const std::string&, const std::string&, int) override { return 1; }
    int confirm_timed(const std::string&, const std::string&, int, int, bool) override { return 1; }
    int four_buttons(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&, const std::string&) override {
        return 1;
    }
    // Text entry returns no text, so any step that asks for typed input gets none.
    std::optional<std::string> enter_text(const std::string&, const std::string&, const std::string&,
                                          int) override {
        return std::nullopt;
    }
    // Yes-or-no questions are always answered yes.
    bool yes_no(const std::string&, const std::string&) override { return true; }
    void message_box(const std::string&, const std::string&) override {}
    void show_message_window(const std::string&, const std::string&) override {}
    // File, folder and port pickers return no choice, so a step that needs one of them gets
    // nothing chosen.
    std::optional<std::filesystem::path> select_file(const FileChoice&) override { return std::nullopt; }
    std::optional<std::filesystem::path> select_folder(const std::string&,
                                                       const std::filesystem::path&) override {
        return std::nullopt;
    }
    std::optional<PortChoice> select_port(const std::string&, const std::string&,
                                          const std::vector<int>&) override {
        return std::nullopt;
    }
};

}  // namespace zarn::bench
