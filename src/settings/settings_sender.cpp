// Sending a settings file to the controller, with the values that must go
// last held back and sent in a fixed order once the file is through.
#include <algorithm>
#include <system_error>

#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "settings/pump_settings.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// Both bounds are inclusive, so 12 and 17 both fall in {12,17}.
bool in_ranges(int n, std::initializer_list<std::pair<int, int>> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [n](auto r) { return n >= r.first && n <= r.second; });
}

// Identification and calibration values a file never overwrites in passing.
bool never_sent_in_loop(int n) {
    // Used only when no default-file, user-default or hex-restore mode is set, and with the
    // serial-number exception checked first.
    return in_ranges(n, {{1, 2},
                         {6, 6},
                         {12, 17},
                         {25, 25},
                         {51, 56},
                         {61, 61},
                         {132, 133},
                         {136, 137},
                         {155, 158},
                         {191, 191},
                         {194, 197},
                         {242, 245},
                         {280, 280}});
}

// Used after a hex download. It is the same list as never_sent_in_loop less 1, 2, 6, 242 and 243,
// so those go out in the loop in that mode.
bool held_after_download(int n) {
    return in_ranges(n, {{12, 17},
                         {25, 25},
                         {51, 56},
                         {61, 61},
                         {132, 133},
                         {136, 137},
                         {155, 158},
                         {191, 191},
                         {194, 197},
                         {244, 245},
                         {280, 280}});
}

// Always remembered by the loop and sent last, in this order, by send_held_back.
constexpr int kMasks[] = {281, 282, 283, 284, 286};

bool is_mask(int n) { return std::find(std::begin(kMasks), std::end(kMasks), n) != std::end(kMasks); }

// Yields 0 when the text does not scan.
int as_int(const std::string& text) {
    int n = 0;
    scan(text, "%d", n);
    return n;
}

}  // namespace

// Returns 1 when a write was issued, and 0 for an unknown number or a kind that cannot be set from
// text. Integer and scaled values are sent as parsed counts.
int PumpSettings::set_variable_from_text(int number, const std::string& value) {
    Variable* v = s_.vars.find(number);
    if (!v) return 0;
    if (v->kind == kind_integer || v->kind == kind_scaled) {
        s_.tx.set_variable_int(number, as_int(value));
        return 1;
    }
    if (v->kind == kind_text) {
        s_.tx.set_variable_string(number, value);
        return 1;
    }
    return 0;
}

// Checks are made in order: unsupported kinds, then the user-default restriction, then the
// calibration pair (all or nothing), then the loop rules.
bool PumpSettings::sent_from_file(int number, bool calibration_pair) const {
    const Variable* v = s_.vars.find(number);
    if (!v || !(v->kind == kind_integer || v->kind == kind_scaled || v->kind == kind_text)) return false;
    if (user_default_file == 1 && !v->user_setting) return false;
    if (number == kMinDisplacementCounts || number == kMaxDisplacementCounts) return calibration_pair;
    if (!held_out_of_loop(number)) return true;
    // The trims go after the file, whatever else holds them out of the loop.
    return sending_default_file == 0 && (number == kFeedbackOffsetTrim || number == kFeedbackGainTrim);
}

bool PumpSettings::held_out_of_loop(int number) const {
    // The first mode set decides. With sending_default_file 1, only the calibration pair is held.
    // Otherwise the user-default, hex-restore, serial-number and fixed-list rules apply in turn.
    if (sending_default_file == 1)
        return number == kMinDisplacementCounts || number == kMaxDisplacementCounts;
    if (user_default_file == 1) return !s_.vars.find(number)->user_setting;
    if (pt_restore_hexfilesent == 1) return held_after_download(number);
    if (number == kPumpSerialNumber && load_file_to_pump == 1) return false;
    return never_sent_in_loop(number);
}

// Numbers missing from the held list are skipped. When a number appears twice, its first value is
// the one sent.
void PumpSettings::send_held_back(const std::vector<std::pair<int, std::string>>& held,
                                  const std::string& title) {
    auto value_of = [&](int n) -> const std::string* {
        for (const auto& [number, value] : held)
            if (number == n) return &value;
        return nullptr;
    };
    auto send = [&](int n, double wait) {
        const std::string* value = value_of(n);
        if (!value) return;
        s_.msg.update_progress_popup(title + "\n" + strformat("%d = %s", n, value->c_str()), 100);
        set_variable_from_text(n, *value);
        s_.clock.delay(wait);
    };
    auto calibrate = [&] {
        const std::string *v53 = value_of(kMinDisplacementCounts), *v54 = value_of(kMaxDisplacementCounts);
        // Calibration needs both halves, which is why load_pump_parameters fills in an unchosen
        // half from the controller.
        if (!v53 || !v54) return;
        s_.msg.update_progress_popup(title + "\n" + strformat("53 = %d, 54 = %d", as_int(*v53), as_int(*v54)),
                                     100);
        s_.calibration.set_cmd_53_54(as_int(*v53), as_int(*v54), 0);
        s_.clock.delay(0.5);
    };
    // The default file sends a fixed torque command before calibrating. Otherwise the trims go
    // first, then calibration, bias, mode and source.
    if (sending_default_file == 1) {
        s_.msg.update_progress_popup(title + "\n231 = 2000", 100);
        s_.tx.set_variable_int(kTorqueCommand, 2000);
        s_.clock.delay(0.5);
        calibrate();
    } else {
        send(kFeedbackOffsetTrim, 0.5);
        send(kFeedbackGainTrim, 0.5);
        calibrate();
        send(kVbiasDisplacement, 0.0);
        send(kControlMode, 0.5);
        send(kCommandSource, 0.5);
    }
    for (int n : kMasks) send(n, 0.5);
}

