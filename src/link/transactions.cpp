/*
 * Carries out the controller's read and write transactions over SerialLink and keeps the variable
 * table in step with what the controller holds. A write sends the value frame, or one frame per
 * text character, first, and then the write frame for the variable number. commit_write raises
 * write_sent before and, if needed, after that write frame. A read sends a read frame and checks
 * the reply's shape, and each read is retried once after the line is drained of late bytes.
 * `held_` remembers the last value known to be in the controller for each variable; write_of uses
 * it as a write's before-state, and it is dropped whenever a transaction on that variable fails.
 */
#include "link/transactions.h"

#include <vector>

#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "ui/panels.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
// Pauses after an address frame, after a value frame, and between the variables of a bulk read.
constexpr double kAfterAddressFrame = 0.01;
constexpr double kAfterValueFrame = 0.02;
constexpr double kBulkReadGap = 0.02;

constexpr double kSlowReplyWait = 1.0;

// Replies to variables 311 to 314 take kSlowReplyWait longer. Both the wait before reading and the
// time up to which the line is drained account for that.
bool is_slow_reply(int number) { return number >= 311 && number <= 314; }

// A numeric reply is whole when all four bytes came and it opens and closes like a data frame.
bool whole_number_reply(const IntBuffer& reply, int received) {
    // Example: 0x30, 0x01, 0x2C, 0x30 is whole and carries 1 * 256 + 44 = 300.
    return received == 4 && reply[0] == kFrameData && reply[3] == kFrameData;
}

// A text reply is whole when it ended with CR and the one byte after it.
bool whole_text_reply(const IntBuffer& reply, int received) {
    // Example: "12\rX" with 4 bytes is whole because entry 2 is CR.
    return received >= 2 && reply[received - 2] == '\r';
}
}  // namespace

Transactions::Transactions(SerialLink& link, VariableTable& variables, VariableDisplay& display,
                           Access& access, UserInterface& ui, Clock& clock, Messages& messages)
    : link_(link),
      vars_(variables),
      display_(display),
      access_(access),
      ui_(ui),
      clock_(clock),
      msg_(messages) {}

void Transactions::history_top(const std::string& line) {
    ui_.insert_line_top(ctrl(varlistPanel, varlist::history), line);
}

void Transactions::history_append(const std::string& line) {
    ui_.append_line(ctrl(varlistPanel, varlist::history), line);
}

// Records when a reply can first be expected; bring_line_in_step keeps draining until
// kLongestReply past that time.
void Transactions::send_read_command(int number) {
    if (!port_is_open()) return;
    link_.comwritebuf(read_frame(number));
    last_request_at_ = clock_.timer() + (is_slow_reply(number) ? kSlowReplyWait : 0.0);
    clock_.delay(kAfterAddressFrame);
}

// Completes a write whose value or text frames were already sent, reusing the value or text last
// sent. kStoreSettings goes out as a store, which never touches `held_`.
void Transactions::send_write_command(int number) {
    if (!port_is_open()) return;
    ControllerWrite write = write_of(number);
    if (number == kStoreSettings)
        write.kind = ControllerWrite::Kind::store;
    else if (write.kind == ControllerWrite::Kind::text)
        write.text = last_text_sent_;
    else
        write.value = last_value_sent_;
    const bool took = commit_write(write, true);
    Variable* v = vars_.find(number);
    // The store command has no record to update, and an unknown number has none either.
    if (!v || number == kStoreSettings) return;
    // The record follows what the controller was given, so the next write knows what it replaces.
    if (write.kind == ControllerWrite::Kind::text)
        v->text = write.text;
    else
        v->value = write.value;
    v->from_controller = took;
}

// Returns whether the whole write frame went out. The history line is added either way.
bool Transactions::send_write_frame(int number) {
    const bool whole = frame_went_out(write_frame(number));
    clock_.delay(kAfterAddressFrame);
    history_top(strformat("%s SENT WRITE CMD:%d\n", clock_.get_time_now().c_str(), number));
    return whole;
}

