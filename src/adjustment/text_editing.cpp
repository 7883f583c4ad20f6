#include <algorithm>
#include <optional>

#include "adjustment/setting_adjustment.h"
#include "runtime/text_format.h"
#include "ui/panels.h"
#include "variables/variable_numbers.h"

// The controller's texts: the list of the information page, and the edits
// from its buttons, its list and the engineer panel.
namespace zarn {

namespace {

// A text record holds 128 bytes with its terminator.
constexpr int kTextCapacity = 127;

ControlRef text_list() { return ctrl(infoPanel, info::text_list); }

int length_limit(const Variable& v) { return std::clamp(v.max_value, 0, kTextCapacity); }

// A text the controller and the settings files can hold: printable characters
// only (a line end would cut the reply short), no more than the limit.
std::string printable(const std::string& text, int limit) {
    std::string kept;
    for (char c : text) {
        if (static_cast<int>(kept.size()) >= limit) break;
        if (c >= 32 && c <= 126) kept.push_back(c);
    }
    return kept;
}

struct TextEdit {
    int number = 0;
    std::string title;
    std::string prompt;
};

}  // namespace

bool SettingAdjustment::listed_on_info_page(const Variable& v) {
    // The production and board-test records are kept off the information page.
    return v.defined() && v.kind == kind_text && (v.number < kFirstRecordText || v.number > kLastRecordText);
}

void SettingAdjustment::update_text_list() {
    std::vector<std::pair<int, std::string>> items;
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        if (listed_on_info_page(v)) items.emplace_back(n, v.name + "\t" + printable(v.text, kTextCapacity));
    }
    s_.ui.set_items(text_list(), items);
    mark_editable_texts();
}

void SettingAdjustment::mark_editable_texts() {
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        if (listed_on_info_page(v)) s_.ui.set_checked(text_list(), n, s_.access.text_editable(v));
    }
}

void SettingAdjustment::usertext_change(ControlRef button) {
    if (s_.flags.trap_input || !port_open()) return;
    TextEdit edit;
    if (button == ctrl(infoPanel, info::born_date_button)) {
        edit = {kBornDate, "EDIT BORN DATE", "User Born Date Text:"};
    } else if (button == ctrl(infoPanel, info::name_button)) {
        edit = {kControllerName, "EDIT CONTROLLER NAME", "Controller Name Text:"};
    } else if (button.panel == devPanel) {
        // The engineer panel's edit button: the text chosen in its list.
        edit.number = s_.engineer.dev_number();
        if (const Variable* v = s_.vars.find(edit.number)) {
            edit.title = "EDIT " + v->name;
            edit.prompt = strformat("Var:%d  Var Name:%s\nText:", edit.number, v->name.c_str());
        }
    }
    const Variable* v = s_.vars.find(edit.number);
    if (!v || !v->defined() || v->kind != kind_text) return;

    const int limit = length_limit(*v);
    const std::optional<std::string> typed =
        s_.ui.enter_text(edit.title, edit.prompt + v->text + "\nEnter new value below.", v->text, limit);
    if (!typed) return;
    const std::string text = printable(*typed, limit);
    if (text.empty()) {
        // Nothing typed over nothing stored: there is nothing to change.
        if (v->text.empty()) return;
        if (!s_.ui.yes_no("DELETE TEXT", "Do you want to delete the text in the controller?")) return;
    }
    send_text(edit.number, text, true);
}

void SettingAdjustment::infotext_change(int number) {
    if (s_.flags.trap_input) return;
    const Variable* v = s_.vars.find(number);
    if (!v || !listed_on_info_page(*v)) {
        s_.ui.message_box("ZARN/OLVE GUI", "Error reading variable index");
        return;
    }
    if (!s_.access.text_editable(*v)) return;
    const int limit = length_limit(*v);
    const std::optional<std::string> typed =
        s_.ui.enter_text("ENTER TEXT", v->name + "\n\nOld text:" + v->text, v->text, limit);
    if (!typed) return;
    send_text(number, printable(*typed, limit), s_.connection.connection_status == connected);
}

// The controller cannot take an empty text: a single space stands for none.
void SettingAdjustment::send_text(int number, const std::string& text, bool show_progress) {
    if (show_progress) s_.msg.show_progress_popup("Sending data to pump...", 0);
    s_.tx.set_variable_string(number, text.empty() ? " " : text);
    s_.tx.setttings_changed = 1;
    update_text_list();
    s_.display.update_variable_controls(number);
    s_.access.limit_access();
    if (show_progress) s_.msg.hide_progress_popup();
}

}  // namespace zarn
