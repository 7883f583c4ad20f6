#pragma once

#include <string>
#include <utility>
#include <vector>

#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "ui/user_interface.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The engineer's raw exchanges with the controller: one variable, one frame
// or one line at a time, from the engineer command panel and from the
// smaller command section of the engineer panel.
//
// The core cannot read widgets, so what the entries hold lives here: the
// widgets report every change, and whatever the core shows in an entry is
// taken over here as well. A send button therefore always sends what the
// person sees, and only while the selection allows it.
class EngineerCommands {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        Connection& connection;
        VariableDisplay& display;
        VariableTable& vars;
        UserInterface& ui;
        Clock& clock;
    };
    explicit EngineerCommands(Services s) : s_(s) {}

    // --- the engineer command panel's entries
    void cmdval_click(int number);
    void varlist_click(int number);
    // The value entry, typed in decimal or in hexadecimal; 0..65535.
    void dataval_change(int value);
    void datastring_chg(const std::string& text);
    // The send field: one byte, 0..255, sent alone by sendint_click.
    void send_byte_change(int value);
    void set_auto_read(bool on) { auto_read_ = on; }

    // One of the variable summary's scale fields (count_min, count_max, eng_min0, eng_max0, eng_min1,
    // eng_max1) was changed. The summary's variable takes it when it is scaled linearly (kind 5,
    // scale type 1): its scale in the table changes for this run (the definition file stays as
    // it is), the slopes follow and every control shows the value on the new scale. Equal counts
    // hold no scale and are refused; the fields then show the scale in force again.
    void scale_field_change(int control, int value);
    // The variable the summary shows; 0 none.
    int summary_number() const { return summary_number_; }

    // --- its buttons
    void readcmd_click() { read_varlist_cmdval(); }
    void read_varlist_cmdval();
    void sendval_click();
    void writedata_click();
    void chgdata_click();
    void sendstring_click();
    void readbuf_click();
    void readport_click();
    void sernum_pressed();
    void readver_pressed();
    void ack_pressed();
    void readall_click();
    void clearhist_click();
    // Sends the send field's byte by itself, no frame around it: a probe of the line and of the
    // controller's frame window. Nothing without a port.
    void sendint_click();

    // For the adjustment code (a right click at level 5): the variable is read into the command
    // panel and shown on the engineer panel, with no word when the controller stays silent.
    void read_cmdval_update(int number);
    // For the adjustment code: a control got focus, its variable is shown on
    // both panels (the command panel only while its follow switch is on).
    void show_variable(int number);

    // After the settings were read on connecting: the engineer panel's value entries (decimal and
    // hexadecimal) and both scaled values show its selected variable from the record again.
    void refresh_dev_displays();
    // The controller model ring from variable 33: 1 for a ZARN controller, 0 for an OLVE, one more
    // when the flow command comes over the CAN bus, and 8 for the KX07 variant.
    void set_zarn_model_ring();
    // The model ring's items, by the value set_zarn_model_ring gives.
    static std::vector<std::pair<int, std::string>> model_ring_items();

    // --- the engineer panel's command section
    void devcmdval_click(int number);
    void devvarlist_click(int number);
    void dataval_devch(int value);
    void devreadcmd_click() { read_devvarlist_cmdval(); }
    void read_devvarlist_cmdval();
    void devchgdata_click();

    int number() const { return number_; }
    int value() const { return value_; }
    int send_byte() const { return send_byte_; }
    const std::string& text() const { return text_; }
    bool auto_read() const { return auto_read_; }
    bool sending_allowed() const { return sending_allowed_; }
    int dev_number() const { return dev_number_; }
    int dev_value() const { return dev_value_; }
    bool dev_sending_allowed() const { return dev_sending_allowed_; }

    static constexpr int kMaxValue = 65535;
    // Numbers at and above this address a variable with the write flag set.
    static constexpr int kAddressLimit = 32768;
    static constexpr double kLineReadWait = 0.05;

private:
    // The number in the entry; dims the send controls unless the number may be written.
    void select_number(int number);
    void show_value(int value);
    // Reads a variable into its record: the value of a complete numeric
    // reply, or the text of a text variable. Bytes received.
    int read_into_record(int number, bool& complete);
    // Reads into the record and shows the value in the read displays and the value entry;
    // true when the reply came whole.
    bool read_into_panel(int number, bool report_silence);
    // Takes over what update_varlist_controls showed in the entries.
    void show_summary(int number);
    // The scale fields, slopes and scaled values of the summary from the record.
    void show_scale(const Variable& v);
    void set_dev_sending(bool allowed);
    void dev_select_by_hand(int number);
    void show_dev_value(int value);
    void show_dev_summary(int number);

    Services s_;
    int number_ = 0;
    int summary_number_ = 0;
    int value_ = 0;
    int send_byte_ = 0;
    std::string text_;
    bool auto_read_ = false;
    bool sending_allowed_ = false;
    int dev_number_ = 0;
    int dev_value_ = 0;
    int dev_list_choice_ = 0;
    bool dev_sending_allowed_ = false;
};

}  // namespace zarn