// Returns 0 without sending anything when the file does not exist. It returns -1 for an open
// error, two missed acknowledgements or a failed read-back. Otherwise it returns the number of
// entries outside the variable table.
int PumpSettings::load_pump_parameters(const std::filesystem::path& path, const std::string& title,
                                       bool read_back, const std::vector<int>* only) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return 0;
    std::vector<std::string> lines;
    {
        LineReader reader(path);
        if (!reader.is_open()) {
            s_.msg.final_progress_popup("ERROR OPENING FILE\n" + path.string(), 2);
            return -1;
        }
        std::string line;
        while (ini_read_line(reader, line) > 0) lines.push_back(line);
    }
    const WriteOperation operation(s_.tx, "Settings file sent: " + path.filename().string());
    s_.msg.show_progress_popup(title, 1);
    int errors = 0;
    std::vector<std::pair<int, std::string>> held;
    // The half of the calibration pair not chosen keeps the controller's value.
    std::vector<std::pair<int, std::string>> pair_kept;
    auto chosen = [only](int n) { return !only || std::find(only->begin(), only->end(), n) != only->end(); };
    std::string not_sent;
    const int total = static_cast<int>(lines.size());
    for (int i = 0; i < total; ++i) {
        const std::string& line = lines[i];
        // Only the second line, when it starts with ':', is taken as the file's description.
        if (i == 1 && !line.empty() && line[0] == ':') {
            pump_settings_filedesc = line.substr(1);
            continue;
        }
        if (line.empty() || line[0] == ':') continue;
        SettingsEntry entry;
        if (!parse_settings_entry(line, entry)) continue;
        if (entry.number < 1 || entry.number >= kVariableCount) {
            ++errors;
            continue;
        }
        const int n = entry.number;
        const Variable& v = *s_.vars.find(n);
        // Unchosen entries are skipped. An unchosen calibration half records the controller's
        // current value instead.
        if (!chosen(n)) {
            if (n == kMinDisplacementCounts || n == kMaxDisplacementCounts)
                pair_kept.emplace_back(n, std::to_string(v.value));
            continue;
        }
        bool remember = sending_default_file == 1
                            ? n == kMinDisplacementCounts || n == kMaxDisplacementCounts || is_mask(n)
                            : n == kControlMode || n == kCommandSource || n == kVbiasDisplacement ||
                                  (n >= kFeedbackOffsetTrim && n <= kMaxDisplacementCounts) || is_mask(n);
        // User defaults touch the user's own settings only, at the end as in the loop.
        if (user_default_file == 1 && !v.user_setting) remember = false;
        if (remember) held.emplace_back(n, entry.value);
        // Held-out entries are not written now. At access level 5, each one is listed in the
        // progress popup.
        if (held_out_of_loop(n)) {
            if (s_.access.access_level == 5) not_sent += "\nNot sending var " + std::to_string(n);
        } else {
            // Numbers from 300 up get an extra pause before their write.
            if (n >= 300) s_.clock.delay(0.01);
            set_variable_from_text(n, entry.value);
            s_.clock.delay(0.05);
        }
        const std::string shown = v.kind == kind_text ? strformat("%d = %s", n, entry.value.c_str())
                                                      : strformat("%d = %d", n, as_int(entry.value));
        s_.msg.update_progress_popup(title + "\n" + shown + not_sent, return_percent(i + 1, total));
        s_.clock.delay(0.01);
        s_.ui.process_events();
    }
    // Kept values are added only when at least one half was chosen. For example, choosing only the
    // minimum sends it with the controller's current maximum.
    const bool pair_chosen = std::any_of(held.begin(), held.end(), [](const auto& h) {
        return h.first == kMinDisplacementCounts || h.first == kMaxDisplacementCounts;
    });
    if (pair_chosen) held.insert(held.end(), pair_kept.begin(), pair_kept.end());
    send_held_back(held, title);

    s_.msg.update_progress_popup(title + "...Complete", 100);
    // One retry after a one-second wait. A second failure marks the pump not connected and returns
    // -1.
    if (!s_.link.send_ack()) {
        s_.clock.delay(1.0);
        if (!s_.link.send_ack()) {
            s_.connection.connection_status = not_connected;
            s_.msg.hide_progress_popup();
            s_.msg.show_timed_message("LOST CONNECTION TO PUMP DURING DOWNLOAD", 2);
            s_.connection.update_com_indicators();
            return -1;
        }
    }
    s_.msg.hide_progress_popup();
    // The read-back refreshes the values that the callers compare against the file.
    if (read_back && s_.tx.read_pump_variables(1) != Transactions::kReadComplete) return -1;
    return errors;
}

}  // namespace zarn
