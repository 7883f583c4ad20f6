#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/control_ref.h"

namespace zarn {

// What the shared message and progress panel shows.
struct MessagePanelState {
    bool visible = false;
    std::string text;
    bool indicators = false;  // the bar and the number
    int percent = 0;
    bool tall = false;  // room for the warning shown during a bulk read
};

struct FileChoice {
    std::filesystem::path start_folder;
    std::string pattern;  // "*.pmp"
    std::string title;
    bool save = false;
};

// What a chooser learns of a file before it may be picked.
struct FileCheck {
    bool usable = false;
    bool no_access = false;  // a line is not allowed at the access level in force
    int lines = 0;
    int valid = 0;
    int errors = 0;
    std::vector<std::string> listing;  // every line with its marker
    std::string status;                // "%d LINES,%d VALID,%d ERRORS"
};

// Checks a file for a chooser; the owner of the file's rules provides it.
class FileChecker {
public:
    virtual FileCheck check_file(const std::filesystem::path& path) const = 0;

protected:
    ~FileChecker() = default;
};

// A chooser that checks and lists each file clicked before it may be picked.
struct CheckedFileChoice {
    std::filesystem::path start_folder;
    std::string title;
    std::string mask;    // "*.pmp"
    std::string prompt;  // what the chosen file is for
    // A file with lines not allowed at the level in force is refused (settings files); otherwise
    // only a file that cannot be used at all is (tuning files).
    bool refuse_no_access = true;
};

// A setting whose value in a file differs from the controller's, both as the person reads them.
struct SettingChange {
    int number = 0;
    std::string name;
    std::string controller;
    std::string file;
};

// Everything the core shows a person or asks of one. The desktop program, the
// terminal tool and the tests each provide their own.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // --- the shared message and progress panel
    virtual void show_message_panel(const MessagePanelState& state) = 0;

    // --- questions, each modal; the first answer decides
    // 1 OK, 0 Cancel. buttons: 1 only OK, 2 OK and Cancel.
    virtual int confirm(const std::string& title, const std::string& message, int buttons) = 0;
    // 1 OK, 2 Cancel, 0 when nobody answered within `seconds`.
    virtual int confirm_timed(const std::string& title, const std::string& message, int buttons, int seconds,
                              bool show_count) = 0;
    // 1 to 4 for the button pressed; an empty fourth label shows three buttons.
    virtual int four_buttons(const std::string& title, const std::string& message, const std::string& label1,
                             const std::string& label2, const std::string& label3,
                             const std::string& label4) = 0;
    // The entered text on OK, nothing on Cancel.
    virtual std::optional<std::string> enter_text(const std::string& title, const std::string& prompt,
                                                  const std::string& initial, int max_length) = 0;
    // The access-code dialog: the typed code (shown masked), nothing on Cancel.
    virtual std::optional<std::string> enter_access_code(const std::string& title) {
        return enter_text(title, "Enter access code", "", 19);
    }
    // The plain yes/no question: true for yes.
    virtual bool yes_no(const std::string& title, const std::string& message) = 0;
    // A plain message with an OK button.
    virtual void message_box(const std::string& title, const std::string& message) = 0;
    // The free-text message window, closed by its own button.
    virtual void show_message_window(const std::string& title, const std::string& text) = 0;
    virtual std::optional<std::filesystem::path> select_file(const FileChoice& choice) = 0;
    // The checked file chosen, or nothing on Cancel. This one offers the plain file dialog, shows
    // the listing of a file that cannot be used and asks for another.
    virtual std::optional<std::filesystem::path> select_checked_file(const CheckedFileChoice& choice,
                                                                     const FileChecker& checker);
    // The settings of a file to be sent, looked at first: the numbers of the changes to send, or
    // nothing when the person called the sending off. This one sends every change.
    virtual std::optional<std::vector<int>> choose_changes_to_send(const std::string& file,
                                                                   const std::vector<SettingChange>& changes);
    virtual std::optional<std::filesystem::path> select_folder(const std::string& title,
                                                               const std::filesystem::path& start) = 0;

    // The port-selection panel: the ports listed (none: only Cancel works) and
    // the baud-rate ring. The chosen port with its baud rate, or nothing on Cancel.
    struct PortChoice {
        int port = 0;
        int baud = 38400;
    };
    virtual std::optional<PortChoice> select_port(const std::string& title, const std::string& message,
                                                  const std::vector<int>& ports) = 0;

    virtual void set_wait_cursor(bool /*on*/) {}
    // Runs whatever the person did meanwhile (button presses, timers).
    virtual void process_events() {}
    // Throws away the presses that queued up while a long procedure ran.
    virtual void discard_pending_events() {}
    // True when the given stop button was pressed since the last look.
    virtual bool stop_pressed(ControlRef /*button*/) { return false; }

    // --- what the desktop does for the program; false when it could not (or has no desktop)
    // Opens a document or a folder with what the desktop opens it with, never through a shell.
    virtual bool open_path(const std::filesystem::path& /*path*/) { return false; }
    // Starts another program directly, never through a shell.
    virtual bool start_program(const std::filesystem::path& /*program*/) { return false; }

    // --- controls on the panels; a UI without a given control ignores the call
    virtual void set_value(ControlRef, int) {}
    virtual void set_value(ControlRef, double) {}
    virtual void set_text(ControlRef, const std::string&) {}
    virtual void set_label(ControlRef, const std::string&) {}
    virtual void set_dimmed(ControlRef, bool) {}
    // An operable control, or one that only displays its value.
    virtual void set_operable(ControlRef, bool) {}
    virtual void set_visible(ControlRef, bool) {}
    virtual void set_color(ControlRef, int /*rgb*/) {}
    virtual void set_range(ControlRef, double /*min*/, double /*max*/, int /*precision*/) {}
    virtual void set_items(ControlRef, const std::vector<std::pair<int, std::string>>&) {}
    // Ticks or clears the item of a check list whose value is given.
    virtual void set_checked(ControlRef, int /*item*/, bool /*checked*/) {}
    // Text boxes used as logs: a line on top, or at the bottom.
    virtual void insert_line_top(ControlRef, const std::string&) {}
    virtual void append_line(ControlRef, const std::string&) {}
};

}  // namespace zarn
