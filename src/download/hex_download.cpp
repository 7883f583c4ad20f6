// Choosing and checking the hex file, and the download panel's idle state.
#include "download/hex_download.h"

#include "runtime/atomic_file.h"
#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "ui/panels.h"
#include "variables/variable_numbers.h"

namespace zarn {

void HexDownload::show(int control, const std::string& text) {
    s_.ui.set_text(ctrl(downloadPanel, control), text);
}

// Returns 1 only when the first three characters are ":02". A file with fewer than three
// characters gives 0, and so does one that cannot be opened, after an error box naming it.
int HexDownload::is_hex_file(const std::filesystem::path& path) {
    LineReader reader(path);
    if (!reader.is_open()) {
        s_.ui.message_box("SYSTEM ERROR-CANNOT OPEN FILE", path.string());
        return 0;
    }
    char first[3];
    int count = 0;
    for (; count < 3; ++count) {
        const int c = reader.get();
        if (c < 0) break;
        first[count] = static_cast<char>(c);
    }
    return count == 3 && first[0] == ':' && first[1] == '0' && first[2] == '2' ? 1 : 0;
}

// Returns 1 for a hex file that was read into the panel, 2 for a file that opens but does not
// start with ":02", and 0 for one that cannot be opened. The lines, the report and the panel
// fields are cleared first, so a rejected file leaves nothing of the one before it.
int HexDownload::open_view_hex_file(const std::filesystem::path& path) {
    show(download::file_name, "");
    s_.ui.set_value(ctrl(downloadPanel, download::line_count), 0);
    hex_lines.clear();
    hex_report = IntelHexReport{};
    const int hex = is_hex_file(path);
    show(download::file_name, path.string());
    if (!hex) {
        LineReader probe(path);
        return probe.is_open() ? 2 : 0;
    }
    LineReader reader(path);
    if (!reader.is_open()) {
        s_.ui.message_box("SYSTEM ERROR-CANNOT OPEN FILE", path.string());
        return 0;
    }
    std::string line;
    std::string listing;
    // Reading continues while ini_read_line returns a positive value. Blank lines are dropped
    // here, so hex_lines and its indexes count only the records that are sent later.
    while (ini_read_line(reader, line) > 0) {
        if (line.empty()) continue;
        hex_lines.push_back(line);
        listing += line + "\n";
    }
    show(download::line_list, listing);
    hex_report = check_intel_hex(hex_lines);
    std::string report = hex_report.summary();
    // For a valid file the loop starts at the end and adds nothing. Otherwise each problem after
    // the first is added under the summary; the first one is named again in select_hexfile's box.
    for (size_t i = hex_report.valid ? hex_report.problems.size() : 1; i < hex_report.problems.size(); ++i)
        report += "\n" + hex_report.problems[i];
    show(download::file_report, report);
    return 1;
}

// The file is shown first so the person sees it even when the download is refused. The checks then
// run in order: an open port (or devmode), a hex file (type 1), and at least one record. Only when
// all pass are BEGIN and the engineer starts enabled and 1 returned.
int HexDownload::select_hexfile(const std::filesystem::path& path) {
    hexfiletype = open_view_hex_file(path);
    if (s_.link.comport == 0 && !s_.flags.devmode) {
        s_.ui.message_box("CANT DOWNLOAD", "Comport not open");
        return 0;
    }
    if (hexfiletype != 1) {
        s_.msg.show_timed_message("Error-Invalid hex file", 2);
        return 0;
    }
    s_.ui.set_value(ctrl(downloadPanel, download::line_count), static_cast<int>(hex_lines.size()));
    if (hex_lines.empty()) {
        s_.msg.show_timed_message("Error-hex file has 0 lines", 2);
        return 0;
    }
    // The controller judges each record itself, so a file with problems may
    // still be sent; the person is told what the check found.
    if (!hex_report.valid)
        s_.ui.message_box("HEX FILE CHECK", "The file does not read as a clean Intel-hex image:\n" +
                                                hex_report.problems.front() +
                                                "\n\nThe controller checks every record it receives.");
    s_.ui.set_dimmed(ctrl(downloadPanel, download::begin_button), false);
    // The engineer's starts send the same file: usable once there is one (they show only with
    // engineer access).
    s_.ui.set_dimmed(ctrl(downloadPanel, download::engineer_buttons), false);
    show(download::instruction, "BEGIN DOWNLOAD - Update pump controller\nEXIT - return");
    return 1;
}

// Returns the panel to its idle state: texts and counters are emptied, only SELECT and EXIT are
// usable, and BEGIN and the step and engineer controls stay dimmed until select_hexfile enables
// them again.
void HexDownload::reset_download_controls() {
    for (int c : {download::current_line, download::line_list, download::file_name, download::reply_text,
                  download::wrong_reply, download::unknown_reply, download::status_line})
        show(c, "");
    for (int c : {download::line_index, download::line_count, download::wrong_total, download::unknown_total,
                  download::drain_timeouts})
        s_.ui.set_value(ctrl(downloadPanel, c), 0);
    line_index = 0;
    hex_lines.clear();
    s_.ui.set_dimmed(ctrl(downloadPanel, download::select_button), false);
    s_.ui.set_dimmed(ctrl(downloadPanel, download::exit_button), false);
    for (int c : {download::begin_button, download::send_step, download::read_step, download::erase_time,
                  download::engineer_buttons})
        s_.ui.set_dimmed(ctrl(downloadPanel, c), true);
    s_.ui.set_visible(ctrl(downloadPanel, download::version_line), true);
    show(download::instruction, "SELECT FILE - select file to download\nEXIT - return");
}

// Returns 1 when write_file_atomically reports success and 0 otherwise; the transfer ignores this
// result, so a failed status write does not stop a download.
int HexDownload::write_statusfile_line(const std::filesystem::path& path, const std::string& text) {
    return write_file_atomically(path, text, nullptr) ? 1 : 0;
}

// Nothing happens below access level 1 or without an open port. The live-data flag and the comtool
// switch are both cleared so that they agree, and dlreturn_click turns both back on.
void HexDownload::download_click(bool from_engineer_panel, bool from_production_test) {
    if (s_.access.access_level < 1 || s_.link.comport == 0) return;
    s_.connection.get_data_on = 0;
    s_.ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), 0);
    reset_download_controls();
    download_devpanel = from_engineer_panel ? 1 : 0;
    s_.settings.pt_restore_hexfilesent = from_production_test ? 1 : 0;
    show(download::file_name, preset_hex_filename.string());
    // This assumes the version variable is always in the table, since find's result is
    // dereferenced without a check.
    show(download::version_line, "Controller version: " + without_line_end(s_.vars.find(kVersion)->text));
    hex_filename = preset_hex_filename;
    // The preset file goes through the same checks as a chosen one; on success this instruction
    // replaces the one that select_hexfile wrote.
    if (select_hexfile(preset_hex_filename))
        show(download::instruction,
             "Latest hex file is selected\nPress BEGIN DOWNLOAD to update pump controller");
}