void Transactions::send_value_frame(int value) {
    if (!port_is_open()) return;
    link_.comwritebuf(value_frame(value));
    last_value_sent_ = value;
}

// The before-state comes from `held_`, not from the variable record. The record may carry a value
// shown but never read from or confirmed by the controller. An unknown number gets only its number
// filled in.
ControllerWrite Transactions::write_of(int number) const {
    ControllerWrite write;
    write.number = number;
    const Variable* v = vars_.find(number);
    if (!v) return write;
    write.kind = v->kind == kind_text ? ControllerWrite::Kind::text : ControllerWrite::Kind::value;
    const auto held = held_.find(number);
    write.before_known = held != held_.end();
    if (write.before_known) {
        write.before = held->second.value;
        write.before_text = held->second.text;
    }
    return write;
}

// Stamps the write with the operation named by the outermost WriteOperation. It raises write_sent
// before the write frame, and raises it again as cut_short if that frame did not fully go out.
// Returns true only when both the value and the write frame went out whole.
bool Transactions::commit_write(ControllerWrite write, bool value_went_out, double wait_from, double wait) {
    write.operation = operation_;
    write.outcome = value_went_out && !link_.port_gone() ? ControllerWrite::Outcome::sent
                                                         : ControllerWrite::Outcome::not_sent;
    write_sent.raise(write);
    // The record is written within the wait that follows the value, not on top of it.
    clock_.delay(wait - (clock_.timer() - wait_from));
    const bool whole = send_write_frame(write.number);
    if (write.outcome == ControllerWrite::Outcome::sent && !whole) {
        write.outcome = ControllerWrite::Outcome::cut_short;
        write_sent.raise(write);
    }
    // A failed or partial write drops the held value, because what the controller now holds is
    // unknown.
    if (write.kind != ControllerWrite::Kind::store) {
        if (whole && value_went_out)
            held_[write.number] = {write.value, write.text};
        else
            held_.erase(write.number);
    }
    return whole && value_went_out;
}

// The time is taken right after the value frame so that the 0.02 s pause after it also covers the
// record work in commit_write.
bool Transactions::write_value(int value, ControllerWrite write) {
    const bool value_out = frame_went_out(value_frame(value));
    const double sent_at = clock_.timer();
    last_value_sent_ = value;
    write.kind = ControllerWrite::Kind::value;
    write.value = value;
    return commit_write(write, value_out, sent_at, kAfterValueFrame);
}

// Without a port, the value is still stored locally, but from_controller is left as it was. With a
// port, from_controller shows whether the controller took the value.
void Transactions::send_command_value(int number, int value) {
    Variable* v = vars_.find(number);
    if (!port_is_open()) {
        if (v) v->value = value;
        return;
    }
    const bool took = write_value(value, write_of(number));
    if (v) {
        v->value = value;
        v->from_controller = took;
    }
}

// Unlike send_command_value, the record's value is not changed. A failed write only marks it as
// not from the controller.
void Transactions::send_command_data(int number, int value) {
    if (!port_is_open()) return;
    const bool took = write_value(value, write_of(number));
    if (Variable* v = vars_.find(number); v && !took) v->from_controller = false;
}

// Each character goes as its own frame. A failed frame does not stop the rest, but it makes the
// result false.
bool Transactions::send_text_frames(const std::string& text) {
    const ControlRef status = ctrl(varlistPanel, varlist::status_text);
    ui_.set_text(status, "SENDING STRING TO DSP...");
    if (send_text_show_progress) msg_.show_progress_popup("SENDING STRING TO DSP...", 1);
    const int length = static_cast<int>(text.size());
    bool whole = true;
    for (int i = 0; i < length; ++i) {
        whole = frame_went_out(text_char_frame(static_cast<unsigned char>(text[i]))) && whole;
        clock_.delay(link_.settings.char_delay);
        if (send_text_show_progress) msg_.update_progress_popup("", return_percent(i + 1, length));
    }
    if (send_text_show_progress) msg_.hide_progress_popup();
    ui_.set_text(status, "");
    last_text_sent_ = text;
    return whole;
}

