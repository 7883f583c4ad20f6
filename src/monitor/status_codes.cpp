/*
 * Reads the status code table from a text file and fills the status panel's code lists with it. On
 * every live pass it turns the controller's status words into one active flag per code.
 * update_system_status_list compares those flags with the `reported` array. Each change writes a
 * log entry and checks or unchecks the code's list item, and the count of active codes drives the
 * main window's status lines and lamp. The log is kept as lines in memory, shown whole on the
 * status panel, and can be erased or saved to a file.
 */
#include "monitor/status_codes.h"

#include "link/byte_text.h"
#include "runtime/atomic_file.h"
#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

namespace {
constexpr int kGreen = 0x00D900;
constexpr int kRed = 0xFF0000;
const char* kLogTitle = "ZARN/OLVE GUI Status Log";

// Empty lines and lines that start with '*' or a space carry no data and are skipped.
bool is_comment(const std::string& line) { return line.empty() || line[0] == '*' || line[0] == ' '; }
}  // namespace

int StatusCodes::init_status_code_read_file(const std::filesystem::path& path) {
    // Every slot is reset, not just those the file will fill, so decode can set active on all 64
    // without meeting stale names.
    for (int i = 0; i < kCodes; ++i) system_status[i] = StatusCode{i, 0, "", 0, 0};
    status_count = 0;
    read_problem.clear();
    LineReader reader(path);
    if (!reader.is_open()) {
        read_problem = "cannot open " + path.string();
        if (ask_to_quit_without_file &&
            ui_.yes_no("CANT OPEN FAULT FILE-TERMINATE?", "File name:\n" + path.string() + "\nQuit?"))
            flags_.program_running = 0;
        return 1;
    }
    int errors = 0;
    bool first = true;
    int n = 0;
    std::string line;
    int result;
    // A positive result is a line and zero the end of the file; a negative one is a read failure,
    // reported after the loop.
    while ((result = ini_read_line(reader, line)) > 0) {
        if (is_comment(line)) continue;
        // The first data line gives the number of 16-bit status words the controller sends.
        if (first) {
            first = false;
            if (scan(line, "%d", status_byte_numbytes) != 1) ++errors;
            continue;
        }
        // Lines past the 64th are counted as errors, but reading goes on so the error total covers
        // the whole file.
        if (n >= kCodes) {
            ++errors;
            continue;
        }
        StatusCode& c = system_status[n];
        int code = 0, inverted = 0, logged = 0;
        std::string name;
        // A code line holds four comma-separated fields: code, name, inverted, logged.
        if (scan(line, "%d,%s[t44],%d,%d", code, name, inverted, logged) == 4) {
            c.code = code;
            c.name = name;
            c.inverted = inverted;
            // A code named "Not used" is never logged, whatever its line says.
            c.logged = name == "Not used" ? 0 : logged;
        } else {
            ++errors;
        }
        // A bad line still takes its slot and counts, so the codes after it keep their positions
        // in the table and in the bit order.
        status_count = ++n;
    }
    // Only one problem is reported, in this order: a failed read, then bad lines, then an empty
    // table.
    if (result < 0) {
        ++errors;
        read_problem = "error reading " + path.string();
    } else if (errors > 0) {
        read_problem =
            strformat("%d bad %s in %s", errors, errors == 1 ? "line" : "lines", path.string().c_str());
    } else if (status_count == 0) {
        read_problem = "no status code in " + path.string();
    }
    return errors;
}

void StatusCodes::init_system_status() {
    std::vector<std::pair<int, std::string>> items;
    // The list item's value is the slot index, which is also the code's bit position, not the code
    // field read from the file.
    for (int i = 0; i < status_count; ++i) items.emplace_back(i, system_status[i].name);
    ui_.set_items(ctrl(statusPanel, status::code_list), items);
    ui_.set_items(ctrl(statusPanel, status::simulation_list), items);
}

void StatusCodes::decode(std::span<const int> block, int status_byte_index) {
    ui_.set_text(ctrl(devPanel, dev::status_text), "");
    ui_.set_text(ctrl(toolPanel, tool::status_text), "");
    // While simulating, a checked item stands for a set bit. An unchecked one stands for a clear
    // bit, so an inverted code is active when it is not checked. The status text stays empty.
    if (testing_status_codes >= 1) {
        for (int i = 0; i < status_count; ++i) {
            StatusCode& c = system_status[i];
            c.active = simulated[i] ? (c.inverted == 0 ? 1 : 0) : c.inverted;
        }
        return;
    }
    std::string text;
    status_words.clear();
    // At most status_byte_numbytes words are read, and never more than four, since 64 codes fill
    // four words.
    for (int m = 0; m < status_byte_numbytes && m * 16 < kCodes; ++m) {
        // Further words follow the first one; each carries the next sixteen codes.
        const size_t at = 2 * static_cast<size_t>(status_byte_index + m);
        // A block too short for a word ends decoding there; codes of the missing words keep their
        // earlier active value.
        if (at + 1 >= block.size()) break;
        const int hi = block[at], lo = block[at + 1];
        // The high byte comes first. For example hi 1, lo 2 gives 258, and bit j of word m sets
        // the code in slot m*16+j.
        const int word = hi * 256 + lo;
        status_words.push_back(word);
        for (int j = 0; j < 16; ++j) {
            StatusCode& c = system_status[m * 16 + j];
            // For an inverted code a clear bit means active.
            c.active = ((word >> j) & 1) ^ (c.inverted ? 1 : 0);
        }
        text +=
            strformat("Byte %d: Dec=%d Hex=%s Bits=%s%s\n", m, word, (dectohex2(hi) + dectohex2(lo)).c_str(),
                      dec_to_bin_string(hi).c_str(), dec_to_bin_string(lo).c_str());
    }
    ui_.set_text(ctrl(devPanel, dev::status_text), text);
    ui_.set_text(ctrl(toolPanel, tool::status_text), text);
}

