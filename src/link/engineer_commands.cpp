/*
 * Keeps what the entries of two panels hold (the engineer command panel and the engineer panel's
 * command section) and turns their clicks into reads and writes of single variables. Choosing a
 * number decides whether sending is allowed. The command panel and the engineer panel's list
 * refuse the cam calibration numbers. A number typed on the engineer panel must be listed and must
 * not be an identity record 12..19. Reads go through read_into_record, which updates the variable
 * table; the panels are then redrawn from the record and the shown value is taken over into the
 * entries, so a later send uses exactly what is on screen. Value changes are read back right after
 * the write.
 */
#include "link/engineer_commands.h"

#include <algorithm>

#include "link/frames.h"
#include "runtime/text_format.h"
#include "ui/panels.h"
#include "variables/scaling.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// The cam-position calibration values: written only by the calibration.
bool is_cam_calibration(int number) {
    // select_number and devvarlist_click refuse to send these, while dev_select_by_hand lets a
    // typed one through.
    return number == kMinDisplacementCounts || number == kMaxDisplacementCounts;
}
// Identity and production records of the controller, kept from hand-typed writes.
bool is_identity_record(int number) { return number >= 12 && number <= 19; }

// Shorthands for a control on the command panel (at) and on the engineer panel (at_dev).
ControlRef at(int control) { return ctrl(varlistPanel, control); }
ControlRef at_dev(int control) { return ctrl(devPanel, control); }

// Upper-case hexadecimal of the value taken as unsigned: 300 shows as 12C.
std::string hex_text(int value) { return strformat("%X", static_cast<unsigned>(value)); }

// The controls that send to the controller, dimmed until a number allows it.
constexpr int kSendControls[] = {varlist::send_value_button, varlist::write_button, varlist::change_button,
                                 varlist::send_text_button};

// Listed in the variable selectors of both panels (the table fills them so).
bool listed(const Variable& v) { return v.defined() && v.kind != kind_unlisted; }

// The entry shows the raw value of these kinds; others show their text or a scaled value.
bool shows_raw_value(const Variable& v) {
    // Scale type -1 is treated like a plain integer here, so its entry holds the raw count.
    return v.kind == kind_integer || (v.kind == kind_scaled && v.scale_type == -1);
}

}  // namespace

// --- engineer command panel

void EngineerCommands::select_number(int number) {
    UserInterface& ui = s_.ui;
    number_ = number;
    ui.set_value(at(varlist::number), number);
    ui.set_text(at(varlist::name), "");
    // Sending is switched off and every send control is dimmed before the lookup, so an unknown
    // number leaves them off and leaves the name empty.
    sending_allowed_ = false;
    for (int c : kSendControls) ui.set_dimmed(at(c), true);
    const Variable* v = s_.vars.find(number);
    if (!v) return;
    ui.set_text(at(varlist::name), v->name);
    // Only listed variables move the list selector; an unlisted one leaves it where it was.
    if (listed(*v)) ui.set_value(at(varlist::variable_list), number);
    sending_allowed_ = !is_cam_calibration(number);
    for (int c : kSendControls) ui.set_dimmed(at(c), !sending_allowed_);
}

void EngineerCommands::cmdval_click(int number) { select_number(number); }

void EngineerCommands::varlist_click(int number) {
    select_number(number);
    // With auto read on, a pick from the list also reads the variable at once, while a typed
    // number (cmdval_click) never triggers a read.
    if (auto_read_) read_varlist_cmdval();
}

void EngineerCommands::show_value(int value) {
    // value_ is set together with both entries, so the value sendval_click and chgdata_click send
    // is the one shown: 4660 shows as 4660 and 1234.
    value_ = value;
    s_.ui.set_value(at(varlist::value_dec), value);
    s_.ui.set_text(at(varlist::value_hex), hex_text(value));
}

void EngineerCommands::dataval_change(int value) {
    // Out of range: the entries go back to the value they held.
    show_value(value >= 0 && value <= kMaxValue ? value : value_);
}

void EngineerCommands::datastring_chg(const std::string& text) {
    text_ = text;
    s_.ui.set_value(at(varlist::text_length), static_cast<int>(text.size()));
}