void Transactions::send_data_string(const std::string& text) {
    if (text.empty()) return;
    send_text_frames(text);
}

// write_of runs before the record changes, so the before-state still describes the controller.
// Empty text sends no character frames and still sends the write frame. The text is kept in the
// record even when no port is open.
void Transactions::set_variable_string(int number, const std::string& text) {
    Variable* v = vars_.find(number);
    if (!v) return;
    ControllerWrite write = write_of(number);
    v->text = text;
    if (!port_is_open()) return;
    const bool text_out = text.empty() || send_text_frames(text);
    write.kind = ControllerWrite::Kind::text;
    write.text = text;
    v->from_controller = commit_write(write, text_out);
    history_top(strformat("%s CMD:%d\nSENT:%s\n", clock_.get_time_now().c_str(), number, text.c_str()));
}

// The record, its controls and the source control show the new value before anything is sent. This
// happens even when no port is open.
void Transactions::set_variable_int_xctrl(int number, int value, ControlRef source) {
    Variable* v = vars_.find(number);
    if (!v) return;
    const ControllerWrite write = write_of(number);
    v->value = value;
    display_.update_variable_controls(number, ControlRef{});
    if (source.bound()) ui_.set_value(source, value);
    if (!port_is_open()) return;
    v->from_controller = write_value(value, write);
    // Reads the setting back after readback_delay. A failed read leaves readback at 0, and only a
    // positive reading is shown, so a readback of 0 is never displayed.
    if (v->readback_control.bound()) {
        clock_.delay(link_.settings.readback_delay);
        int readback = 0;
        read_pump_setting(number, readback);
        if (readback > 0) ui_.set_value(v->readback_control, readback);
    }
    clock_.delay(0.001);
}

// Always returns 0, whatever happened to the write.
int Transactions::set_variable_int(int number, int value) {
    Variable* v = vars_.find(number);
    if (!v) return 0;
    const ControllerWrite write = write_of(number);
    v->value = value;
    display_.update_variable_controls(number, ControlRef{});
    if (port_is_open()) v->from_controller = write_value(value, write);
    return 0;
}

// Reads every defined integer variable that has a main control, with 0.1 s between reads. The
// progress popup is redrawn only when the percentage changes.
void Transactions::update_panel_variables() {
    if (!port_is_open()) return;
    msg_.show_progress_popup("Updating controls", 1);
    std::vector<int> list;
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *vars_.find(n);
        if (v.defined() && v.kind == kind_integer && v.main_control.bound()) list.push_back(n);
    }
    int shown = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        read_pump_variable(list[i]);
        clock_.delay(0.1);
        const int percent = return_percent(static_cast<int>(i) + 1, static_cast<int>(list.size()));
        if (percent != shown) {
            shown = percent;
            msg_.update_progress_popup("", percent);
        }
    }
    display_.update_variable_controls(kPumpEnable, ControlRef{});
    msg_.final_progress_popup("Updating controls", 1);
}

// One retry follows after the line is drained. If both tries fail, the line is drained again so
// the retry's late reply cannot be taken for the next request's, and read_failures goes up by one
// for the pair.
template <class Attempt>
bool Transactions::with_one_retry(Attempt attempt) {
    if (attempt()) return true;
    bring_line_in_step();
    if (attempt()) return true;
    // The retry's own reply may still be on its way.
    bring_line_in_step();
    ++read_failures;
    return false;
}

