#include "link/transactions.h"

#include <vector>

#include "runtime/text_format.h"
#include "ui/panels.h"
#include "ui/text_utils.h"

namespace zarn {

namespace {
constexpr double kAfterAddressFrame = 0.01;
constexpr double kAfterValueFrame = 0.02;
constexpr double kBulkReadGap = 0.02;
constexpr int kVersionVariable = 2;
constexpr int kStoreVariable = 70;

bool is_slow_reply(int number) { return number >= 311 && number <= 314; }
}  // namespace

Transactions::Transactions(SerialLink& link, VariableTable& variables, UserInterface& ui, Clock& clock,
                           Messages& messages)
    : link_(link), vars_(variables), ui_(ui), clock_(clock), msg_(messages) {}

void Transactions::history_top(const std::string& line) {
    ui_.insert_line_top(ctrl(varlistPanel, varlist::history), line);
}

void Transactions::history_append(const std::string& line) {
    ui_.append_line(ctrl(varlistPanel, varlist::history), line);
}

void Transactions::send_read_command(int number) {
    if (!port_is_open()) return;
    link_.comwritebuf(read_frame(number));
    clock_.delay(kAfterAddressFrame);
}

void Transactions::send_write_command(int number) {
    if (!port_is_open()) return;
    link_.comwritebuf(write_frame(number));
    clock_.delay(kAfterAddressFrame);
    history_top(strformat("%s SENT WRITE CMD:%d\n", clock_.get_time_now().c_str(), number));
}

void Transactions::send_command_value(int number, int value) {
    if (port_is_open()) {
        link_.comwritebuf(value_frame(value));
        clock_.delay(kAfterValueFrame);
    }
    send_write_command(number);
    if (Variable* v = vars_.find(number)) v->value = value;
}

void Transactions::send_command_data(int number, int value) {
    if (!port_is_open()) return;
    link_.comwritebuf(value_frame(value));
    clock_.delay(kAfterValueFrame);
    link_.comwritebuf(write_frame(number));
    clock_.delay(kAfterAddressFrame);
}

void Transactions::send_data_string(const std::string& text) {
    if (text.empty()) return;
    const ControlRef status = ctrl(varlistPanel, varlist::status_text);
    ui_.set_text(status, "SENDING STRING TO DSP...");
    if (send_text_show_progress) msg_.show_progress_popup("SENDING STRING TO DSP...", 1);
    const int length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i) {
        link_.comwritebuf(text_char_frame(static_cast<unsigned char>(text[i])));
        clock_.delay(link_.settings.char_delay);
        if (send_text_show_progress) msg_.update_progress_popup("", return_percent(i + 1, length));
    }
    if (send_text_show_progress) msg_.hide_progress_popup();
    ui_.set_text(status, "");
}

void Transactions::set_variable_string(int number, const std::string& text) {
    Variable* v = vars_.find(number);
    if (!v) return;
    v->text = text;
    if (!port_is_open()) return;
    send_data_string(text);
    send_write_command(number);
    history_top(strformat("%s CMD:%d\nSENT:%s\n", clock_.get_time_now().c_str(), number, text.c_str()));
}

void Transactions::set_variable_int_xctrl(int number, int value, ControlRef source) {
    Variable* v = vars_.find(number);
    if (!v) return;
    v->value = value;
    if (update_variable_controls) update_variable_controls(number, ControlRef{});
    if (source.bound()) ui_.set_value(source, value);
    if (!port_is_open()) return;
    send_command_data(number, value);
    if (v->readback_control.bound()) {
        clock_.delay(link_.settings.readback_delay);
        int readback = 0;
        read_pump_setting(number, readback);
        if (readback > 0) ui_.set_value(v->readback_control, readback);
    }
    clock_.delay(0.001);
}

int Transactions::set_variable_int(int number, int value) {
    Variable* v = vars_.find(number);
    if (!v) return 0;
    v->value = value;
    if (update_variable_controls) update_variable_controls(number, ControlRef{});
    if (port_is_open()) send_command_data(number, value);
    return 0;
}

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
    if (update_variable_controls) update_variable_controls(84, ControlRef{});
    msg_.final_progress_popup("Updating controls", 1);
}

int Transactions::read_pump_variable(int number) {
    Variable* v = vars_.find(number);
    if (!v) return 0;
    send_read_command(number);
    IntBuffer reply;
    if (v->kind != kind_text) {
        int n = link_.comread(4, reply);
        if (number == 33) clock_.delay(0.01);
        v->value = n == 4 ? reply[1] * 256 + reply[2] : 0;
        return n;
    }
    v->text.clear();
    int n = link_.comread(0, reply);
    std::string text = copy_intbuf_charbuf(reply);
    if (!text.empty()) v->text = text;
    last_var_string = text;
    return n;
}