void EngineerCommands::show_summary(int number) {
    // With the follow switch off nothing changes, neither the selection nor the summary.
    if (!s_.display.varlist_follow) return;
    select_number(number);
    // The scaled values of the value the record holds now, also when it was only just read.
    if (const Variable* v = s_.vars.find(number); v && v->scale_type != 0)
        set_variable_scale_altvar(s_.vars, number);
    s_.display.update_varlist_controls(number);
    // summary_number_ changes only for a known number, so scale edits keep going to the variable
    // last shown.
    if (s_.vars.find(number)) summary_number_ = number;
    const Variable* v = s_.vars.find(number);
    if (!v) return;
    // update_varlist_controls has already written the record into the entries; these lines take
    // the same value over, raw for integer and unscaled variables and as text for text variables.
    if (shows_raw_value(*v)) value_ = v->value;
    if (v->kind == kind_text) datastring_chg(v->text);
}

void EngineerCommands::show_scale(const Variable& v) {
    UserInterface& ui = s_.ui;
    ui.set_value(at(varlist::count_min), v.count_min);
    ui.set_value(at(varlist::count_max), v.count_max);
    ui.set_value(at(varlist::eng_min0), v.eng_min[0]);
    ui.set_value(at(varlist::eng_max0), v.eng_max[0]);
    ui.set_value(at(varlist::eng_min1), v.eng_min[1]);
    ui.set_value(at(varlist::eng_max1), v.eng_max[1]);
    ui.set_value(at(varlist::slope0), v.slope[0]);
    ui.set_value(at(varlist::slope1), v.slope[1]);
    ui.set_value(at(varlist::scaled0), v.scaled_value[0]);
    ui.set_value(at(varlist::scaled1), v.scaled_value[1]);
}

void EngineerCommands::scale_field_change(int control, int value) {
    Variable* v = s_.vars.find(summary_number_);
    if (!v || !v->defined()) return;
    // Only kind_scaled with scale_type 1 takes edits; for any other variable the fields are
    // rewritten from the record, which undoes what was typed.
    if (v->kind != kind_scaled || v->scale_type != 1) {
        show_scale(*v);
        return;
    }
    int* field = nullptr;
    switch (control) {
        case varlist::count_min:
            field = &v->count_min;
            break;
        case varlist::count_max:
            field = &v->count_max;
            break;
        case varlist::eng_min0:
            field = &v->eng_min[0];
            break;
        case varlist::eng_max0:
            field = &v->eng_max[0];
            break;
        case varlist::eng_min1:
            field = &v->eng_min[1];
            break;
        case varlist::eng_max1:
            field = &v->eng_max[1];
            break;
        default:
            return;
    }
    // An unchanged value leaves the scale and the controls as they are.
    if (*field == value) return;
    const int was = *field;
    *field = value;
    // Equal counts leave no count range to scale over, so the old field value is put back: setting
    // count_min to 4000 while count_max is 4000 is undone.
    if (v->count_min == v->count_max) {
        *field = was;
        s_.ui.set_text(at(varlist::status_text),
                       strformat("Variable %d: counts %d and %d hold no scale", v->number, value, value));
        show_scale(*v);
        return;
    }
    // The slopes are recomputed first, so the scaled controls and the summary drawn below show the
    // value on the new scale.
    s_.vars.calc_scale(v->number);
    s_.display.set_variable_scaled_controls_altvar(v->number);
    s_.display.update_variable_controls(v->number);
    show_scale(*v);
    s_.ui.set_text(at(varlist::status_text),
                   strformat("Variable %d: scale %d..%d counts = %d..%d %s, %d..%d %s (this run)", v->number,
                             v->count_min, v->count_max, v->eng_min[0], v->eng_max[0],
                             v->unit_name[0].c_str(), v->eng_min[1], v->eng_max[1], v->unit_name[1].c_str()));
}

int EngineerCommands::read_into_record(int number, bool& complete) {
    // The number must exist in the table, because the lookup is dereferenced unchecked; every
    // caller here checks it first.
    Variable& v = *s_.vars.find(number);
    complete = false;
    // Without a port a text read would only empty the text the record holds.
    if (s_.link.comport == 0) return 0;
    if (v.kind == kind_text) {
        const int received = s_.tx.read_pump_variable(number);
        // For a text variable, any byte received counts as a complete read.
        complete = received > 0;
        return received;
    }
    s_.tx.send_read_command(number);
    IntBuffer reply;
    // A numeric reply is four bytes, and only the middle two carry the value, high byte first:
    // 0x01 and 0x2C give 1*256+44 = 300.
    const int received = s_.link.comread(4, reply);
    // A short reply says nothing of the value; the record keeps what it had.
    complete = received == 4;
    if (complete) v.value = reply[1] * 256 + reply[2];
    return received;
}