// Discards incoming bytes. A timeout ends the drain only once the longest reply time after the
// last request has passed; any other read error ends it at once.
void Transactions::bring_line_in_step() {
    // A line that never falls quiet (a chattering cable) is given up on after this many bytes.
    constexpr int kMostDiscarded = 4096;
    const double in_step_at = last_request_at_ + kLongestReply;
    for (int discarded = 0; port_is_open() && discarded < kMostDiscarded;) {
        const int byte = link_.com_rd_byte();
        if (byte >= 0) {
            ++discarded;
            continue;
        }
        if (byte != kSerialTimeout || clock_.timer() >= in_step_at) return;
    }
}

// Example: a whole reply 0x30, 0x0F, 0xA0, 0x30 gives 15 * 256 + 160 = 4000.
bool Transactions::read_number(int number, int& value) {
    return with_one_retry([&] {
        if (number == kFunctionAmplitudeType) clock_.delay(0.01);
        send_read_command(number);
        if (is_slow_reply(number)) clock_.delay(kSlowReplyWait);
        IntBuffer reply;
        const int n = link_.comread(4, reply);
        if (number == kControllerModel) clock_.delay(0.01);
        if (!whole_number_reply(reply, n)) return false;
        value = reply[1] * 256 + reply[2];
        return true;
    });
}

// `text` receives whatever came even when the reply is not whole. Only a reply ending in CR plus
// one byte counts as success.
bool Transactions::read_text(int number, std::string& text) {
    return with_one_retry([&] {
        send_read_command(number);
        IntBuffer reply;
        const int n = link_.comread(0, reply);
        text = copy_intbuf_charbuf(reply);
        return whole_text_reply(reply, n);
    });
}

// Returns 1 on a whole read and 0 otherwise. A failed read keeps the old value or text but marks
// it as not from the controller and drops the held value. A failed text read also empties
// last_var_string.
int Transactions::read_pump_variable(int number) {
    Variable* v = vars_.find(number);
    if (!v || !port_is_open()) return 0;
    if (v->kind != kind_text) {
        int value = 0;
        v->from_controller = read_number(number, value);
        if (v->from_controller) {
            v->value = value;
            held_[number] = {value, ""};
        } else {
            held_.erase(number);
        }
        return v->from_controller ? 1 : 0;
    }
    std::string text;
    v->from_controller = read_text(number, text);
    if (!v->from_controller) {
        held_.erase(number);
        last_var_string.clear();
        return 0;
    }
    held_[number] = {0, text};
    v->text = text;
    last_var_string = text;
    return 1;
}

// Returns the value read, -1 when the read fails, and 0 when no port is open. `value` is 0 in each
// case but success.
int Transactions::read_pump_setting(int number, int& value) {
    value = 0;
    if (!port_is_open()) return 0;
    int read = 0;
    if (!read_number(number, read)) {
        held_.erase(number);
        return -1;
    }
    held_[number] = {read, ""};
    value = read;
    return value;
}

void Transactions::show_version() {
    const std::string& text = vars_.find(kVersion)->text;
    for (ControlRef c : {ctrl(devPanel, dev::version), ctrl(toolPanel, tool::version),
                         ctrl(pcbtestPanel, pcbtest::version), ctrl(ptselectPanel, ptselect::version)})
        ui_.set_text(c, text);
}

// Succeeds only when the version was read whole and is at least 2 characters long. Without a port
// the version text is cleared. Either way, the four panels are refreshed.
int Transactions::read_pump_version() {
    int result = 0;
    if (port_is_open()) {
        const bool whole = read_pump_variable(kVersion) == 1;
        result = whole && vars_.find(kVersion)->text.size() >= 2 ? 1 : 0;
    } else {
        vars_.find(kVersion)->text.clear();
    }
    show_version();
    return result;
}