int Transactions::read_pump_setting(int number, int& value) {
    if (number == 124) clock_.delay(0.01);
    value = 0;
    if (!port_is_open()) return 0;
    send_read_command(number);
    if (is_slow_reply(number)) clock_.delay(1.0);
    IntBuffer reply;
    int n = link_.comread(4, reply);
    if (n == 0) return -1;
    // A short reply counts its missing bytes as 0.
    const int hi = n > 1 ? reply[1] : 0;
    const int lo = n > 2 ? reply[2] : 0;
    value = hi * 256 + lo;
    return value;
}

void Transactions::show_version() {
    const std::string& text = vars_.find(kVersionVariable)->text;
    for (ControlRef c : {ctrl(devPanel, dev::version), ctrl(toolPanel, tool::version),
                         ctrl(pcbtestPanel, pcbtest::version), ctrl(ptselectPanel, ptselect::version)})
        ui_.set_text(c, text);
}

int Transactions::read_pump_version() {
    int result = 0;
    if (port_is_open()) {
        read_pump_variable(kVersionVariable);
        result = vars_.find(kVersionVariable)->text.size() >= 2 ? 1 : 0;
    } else {
        vars_.find(kVersionVariable)->text.clear();
    }
    show_version();
    return result;
}

void Transactions::save_to_novram() {
    if (port_is_open()) {
        msg_.show_progress_popup("Writing settings to controller NOVRAM...", 1);
        send_write_command(kStoreVariable);
        for (int i = 1; i < 150; ++i) {
            msg_.update_progress_popup("", return_percent(i, 150));
            clock_.delay(0.1);
            ui_.process_events();
        }
        msg_.hide_progress_popup();
    }
    setttings_changed = 0;
    if (apply_access_rules) apply_access_rules();
}

int Transactions::read_pump_variables(int all) {
    if (!port_is_open()) return 0;
    msg_.show_prog_warning = all;
    msg_.show_progress_popup("Reading controller settings...", 1);
    read_pump_version();

    std::vector<int> list;
    for (int n = 1; n < kVariableCount; ++n) {
        if (vars_.find(n)->read_in_bulk()) list.push_back(n);
    }
    const int total = static_cast<int>(list.size()) + 5;

    auto read_one = [&](int n) {
        read_pump_variable(n);
        const Variable& v = *vars_.find(n);
        history_append(v.kind == kind_text ? "VAR " + std::to_string(n) + "=" + v.text
                                           : strformat("VAR %d=%d", n, v.value));
        clock_.delay(kBulkReadGap);
    };
    auto lost = [&] {
        if (!link_.port_gone()) return false;
        msg_.show_prog_warning = 0;
        msg_.hide_progress_popup();
        return true;
    };

    if (all) {
        int shown = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            read_one(list[i]);
            if (lost()) return -1;
            int percent = return_percent(static_cast<int>(i) + 1, total);
            if (percent != shown) {
                shown = percent;
                msg_.update_progress_popup("", percent);
                ui_.process_events();
            }
        }
    } else {
        const std::pair<int, int> few[] = {{20, 20}, {21, 40}, {27, 60}, {28, 80}, {29, 90}, {40, 95}};
        for (auto [n, percent] : few) {
            read_one(n);
            if (lost()) return -1;
            msg_.update_progress_popup("", percent);
            ui_.process_events();
        }
    }

    clock_.delay(0.2);
    read_pump_version();
    msg_.update_progress_popup("", 96);
    if (after_settings_read) after_settings_read();
    msg_.update_progress_popup("", 99);
    get_var41_value();
    msg_.update_progress_popup("", 100);
    clock_.delay(0.2);
    clock_.delay(0.2);
    msg_.show_prog_warning = 0;
    if (lost()) return -1;
    if (all)
        msg_.final_progress_popup("Reading controller settings...Complete", 1);
    else
        msg_.hide_progress_popup();
    return 1;
}

void Transactions::get_var41_value() {
    Variable& v41 = *vars_.find(41);
    ui_.set_range(v41.main_control, v41.min_value, v41.max_value, 0);
    for (ControlRef c : v41.value_controls)
        if (c.bound()) ui_.set_range(c, v41.min_value, v41.max_value, 0);
    clock_.delay(0.1);
    read_pump_variable(41);
    int value = v41.value;
    if (value < 100 || value > 4000) {
        clock_.delay(0.1);
        read_pump_variable(41);
        value = v41.value;
        if (value < 100 || value > 4000) send_command_value(41, vars_.find(27)->value == 0 ? 100 : 2050);
    }
    const ControlRef slider = ctrl(devPanel, dev::command_slider);
    const int over_center = vars_.find(27)->value;
    if (over_center == 0) {
        ui_.set_range(slider, 0, 100, 1);
        ui_.set_value(slider, (value - 100) / 39.0);
    } else if (over_center == 1) {
        ui_.set_range(slider, -100, 100, 1);
        ui_.set_value(slider, (value - 2050) / 19.5);
    }
}

}  // namespace zarn