void StatusCodes::atod_data_process_status_codes(int connection_status, int comport) {
    // This shows the count of the previous pass; update_system_status_list overwrites it, except
    // while not connected.
    ui_.set_value(ctrl(statusPanel, status::active_count), active_count);
    update_system_status_list(connection_status, comport);
}

void StatusCodes::update_system_status_list(int connection_status, int comport) {
    // Reporting and counting happen only while connection_status is 1.
    if (connection_status != 1) return;
    int count = 0;
    for (int n = 0; n < status_count; ++n) {
        const StatusCode& c = system_status[n];
        // Codes that are not logged are neither reported nor counted.
        if (c.logged != 1) continue;
        // `reported` holds what was last put in the log, so each activation and each deactivation
        // makes exactly one entry.
        if (c.active && !reported[n]) {
            reported[n] = 1;
            update_status_log(n, true);
            ui_.set_checked(ctrl(statusPanel, status::code_list), n, true);
        } else if (!c.active && reported[n]) {
            reported[n] = 0;
            update_status_log(n, false);
            ui_.set_checked(ctrl(statusPanel, status::code_list), n, false);
        }
        if (c.active) ++count;
    }
    const bool pump_connected_shown = lines_.line(1).find("Pump connected") != std::string::npos;
    if (count == 0 && pump_connected_shown) {
        lines_.set_line(1, strformat("Pump connected on COM %d", comport));
        lines_.set_line(2, "Controller status:OK");
        lines_.set_line(3, "");
    }
    // The warning text and lamp change only when the count changes. For example, going from 2 to 3
    // active codes rewrites the warning with 3.
    if (count != active_count) {
        if (count == 0) {
            lines_.set_line(2, "Controller status:OK");
            lines_.set_lamp_color(kGreen);
        } else {
            lines_.set_line(2, count == 1 ? "WARNING! 1 ERROR REPORTED!"
                                          : strformat("WARNING! %d ERRORS REPORTED!", count));
            lines_.set_lamp_color(kRed);
        }
        lines_.set_line(3, "");
        lines_.set_lamp_on(true);
    }
    ui_.set_value(ctrl(statusPanel, status::active_count), count);
    active_count = count;
    if (count > 0 && comport > 0) lines_.set_line(3, "*-*-*-*CHECK SYSTEM STATUS*-*-*-*");
    ui_.set_visible(ctrl(mainPanel, mainp::status_line2), true);
}

void StatusCodes::update_status_log(int code, bool activated) {
    // The bound is the table size, not status_count.
    if (code < 0 || code >= kCodes) return;
    status_log.push_back("----------");
    // One entry is a separator line followed by a line with the code and its name, then ACTIVATED
    // or DE-ACTIVATED with the time and date. The whole log is shown again after each entry.
    status_log.push_back(strformat("Controller status code %d:%s", code, system_status[code].name.c_str()) +
                         (activated ? "\nACTIVATED" : "\nDE-ACTIVATED") + " at " + clock_.get_time_now() +
                         " " + clock_.get_date_now());
    std::string text;
    for (const std::string& l : status_log) text += l + "\n";
    ui_.set_text(ctrl(statusPanel, status::log_text), text);
}

void StatusCodes::erase_status_log(int access_level) {
    if (flags_.trap_input) return;
    // Erasing needs access level 2 or above.
    if (access_level < 2) {
        ui_.message_box(kLogTitle, "Access does not allow eraseing log");
        return;
    }
    if (!ui_.yes_no(kLogTitle, "Erase all entries in status log?")) return;
    status_log.clear();
    ui_.set_text(ctrl(statusPanel, status::log_text), "");
}

void StatusCodes::save_status_log() {
    if (flags_.trap_input) return;
    if (status_log.empty()) {
        ui_.message_box("OLVE CAN GUI Status Log", "No text to save");
        return;
    }
    std::optional<std::filesystem::path> chosen = ui_.select_file(
        FileChoice{status_log_filename.parent_path(), "*.*", "Select Or Enter Status Log File Name", true});
    if (!chosen) return;
    std::error_code ec;
    // A failed existence check counts as no file, so no overwrite question is asked.
    if (std::filesystem::exists(*chosen, ec) &&
        !ui_.yes_no("Status Log File",
                    "Selected file already exists:\n" + chosen->string() + "\n\nOverwrite?"))
        return;
    // The path is kept even when the write fails, so the next file dialog opens in its folder.
    status_log_filename = *chosen;
    std::string bytes;
    for (const std::string& line : status_log) bytes += line + "\n";
    std::string error;
    // The text in `error` is not shown; the message names only the file.
    if (!write_file_atomically(*chosen, bytes, &error)) {
        ui_.message_box(kLogTitle, "Error saving status log file:\n" + chosen->string());
        return;
    }
    msg_.show_timed_message("Status Log saved to \n" + chosen->string(), 2);
}

void StatusCodes::reset_system_status() {
    // `reported` is left as it is. A code reported active therefore gets a de-activation entry on
    // the next connected pass, unless it is active again by then.
    for (StatusCode& c : system_status) c.active = 0;
    active_count = 0;
}

}  // namespace zarn