// The store is committed with value_went_out true, since it carries no value frame of its own. The
// 149 waits of 0.1 s that follow keep the interface responsive for about 15 s while the controller
// stores its settings.
void Transactions::save_to_novram() {
    if (port_is_open()) {
        msg_.show_progress_popup("Writing settings to controller NOVRAM...", 1);
        ControllerWrite store = write_of(kStoreSettings);
        store.kind = ControllerWrite::Kind::store;
        commit_write(store, true);
        for (int i = 1; i < 150; ++i) {
            msg_.update_progress_popup("", return_percent(i, 150));
            clock_.delay(0.1);
            ui_.process_events();
        }
        msg_.hide_progress_popup();
    }
    // The changed flag is cleared and access is limited even when no port was open.
    setttings_changed = 0;
    access_.limit_access();
}

// Returns kNoPort, kLinkLost, kReadIncomplete or kReadComplete. With `all` set, every bulk
// variable is read; otherwise only the six listed below are read.
int Transactions::read_pump_variables(int all) {
    if (!port_is_open()) return kNoPort;
    unread.clear();
    msg_.show_prog_warning = all;
    msg_.show_progress_popup("Reading controller settings...", 1);
    read_pump_version();

    std::vector<int> list;
    for (int n = 1; n < kVariableCount; ++n) {
        if (vars_.find(n)->read_in_bulk()) list.push_back(n);
    }
    // Five more steps are counted than the list holds, so the loop's progress stops short of the
    // end and the version, control, and variable 41 steps fill in the rest.
    const int total = static_cast<int>(list.size()) + 5;

    // False once the link is lost: the port went away, or the controller stopped answering.
    auto read_one = [&](int n) {
        // A variable that fails is noted in `unread`. Reading goes on only if the controller still
        // answers an ACK, so one bad reply does not end the bulk read.
        const bool whole = read_pump_variable(n) == 1;
        const Variable& v = *vars_.find(n);
        if (!whole)
            history_append(strformat("VAR %d NOT READ", n));
        else
            history_append(v.kind == kind_text ? "VAR " + std::to_string(n) + "=" + v.text
                                               : strformat("VAR %d=%d", n, v.value));
        clock_.delay(kBulkReadGap);
        if (link_.port_gone()) return false;
        if (whole) return true;
        unread.push_back(n);
        return controller_answers();
    };
    // The popup names only the last unread variable, the one where the controller fell silent.
    // When the port itself went away, no box is shown.
    auto give_up = [&] {
        msg_.show_prog_warning = 0;
        msg_.hide_progress_popup();
        // A controller that fell silent: say where, so nobody takes the rest for read.
        if (!link_.port_gone() && !unread.empty())
            ui_.message_box("COMMUNICATION LOST",
                            "The controller stopped answering while its settings were read, at\n" +
                                describe_settings({unread.back()}) + "No setting from there on was read.");
        return kLinkLost;
    };

    if (all) {
        int shown = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!read_one(list[i])) return give_up();
            int percent = return_percent(static_cast<int>(i) + 1, total);
            if (percent != shown) {
                shown = percent;
                msg_.update_progress_popup("", percent);
                ui_.process_events();
            }
        }
    } else {
        // Pairs of variable number and the progress percentage shown after it is read.
        const std::pair<int, int> few[] = {{20, 20}, {21, 40}, {27, 60}, {28, 80}, {29, 90}, {40, 95}};
        for (auto [n, percent] : few) {
            if (!read_one(n)) return give_up();
            msg_.update_progress_popup("", percent);
            ui_.process_events();
        }
    }

    // The version is read once more after the settings and before the controls are refreshed.
    clock_.delay(0.2);
    read_pump_version();
    msg_.update_progress_popup("", 96);
    display_.update_all_variable_controls();
    msg_.update_progress_popup("", 99);
    get_var41_value();
    msg_.update_progress_popup("", 100);
    clock_.delay(0.2);
    clock_.delay(0.2);
    msg_.show_prog_warning = 0;
    // A port that went away during the final steps still counts as a lost link.
    if (link_.port_gone()) return give_up();
    if (!unread.empty()) {
        msg_.hide_progress_popup();
        ui_.message_box("COMMUNICATION ERROR",
                        "These settings could not be read from the controller:\n" +
                            describe_settings(unread) +
                            "They keep the values shown before; nothing was decided or written from them.");
        return kReadIncomplete;
    }
    if (all)
        msg_.final_progress_popup("Reading controller settings...Complete", 1);
    else
        msg_.hide_progress_popup();
    return kReadComplete;
}

