#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/controller_write.h"
#include "link/serial_link.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The exchanges with the controller above the byte level: fixed sequences
// of frames and waits that read a variable into its record, write values and
// texts, store the settings and read them all. Writes are fire-and-forget.
class Transactions {
public:
    Transactions(SerialLink& link, VariableTable& variables, VariableDisplay& display, Access& access,
                 UserInterface& ui, Clock& clock, Messages& messages);

    void send_read_command(int number);
    // The write frame alone: the controller takes the value (or text) sent last, or stores every
    // setting for 70.
    void send_write_command(int number);
    // A value frame alone, which the controller keeps until a write frame names the variable.
    void send_value_frame(int value);
    void send_command_value(int number, int value);
    void send_command_data(int number, int value);
    void send_data_string(const std::string& text);
    void set_variable_string(int number, const std::string& text);
    void set_variable_int_xctrl(int number, int value, ControlRef source);
    // Stores the value, refreshes its controls and, with a port open, sends it.
    int set_variable_int(int number, int value);
    // Reads again every plain variable that has a main control on a panel.
    void update_panel_variables();
    // Reads a variable into its record. A numeric reply counts only when all four bytes came
    // with the data frame's marks; a text only when it ended with CR and one more byte. A reply
    // that did not come whole is asked for once more, after the line has been brought back in
    // step. 1 when the record now holds the controller's value; 0 when it did not come whole:
    // the record keeps what it had, no longer marked as the controller's, and the failure is
    // counted.
    int read_pump_variable(int number);
    // The value read whole (then also in `value`), or -1 when it did not come whole (`value`
    // 0, not to be used); 0 without a port.
    int read_pump_setting(int number, int& value);
    int read_pump_version();
    void read_pump_vital_settings() { read_pump_version(); }
    void save_to_novram();

    // Results of read_pump_variables.
    static constexpr int kReadComplete = 1;
    static constexpr int kNoPort = 0;
    static constexpr int kLinkLost = -1;        // the port went away, or the controller stopped answering
    static constexpr int kReadIncomplete = -2;  // `unread` names the settings that did not come whole
    // Reads every listed setting (all != 0) or the few that shape the displays. Settings that
    // did not come whole are named to the person and kept in `unread`.
    int read_pump_variables(int all);
    void get_var41_value();
    // After a read failed twice: does the controller still answer the link check (an ACK, twice)?
    bool controller_answers();
    // "84 Pressure Limit" per line for the settings of `numbers`.
    std::string describe_settings(const std::vector<int>& numbers) const;

    // Every write to the controller (a value, a text, the store), told once its value is out and
    // before the frame that makes the controller take it goes, so a record kept from it never
    // misses a write that reached the controller; a write whose last frame then does not go out
    // is told again as cut short.
    EventList<const ControllerWrite&> write_sent;
    // The operation the writes belong to, in the person's words; empty: a setting changed.
    const std::string& operation() const { return operation_; }

    // The settings the last bulk read could not read whole.
    std::vector<int> unread;
    // Reads that did not come whole even after their retry, since the program started.
    long read_failures = 0;

    std::string last_var_string;
    int send_text_show_progress = 0;
    int setttings_changed = 0;

private:
    friend class WriteOperation;

    bool port_is_open() const { return link_.comport != 0; }
    bool frame_went_out(const IntBuffer& frame) {
        return link_.comwritebuf(frame) == 0 && !link_.port_gone();
    }
    // What the program knows the controller holds in variable `number`, before a write of it.
    ControllerWrite write_of(int number) const;
    // Sends the value frame of a write whose record may already hold the new value.
    bool write_value(int value, ControllerWrite write);
    // Tells of the write, waits what is left of `wait` since `wait_from`, then sends the write
    // frame; true when the controller got the value and the write frame.
    bool commit_write(ControllerWrite write, bool value_went_out, double wait_from = 0.0, double wait = 0.0);
    bool send_write_frame(int number);
    bool send_text_frames(const std::string& text);
    // One request and its reply; when the reply did not come whole, the line is brought back in
    // step and the request made once more. True when a reply came whole.
    template <class Attempt>
    bool with_one_retry(Attempt attempt);
    // Discards what still arrives until the line has been quiet for one read time-out and the
    // longest time the link ever waits for a reply has passed since the last request, so a late
    // reply is never taken for the next request's.
    void bring_line_in_step();
    bool read_number(int number, int& value);
    bool read_text(int number, std::string& text);
    // The engineer panel's command slider at a displacement command read from the controller.
    void show_command_slider(int value);
    void history_top(const std::string& line);
    void history_append(const std::string& line);
    void show_version();

    // What each variable holds in the controller as far as this link knows: read whole from it,
    // or written to it whole since. The service record's "before" comes from here, not from the
    // record, which the pages change before they send.
    struct Held {
        int value = 0;
        std::string text;
    };
    std::map<int, Held> held_;

    SerialLink& link_;
    VariableTable& vars_;
    VariableDisplay& display_;
    Access& access_;
    UserInterface& ui_;
    Clock& clock_;
    Messages& msg_;
    // When the last request went out (for the slow commands, when their reply is due).
    double last_request_at_ = 0.0;
    // The longest the link waits for any reply: the read time-out of a port being probed.
    static constexpr double kLongestReply = 0.5;
    std::string operation_;
    // The last value frame and text sent, which a write frame alone makes the controller take.
    int last_value_sent_ = 0;
    std::string last_text_sent_;
};

// Names the operation the writes made while it lives belong to ("Settings file sent: NAME",
// "Factory defaults", "Calibration", ...). Within another one it names nothing: a settings
// file sent while restoring after a software update is part of the restore.
class WriteOperation {
public:
    WriteOperation(Transactions& tx, const std::string& name);
    ~WriteOperation();
    WriteOperation(const WriteOperation&) = delete;
    WriteOperation& operator=(const WriteOperation&) = delete;

private:
    Transactions& tx_;
    bool named_ = false;
};

}  // namespace zarn
