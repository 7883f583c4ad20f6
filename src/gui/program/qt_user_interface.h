#pragma once

#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

#include "gui/widgets/control_registry.h"
#include "ui/user_interface.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace zarn {

// The desktop program's face for the core: its questions become modal Qt
// dialogs, its message panel a small window of our own, and its panel calls
// reach the widgets registered in controls().
class QtUserInterface : public UserInterface {
public:
    QtUserInterface();
    ~QtUserInterface() override;
    QtUserInterface(const QtUserInterface&) = delete;
    QtUserInterface& operator=(const QtUserInterface&) = delete;

    ControlRegistry& controls() { return controls_; }
    // For the main window to stack it, and for tests to look at.
    QWidget* message_panel() const { return panel_; }
    QWidget* message_window() const { return message_window_; }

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
    bool yes_no(const std::string& title, const std::string& message) override;
    void message_box(const std::string& title, const std::string& message) override;
    void show_message_window(const std::string& title, const std::string& text) override;
    std::optional<std::filesystem::path> select_file(const FileChoice& choice) override;
    std::optional<std::filesystem::path> select_folder(const std::string& title,
                                                       const std::filesystem::path& start) override;
    std::optional<std::filesystem::path> select_checked_file(const CheckedFileChoice& choice,
                                                             const FileChecker& checker) override;
    std::optional<std::vector<int>> choose_changes_to_send(
        const std::string& file, const std::vector<SettingChange>& changes) override;
    std::optional<PortChoice> select_port(const std::string& title, const std::string& message,
                                          const std::vector<int>& ports) override;

    void set_wait_cursor(bool on) override;
    void process_events() override;
    void discard_pending_events() override;
    bool stop_pressed(ControlRef button) override;
    bool open_path(const std::filesystem::path& path) override;
    bool start_program(const std::filesystem::path& program) override;
    // Stands in for the desktop's open action when set (tests). A path reaches the action as a
    // file URL, never as the text of a command line, so a name holding quotes or '&' cannot
    // become a command.
    std::function<bool(const QUrl&)> open_url;

    void set_value(ControlRef ref, int value) override { controls_.set_value(ref, value); }
    void set_value(ControlRef ref, double value) override { controls_.set_value(ref, value); }
    void set_text(ControlRef ref, const std::string& text) override { controls_.set_text(ref, text); }
    void set_label(ControlRef ref, const std::string& text) override { controls_.set_label(ref, text); }
    void set_dimmed(ControlRef ref, bool dimmed) override { controls_.set_dimmed(ref, dimmed); }
    void set_operable(ControlRef ref, bool operable) override { controls_.set_operable(ref, operable); }
    void set_visible(ControlRef ref, bool visible) override { controls_.set_visible(ref, visible); }
    void set_color(ControlRef ref, int rgb) override { controls_.set_color(ref, rgb); }
    void set_range(ControlRef ref, double min, double max, int precision) override {
        controls_.set_range(ref, min, max, precision);
    }
    void set_items(ControlRef ref, const std::vector<std::pair<int, std::string>>& items) override {
        controls_.set_items(ref, items);
    }
    void set_checked(ControlRef ref, int item, bool checked) override {
        controls_.set_checked(ref, item, checked);
    }
    void insert_line_top(ControlRef ref, const std::string& line) override {
        controls_.insert_line_top(ref, line);
    }
    void append_line(ControlRef ref, const std::string& line) override { controls_.append_line(ref, line); }

    static constexpr int kPanelWidth = 420;
    static constexpr int kPanelHeight = 100;
    static constexpr int kTallPanelHeight = 415;

private:
    std::optional<std::string> ask_text(const std::string& title, const std::string& prompt,
                                        const std::string& initial, int max_length, bool masked);

    ControlRegistry controls_;
    // Top-level widgets have no Qt parent; QPointer because the application
    // may tear them down first when it quits.
    QPointer<QWidget> panel_;
    QLabel* panel_text_ = nullptr;
    QProgressBar* panel_bar_ = nullptr;
    QLabel* panel_number_ = nullptr;
    QPointer<QWidget> message_window_;
    QPlainTextEdit* message_text_ = nullptr;
    int wait_cursors_ = 0;
};

}  // namespace zarn