// Tries the ACK twice. Setting last_request_at_ to now makes the drain between tries wait the
// longest reply time from this ACK.
bool Transactions::controller_answers() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!port_is_open() || link_.port_gone()) return false;
        last_request_at_ = clock_.timer();
        if (link_.send_ack()) return true;
        bring_line_in_step();
    }
    return false;
}

// One line per number, as "number name". An unknown number gets an empty name.
std::string Transactions::describe_settings(const std::vector<int>& numbers) const {
    std::string text;
    for (int n : numbers) {
        const Variable* v = vars_.find(n);
        text += std::to_string(n) + " " + (v ? v->name : std::string()) + "\n";
    }
    return text;
}

// The ranges of variable 41's controls are set before it is read. The valid command range is 100
// to 4000.
void Transactions::get_var41_value() {
    Variable& v41 = *vars_.find(kDisplacementCommand);
    ui_.set_range(v41.main_control, v41.min_value, v41.max_value, 0);
    for (ControlRef c : v41.value_controls)
        if (c.bound()) ui_.set_range(c, v41.min_value, v41.max_value, 0);
    auto in_range = [](int value) { return value >= 100 && value <= 4000; };
    clock_.delay(0.1);
    bool whole = read_pump_variable(kDisplacementCommand) == 1;
    // A failed read or a value out of range is read a second time. The second reading replaces the
    // first in what follows.
    if (!whole || !in_range(v41.value)) {
        const bool first_whole = whole;
        clock_.delay(0.1);
        whole = read_pump_variable(kDisplacementCommand) == 1;
        // The default is written only when two readings agree that the command lies outside its
        // range, and the pump's direction that chooses it was read too.
        const Variable& over_center = *vars_.find(kOverCenter);
        // Example: if two whole readings both give 50 and over-center was read as 0, then 100 is
        // written. If over-center is 1, then 2050 is written.
        if (first_whole && whole && !in_range(v41.value) && over_center.from_controller) {
            const int read = v41.value;
            // The slider shows the out-of-range reading, not the default just written.
            send_command_value(kDisplacementCommand, over_center.value == 0 ? 100 : 2050);
            show_command_slider(read);
            return;
        }
    }
    // A first reading out of range followed by a whole second reading in range shows the second
    // reading.
    if (whole) show_command_slider(v41.value);
}

// With over-center 0, 100 to 4000 maps to 0 to 100; for example, 2050 gives 50. With 1, 100 to
// 4000 maps to -100 to 100 around 2050; for example, 100 gives -100. Any other value leaves the
// slider unchanged.
void Transactions::show_command_slider(int value) {
    const ControlRef slider = ctrl(devPanel, dev::command_slider);
    const int over_center = vars_.find(kOverCenter)->value;
    if (over_center == 0) {
        ui_.set_range(slider, 0, 100, 1);
        ui_.set_value(slider, (value - 100) / 39.0);
    } else if (over_center == 1) {
        ui_.set_range(slider, -100, 100, 1);
        ui_.set_value(slider, (value - 2050) / 19.5);
    }
}

// Names the writes made during its lifetime. Only the outermost WriteOperation sets the name, so
// nested ones keep it, and only the one that set the name clears it when it is destroyed.
WriteOperation::WriteOperation(Transactions& tx, const std::string& name) : tx_(tx) {
    if (!tx_.operation_.empty()) return;
    tx_.operation_ = name;
    named_ = true;
}

WriteOperation::~WriteOperation() {
    if (named_) tx_.operation_.clear();
}

}  // namespace zarn