bool EngineerCommands::read_into_panel(int number, bool report_silence) {
    const Variable& v = *s_.vars.find(number);
    bool complete = false;
    const int received = read_into_record(number, complete);
    if (v.kind != kind_text) {
        // report_silence lets the command panel's own read say that nothing came back, while
        // read_cmdval_update stays quiet.
        if (received == 0 && report_silence)
            s_.ui.set_text(at(varlist::trace_rx_dec),
                           strformat("Cmd %d sent - 0 bytes returned. Unknown cmd?", number));
        if (complete) {
            s_.ui.set_value(at(varlist::read_dec), v.value);
            s_.ui.set_text(at(varlist::read_hex), hex_text(v.value));
            show_value(v.value);
        }
    }
    // The summary is refreshed even after a short reply, using whatever the record holds.
    show_summary(number);
    return complete;
}

void EngineerCommands::read_varlist_cmdval() {
    // 0, a negative or an unknown number reads nothing.
    if (number_ < 1 || !s_.vars.find(number_)) return;
    read_into_panel(number_, true);
    s_.display.update_variable_controls(number_);
}

void EngineerCommands::read_cmdval_update(int number) {
    // Without a port nothing changes, not even the selection.
    if (s_.link.comport == 0 || number < 1 || !s_.vars.find(number)) return;
    // The entries then belong to this variable, so a following write goes to it.
    select_number(number);
    const bool complete = read_into_panel(number, false);
    // The engineer panel shows it too, with what was read (nothing when no whole reply came).
    show_dev_summary(number);
    const Variable& v = *s_.vars.find(number);
    if (complete && v.kind != kind_text) {
        s_.ui.set_value(at_dev(dev::read_dec), v.value);
        s_.ui.set_text(at_dev(dev::read_hex), hex_text(v.value));
    }
    s_.display.update_all_variable_controls();
}

void EngineerCommands::show_variable(int number) {
    show_summary(number);
    show_dev_summary(number);
}

void EngineerCommands::sendval_click() {
    if (!sending_allowed_) return;
    // The operation object lives until the send returns and carries the name "Engineer panel".
    const WriteOperation operation(s_.tx, "Engineer panel");
    s_.tx.send_value_frame(value_);
}

void EngineerCommands::writedata_click() {
    if (!sending_allowed_) return;
    const WriteOperation operation(s_.tx, "Engineer panel");
    s_.tx.send_write_command(number_);
}

void EngineerCommands::chgdata_click() {
    if (!sending_allowed_) return;
    const WriteOperation operation(s_.tx, "Engineer panel");
    s_.tx.set_variable_int_xctrl(number_, value_, ControlRef{});
    // Reading back right after the write shows what the controller holds now, not only what was
    // sent.
    read_varlist_cmdval();
    s_.display.update_all_variable_controls();
}

void EngineerCommands::sendstring_click() {
    const Variable* v = s_.vars.find(number_);
    // Text goes only to a text variable, and an empty text is not sent.
    if (!sending_allowed_ || !v || v->kind != kind_text || text_.empty()) return;
    const WriteOperation operation(s_.tx, "Engineer panel");
    s_.tx.send_data_string(text_);
}

// 300 becomes 255 and -5 becomes 0.
void EngineerCommands::send_byte_change(int value) { send_byte_ = std::clamp(value, 0, 255); }

void EngineerCommands::sendint_click() {
    if (s_.link.comport == 0) return;
    // One byte in the buffer; make_int_buffer leaves every other slot at -1.
    s_.link.comwritebuf(make_int_buffer({send_byte_}));
}

void EngineerCommands::readbuf_click() {
    // Numbers from kAddressLimit up would carry the write flag, so only 0..32767 are read here.
    if (number_ < 0 || number_ >= kAddressLimit) return;
    s_.tx.send_read_command(number_);
    // The wait of kLineReadWait before reading the port gives the reply time to arrive.
    s_.clock.delay(kLineReadWait);
    readport_click();
}

void EngineerCommands::readport_click() {
    IntBuffer reply;
    s_.link.comread(0, reply);
}

void EngineerCommands::sernum_pressed() {
    s_.tx.send_read_command(kSerialNumber);
    readport_click();
}

void EngineerCommands::readver_pressed() { s_.tx.read_pump_version(); }

void EngineerCommands::ack_pressed() { s_.link.send_ack(); }

void EngineerCommands::readall_click() { s_.connection.connect_read_variables(); }

void EngineerCommands::clearhist_click() {
    if (s_.ui.yes_no("ZARN/OLVE GUI", "Clear command history?")) s_.ui.set_text(at(varlist::history), "");
}

// --- engineer panel

void EngineerCommands::set_dev_sending(bool allowed) {
    dev_sending_allowed_ = allowed;
    s_.ui.set_dimmed(at_dev(dev::change_button), !allowed);
}