// Undoes download_click: live data and its switch are turned back on, the production-test flag is
// cleared, and hexfiletype 0 leaves no file counted as selected.
void HexDownload::dlreturn_click() {
    s_.connection.get_data_on = 1;
    s_.ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), 1);
    s_.settings.pt_restore_hexfilesent = 0;
    hexfiletype = 0;
}

// The panel is reset before the dialog, so a cancelled choice leaves the idle panel with no file
// name and no file type.
void HexDownload::selhexfile_click() {
    reset_download_controls();
    hexfiletype = 0;
    std::optional<std::filesystem::path> chosen = s_.ui.select_file(
        FileChoice{hexfile_folder, "*.hex", "Select file to update pump controller software", false});
    if (!chosen) {
        hexfiletype = 0;
        hex_filename.clear();
        show(download::instruction, "SELECT FILE - select file to download\nEXIT - return");
        return;
    }
    hex_filename = *chosen;
    select_hexfile(hex_filename);
}

// autoload is set before the question and stays set even on No; while it is set, send_line and
// transfer_records skip every step prompt.
void HexDownload::autoload_click() {
    autoload = 1;
    if (!s_.ui.yes_no("ZARN GUI DOWNLOAD",
                      "Selected file:" + hex_filename.filename().string() +
                          "\n\nDownload process will take about 20 minutes\nBegin download?"))
        return;
    s_.ui.set_visible(ctrl(downloadPanel, download::version_line), false);
    // Handshake 0 starts the loader by reading 8193. hexfiletype is cleared afterwards whatever
    // the transfer's outcome.
    transfer_canbus_hexfile(0);
    hexfiletype = 0;
}

// Runs the save and restore pair around a two-second pause, without sending anything to the
// controller in between.
void HexDownload::test001_click() {
    if (!s_.ui.yes_no(
            "TEST",
            "Save and restore vars to temp file is used in download process\nDo you want to test this?"))
        return;
    s_.settings.save_pump_settings_tempdownload();
    s_.msg.show_progress_popup("Download hex file process occurs here.", 0);
    s_.clock.delay(2);
    s_.settings.restore_pump_settings_tempdownload();
}

}  // namespace zarn