void EngineerCommands::dev_select_by_hand(int number) {
    dev_number_ = number;
    s_.ui.set_value(at_dev(dev::number), number);
    // Sending is switched off first, so an unknown number leaves the change button dimmed.
    set_dev_sending(false);
    const Variable* v = s_.vars.find(number);
    if (!v) return;
    const bool in_list = listed(*v);
    if (in_list) {
        s_.ui.set_value(at_dev(dev::variable_list), number);
        // Remembered so that a later pick of the same list item can be told apart from a new
        // choice.
        dev_list_choice_ = number;
    }
    // A typed 53 or 54 is allowed, unlike the list's: whoever types a calibration number on the
    // engineer panel means to write it.
    set_dev_sending(in_list && !is_identity_record(number));
}

void EngineerCommands::devcmdval_click(int number) { dev_select_by_hand(number); }

void EngineerCommands::devvarlist_click(int number) {
    // The choice already in force; a number typed since then is not, so choosing
    // the list's item again brings that variable back.
    if (number == dev_list_choice_ && number == dev_number_) return;
    dev_list_choice_ = number;
    dev_number_ = number;
    s_.ui.set_value(at_dev(dev::number), number);
    set_dev_sending(false);
    if (!s_.vars.find(number)) return;
    // From the list, calibration numbers are refused and identity records 12..19 are allowed; a
    // typed number follows the opposite rule.
    set_dev_sending(!is_cam_calibration(number));
}

void EngineerCommands::show_dev_value(int value) {
    dev_value_ = value;
    s_.ui.set_value(at_dev(dev::value), value);
    s_.ui.set_text(at_dev(dev::value_hex), hex_text(value));
}

void EngineerCommands::dataval_devch(int value) {
    // An out-of-range value brings both entries back to dev_value_.
    show_dev_value(value >= 0 && value <= kMaxValue ? value : dev_value_);
}

void EngineerCommands::show_dev_summary(int number) {
    const Variable* v = s_.vars.find(number);
    if (!v) return;
    // The typed-number rules decide again whether the shown variable may be sent.
    dev_select_by_hand(number);
    s_.display.update_devvarlist_controls(number);
    show_dev_value(v->value);
}

void EngineerCommands::read_devvarlist_cmdval() {
    const int number = dev_number_;
    const Variable* v = s_.vars.find(number);
    // 0, a negative or an unknown number reads nothing.
    if (number < 1 || !v) return;
    bool complete = false;
    read_into_record(number, complete);
    // No reply leaves the displays as they were.
    if (!complete) return;
    // A text variable leaves the decimal and hexadecimal read displays untouched; only the value
    // entry follows the record.
    if (v->kind != kind_text) {
        s_.ui.set_value(at_dev(dev::read_dec), v->value);
        s_.ui.set_text(at_dev(dev::read_hex), hex_text(v->value));
    }
    s_.display.update_variable_controls(number);
    s_.display.update_devvarlist_controls(number);
    show_dev_value(v->value);
}

void EngineerCommands::devchgdata_click() {
    if (!dev_sending_allowed_) return;
    // The read back shows the controller's value in the entries.
    s_.tx.set_variable_int_xctrl(dev_number_, dev_value_, ControlRef{});
    read_devvarlist_cmdval();
    s_.display.update_all_variable_controls();
}

void EngineerCommands::refresh_dev_displays() {
    const Variable* v = s_.vars.find(dev_number_);
    if (dev_number_ < 1 || !v || !v->defined()) return;
    // Reloading the definitions chose variable 2 in the list; the selection is the panel's own.
    dev_select_by_hand(dev_number_);
    s_.display.update_devvarlist_controls(dev_number_);
    show_dev_value(v->value);
}

void EngineerCommands::set_zarn_model_ring() {
    // Variable kControllerModel must be in the table. Model 1 with the CAN switch on shows 2, and
    // model 8 shows 8 whatever the CAN switch says.
    const int model = s_.vars.find(kControllerModel)->value;
    int shown = model == 1 ? 1 : 0;
    if (s_.display.ZARN_CAN_ctrl) ++shown;
    if (model == 8) shown = 8;
    s_.ui.set_value(at_dev(dev::model_ring), shown);
}

std::vector<std::pair<int, std::string>> EngineerCommands::model_ring_items() {
    // The values match what set_zarn_model_ring can give: 0, 1, 2 and 8.
    return {{0, "OLVE"}, {1, "ZARN"}, {2, "ZARN, command over CAN"}, {8, "KX07"}};
}

}  // namespace zarn
