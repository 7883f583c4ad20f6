// The transfer of the records and the download around it: starting the
// loader, the erase wait, the reset wait, reconnection and the settings restore.
#include <numeric>
#include <system_error>

#include "download/hex_download.h"
#include "link/byte_text.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "ui/panels.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// A true result from strfind_ul means the part occurs somewhere in the text; callers use it only
// as a yes or no.
bool contains_ul(const std::string& text, const char* part) { return strfind_ul(text, part); }

// The end record: "01FF" at positions 7 to 10.
bool is_end_record(const std::string& line) { return line.size() >= 11 && line.compare(7, 4, "01FF") == 0; }

std::string reply_text(const IntBuffer& buffer) { return copy_intbuf_charbuf(buffer); }

}  // namespace

// In unattended mode each caller chooses its own answer: true for the engineer's save question,
// the restart prompt and the first Z, and false for retry and resend questions, which ends those
// transfers.
bool HexDownload::ask(const std::string& title, const std::string& text, bool unattended_answer) {
    if (unattended) return unattended_answer;
    return s_.ui.yes_no(title, text);
}

// terminate, lost and abandon all leave the panel idle with download_active 0. They differ in the
// result they record and in what the person is told: a timed message, a box naming the line, or
// nothing.
void HexDownload::terminate() {
    result = Result::terminated;
    s_.msg.show_timed_message("Downloading hex file terminated", 2);
    reset_download_controls();
    s_.msg.hide_progress_popup();
    download_active = 0;
}

void HexDownload::lost(int line) {
    result = Result::link_lost;
    s_.msg.hide_progress_popup();
    s_.ui.message_box("COMMUNICATION LOST",
                      strformat("The serial port went away during the download, at line %d of %d.\n"
                                "The controller stays in its loader: reconnect and restart the download.",
                                line, static_cast<int>(hex_lines.size())));
    reset_download_controls();
    download_active = 0;
}

void HexDownload::abandon() {
    result = Result::abandoned;
    reset_download_controls();
    s_.msg.hide_progress_popup();
    download_active = 0;
}

// The line must be non-empty. Its first character is sent as it stands and each following pair of
// hex digits becomes one byte: for ":10010000", pairs start at 1, 3, 5 and 7, which makes five
// bytes in all. A last character without a partner is not sent.
bool HexDownload::send_line(const std::string& line, bool restart) {
    // Step prompts are only for a person sending by hand; autoload and unattended runs skip them.
    // send_step 1 asks before each line and send_step 2 asks before each byte.
    const bool steps = !autoload && !unattended;
    if (steps && send_step == 1 &&
        !s_.ui.yes_no("WAITING TO SEND LINE", "Press YES to send line\nPress NO to stop process"))
        return false;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> pairs;
    bytes.push_back(static_cast<std::uint8_t>(line[0]));
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
        pairs.push_back(line.substr(i, 2));
        bytes.push_back(static_cast<std::uint8_t>(hextodec_int(pairs.back())));
    }
    const bool byte_steps = steps && send_step == 2;
    // Draining applies only to a normal transfer with a positive limit. Before each data byte (not
    // the first character), it waits up to drain_limit seconds for the port's output queue to
    // empty.
    const bool drain = !restart && drain_limit > 0;
    // With no prompts and no draining the line goes out as one write, and the status line shows
    // only its last pair.
    if (!byte_steps && !drain) {
        // Nothing happens between the bytes, so they go to the port in one hand-over.
        s_.link.com_wrt(bytes.data(), static_cast<int>(bytes.size()));
        if (!pairs.empty())
            show(download::status_line,
                 strformat("Line #=%d\nSent %s,int=%d", line_index, pairs.back().c_str(), bytes.back()));
        return true;
    }
    if (byte_steps &&
        !s_.ui.yes_no("WAITING TO SEND BYTE", strformat("Press YES to send %c as byte=%d\nPress NO to stop "
                                                        "process",
                                                        line[0], bytes[0])))
        return false;
    s_.link.com_wrt_byte(bytes[0]);
    show(download::status_line, strformat("Line #=%d\nSent ':'", line_index));
    for (size_t k = 0; k < pairs.size(); ++k) {
        const int value = bytes[k + 1];
        if (byte_steps && !s_.ui.yes_no("WAITING TO SEND BYTE",
                                        strformat("Press YES to send %s as byte=%d\nPress NO to stop process",
                                                  pairs[k].c_str(), value)))
            return false;
        if (drain) {
            // The port is looked at every millisecond, not in a spin that holds a processor.
            constexpr double kDrainPoll = 0.001;
            const double start = s_.clock.timer();
            while (s_.link.output_queue_length() > 0) {
                // A wait that runs out is counted and the byte is sent anyway; transfer_records
                // shows the count after each line.
                if (s_.clock.timer() - start >= drain_limit) {
                    ++drain_timeout_count;
                    break;
                }
                s_.clock.delay(kDrainPoll);
            }
        }
        s_.link.com_wrt_byte(value);
        show(download::status_line,
             strformat("Line #=%d\nSent %s,int=%d", line_index, pairs[k].c_str(), value));
    }
    return true;
}

// Returns true to carry on and false when the person (or the unattended answer) ends the transfer.
// Only an accepted reply advances line_index, so a rejected one makes transfer_records send the
// same line again. nodsp accepts every reply.
bool HexDownload::judge_reply(const std::string& reply, bool restart) {
    const bool accepted = nodsp || (restart ? contains_ul(reply, "ReceiveOK") || contains_ul(reply, "RxOK")
                                            : contains_ul(reply, "O") && contains_ul(reply, "K"));
    if (accepted) {
        ++line_index;
        consecutive_wrong = consecutive_unknown = 0;
        return true;
    }
    // Any reply that is neither accepted nor wrong counts as unknown, and that includes an empty
    // one.
    const bool wrong =
        restart ? contains_ul(reply, "Wrong") || contains_ul(reply, "RxWR")
                : (contains_ul(reply, "W") && contains_ul(reply, "g")) || contains_ul(reply, "RxWR");
    const ControlRef length_field =
        ctrl(downloadPanel, wrong ? download::wrong_length : download::unknown_length);
    show(wrong ? download::wrong_reply : download::unknown_reply, reply);
    s_.ui.set_value(length_field, static_cast<int>(reply.size()));
    // total_wrong grows by the current run length, not by one: three wrong replies in a row add 1,
    // 2 and 3, which makes 6. Unknown replies are totalled the same way.
    if (wrong) {
        s_.link.flush_queues();
        ++consecutive_wrong;
        total_wrong += consecutive_wrong;
        s_.ui.set_value(ctrl(downloadPanel, download::wrong_total), total_wrong);
    } else {
        ++consecutive_unknown;
        total_unknown += consecutive_unknown;
        s_.ui.set_value(ctrl(downloadPanel, download::unknown_total), total_unknown);
    }
    if (!restart) s_.clock.delay(kLinePause);
    int& consecutive = wrong ? consecutive_wrong : consecutive_unknown;
    // Runs of up to five are resent without a question, and the sixth rejection in a row asks. YES
    // starts the run again from 0, so five more resends are silent; NO, or any unattended run,
    // ends the transfer.
    if (consecutive <= 5) return true;
    std::string question;
    if (wrong)
        question = restart ? "Wrong recieved from DSP after several attempts at sending line.\nPress YES to "
                             "resend line, "
                             "NO to abort transfer"
                           : "Wrong received from DSP after several attempts at sending line.\nPress YES to "
                             "resend line, "
                             "NO to abort transfer";
    else
        question =
            restart ? "Unknown string recieved from DSP after sending line.\nPress YES to resend line, NO to "
                      "abort transfer"
                    : strformat(
                          "Unknown string received from DSP after several attempts\n%d bytes returned:%s\n\n"
                          "Press YES to resend line, NO to abort transfer",
                          static_cast<int>(reply.size()), reply.c_str());
    if (!ask("COMMUNICATION ERROR", question, false)) return false;
    consecutive = 0;
    return true;
}

// transfer_seconds covers the whole record loop, including an early end by termination or loss.
HexDownload::Outcome HexDownload::transfer_lines(bool restart) {
    const double started = s_.clock.timer();
    const Outcome outcome = transfer_records(restart);
    transfer_seconds = s_.clock.timer() - started;
    return outcome;
}

// The loop starts at the current line_index, which callers set to 0, and it moves on only through
// judge_reply or the end record. A restart skips the flushes, pauses, progress, status file and
// time estimate.
HexDownload::Outcome HexDownload::transfer_records(bool restart) {
    const int count = static_cast<int>(hex_lines.size());
    ring_count_ = 0;
    double pass_start = s_.clock.timer();
    while (line_index < count) {
        s_.ui.set_value(ctrl(downloadPanel, download::line_index), line_index);
        const std::string line = hex_lines[line_index];
        if (!restart) {
            s_.link.flush_queues();
            s_.clock.delay(0.01);
        }
        show(download::current_line, line);
        // The end record gets no reply read: line_index jumps to count and the loop stops, so any
        // lines after it are never sent.
        const bool end = is_end_record(line);
        if (!send_line(line, restart)) {
            terminate();
            return Outcome::terminated;
        }
        // The port is checked after the send and again after the read, so a loss is reported at
        // the line where it happened.
        if (s_.link.port_gone()) {
            lost(line_index);
            return Outcome::link_lost;
        }
        if (!restart) {
            s_.ui.set_value(ctrl(downloadPanel, download::drain_timeouts), drain_timeout_count);
            // The popup and the progress field change only when the whole percent changes, not on
            // every line.
            const int percent = return_percent(line_index, count);
            if (percent != last_percent) {
                const int minutes = remaining_minutes < 1 ? 0 : static_cast<int>(remaining_minutes);
                s_.msg.update_progress_popup(
                    strformat("Downloading hex file...\nEstimated time remaining: %d minutes", minutes),
                    percent);
                s_.ui.set_value(ctrl(downloadPanel, download::progress), percent);
                last_percent = percent;
            }
        }
        if (end) {
            line_index = count;
        } else {
            if (!restart) {
                const std::string waiting =
                    strformat("Line #=%d Complete\nWaiting for controller...", line_index);
                show(download::status_line, waiting);
                write_statusfile_line(dlstatusfile, waiting);
            }
            if (!autoload && !unattended && read_step &&
                !s_.ui.yes_no("END OF LINE-WAITING TO READ",
                              "Press YES to read comport\nPress NO to stop process")) {
                terminate();
                return Outcome::terminated;
            }
            show(download::reply_text, "");
            if (!restart) s_.clock.delay(kLinePause);
            IntBuffer buffer;
            // An empty read still goes to judge_reply, which counts it as an unknown reply.
            s_.link.comread(0, buffer);
            if (s_.link.port_gone()) {
                lost(line_index);
                return Outcome::link_lost;
            }
            const std::string reply = reply_text(buffer);
            show(download::reply_text, reply);
            if (!restart) {
                show(download::status_line,
                     strformat("Line #=%d Complete\nController Return=%s", line_index, reply.c_str()));
                write_statusfile_line(
                    dlstatusfile,
                    strformat("Line #=%d Complete\n%s\nController Return=%s\nwrong errors=%d  "
                              "unknown errors=%d",
                              line_index, line.c_str(), reply.c_str(), total_wrong, total_unknown));
            }
            s_.ui.process_events();
            if (!judge_reply(reply, restart)) {
                terminate();
                return Outcome::terminated;
            }
        }
        if (!restart) {
            s_.clock.delay(kLinePause);
            s_.clock.delay(kLinePause);
        }
        s_.ui.process_events();
        if (restart) continue;
        // Each pass time goes into a ring of 25. When the ring is full, the mean gives the
        // estimate and the ring starts over, so it is refreshed every 25 lines. For example, a
        // mean of 0.3 s with 3000 lines left gives 15 minutes. Until the first 25 lines, the 20
        // minutes set by the caller are shown.
        const double now = s_.clock.timer();
        ring_[ring_count_++] = now - pass_start;
        pass_start = now;
        if (ring_count_ == kEstimateRing) {
            const double mean = std::accumulate(ring_.begin(), ring_.end(), 0.0) / kEstimateRing;
            remaining_minutes = (count - line_index) * mean / 60;
            s_.ui.set_value(ctrl(downloadPanel, download::mean_pass), mean);
            s_.ui.set_value(ctrl(downloadPanel, download::remaining_minutes),
                            remaining_minutes < 1 ? 0 : static_cast<int>(remaining_minutes));
            ring_count_ = 0;
        }
    }
    return Outcome::completed;
}

// The popup shows 100 percent for two seconds before it is hidden.
void HexDownload::show_download_complete() {
    s_.ui.set_value(ctrl(downloadPanel, download::progress), 100);
    show(download::status_line, "Download complete");
    s_.msg.update_progress_popup("Download complete", 100);
    s_.clock.delay(2);
    s_.msg.hide_progress_popup();
}

// The controller has restarted into its new software: the port is opened
// afresh and the controller found as after any connection.
void HexDownload::reconnect_after_reset() {
    // comport is set to 0 after closing, so controller_came_back passes only if
    // connect_read_variables opens the port again and connects.
    s_.connection.close_comport();
    s_.link.comport = 0;
    s_.msg.hide_progress_popup();
    download_active = 0;
    s_.connection.test_for_stdolve = 0;
    s_.connection.connect_read_variables();
}

// The full download runs in this order: optional settings save, loader start, erase wait, records,
// reset wait, reconnection and restore. result starts at none and is set by whichever step ends
// the run.
void HexDownload::transfer_canbus_hexfile(int handshake) {
    result = Result::none;
    download_active = 1;
    s_.ui.set_visible(ctrl(downloadPanel, download::w_indicator), false);
    s_.ui.set_value(ctrl(downloadPanel, download::nodsp), nodsp);
    for (int c : {download::reply_text, download::status_line, download::current_line}) show(c, "");
    line_index = total_wrong = 0;

    // Only the engineer panel may skip saving. Every other start saves the settings, and so does
    // an unattended engineer start.
    const bool save_restore =
        download_devpanel
            ? ask("Update Controller-ENGINEER ACCESS",
                  "Pump setttings may not be preserved after download\nPress YES to save settings now "
                  "and restore settings after download\nPress NO to proceed with download, do not save "
                  "settings",
                  true)
            : true;
    // A failed save stops everything before the first command is sent, so the controller is
    // untouched.
    if (save_restore && !s_.settings.save_pump_settings_tempdownload()) {
        s_.ui.message_box("DOWNLOAD NOT STARTED",
                          "The controller's settings could not be saved before the download, so they "
                          "could not be restored after it.\nThe download was not started; the controller "
                          "is unchanged.");
        return abandon();
    }
    s_.msg.show_progress_popup("Sending command to start download", 0);

    if (handshake == 0) {
        s_.tx.send_read_command(8193);
        if (!autoload && !unattended && read_step &&
            !s_.ui.yes_no("WAITING TO READ", "Press YES to read comport\nPress NO to stop process"))
            return abandon();
        IntBuffer buffer;
        s_.link.comread(0, buffer);
        const std::string reply = reply_text(buffer);
        show(download::reply_text, reply);
        // nodsp skips the reply check.
        if (!nodsp && !contains_ul(reply, "CommandOK") && !contains_ul(reply, "CmdOK")) {
            s_.ui.message_box("SEND 8193 ERROR", "Expecting CommandOK or CmdOK\nDSP sent:" + reply);
            return abandon();
        }
    } else {
        const ControlRef indicator = ctrl(downloadPanel, download::w_indicator);
        s_.ui.set_visible(indicator, true);
        s_.msg.update_progress_popup("Reading controller for boot load", 0);
        std::string received;
        int timeouts = 0;
        // Bytes are read one at a time until a 'W'. Each read without a byte counts as a timeout,
        // and after w_timeouts of them the person is asked to retry, with the count starting
        // again. With nodsp, the loop leaves after one read whatever it got.
        for (;;) {
            const int byte = s_.link.com_rd_byte();
            if (s_.link.port_gone()) {
                lost(0);
                return;
            }
            if (byte >= 0) {
                received.push_back(static_cast<char>(byte));
                show(download::w_text, received);
                if (byte == 'W') break;
            } else if (++timeouts >= w_timeouts) {
                s_.ui.set_visible(indicator, false);
                if (!ask("BOOTLOAD-WAITING FOR W",
                         "W was not recieved\nPress YES to retry\nPress NO to stop process", false))
                    return abandon();
                timeouts = 0;
            }
            if (nodsp) break;
        }
        s_.ui.set_visible(indicator, false);
        s_.msg.update_progress_popup("Reading controller for boot load\nRecieved boot load signal", 0);
        s_.link.flush_queues();
        // Each Z follows a YES, up to ten. Unattended answers yes only to the first, so exactly
        // one Z goes out; a person's NO stops the sending.
        for (int i = 0; i < 10; ++i) {
            if (!ask("BOOTLOAD - SEND Z?", "SEND Z?", i == 0)) break;
            s_.link.com_wrt_byte('Z');
        }
        // Leftover answers to the Z's are read away, with one read and then up to ten more while
        // they return data, and the queues are flushed before the erase wait.
        IntBuffer buffer;
        s_.link.comread(0, buffer);
        for (int i = 0; i < 10 && s_.link.comread(0, buffer) > 0; ++i) {
        }
        s_.link.flush_queues();
    }

    s_.msg.update_progress_popup("DSP erasing flash...", 0);
    // The wait lasts erase + 1 seconds. With the default of 30, i runs from 0 to 30 and the
    // percent climbs from 0 to 100; nodsp cuts it to two steps.
    const int erase = nodsp ? 1 : erase_time;
    for (int i = 0; i <= erase; ++i) {
        const int percent = return_percent(i, erase);
        s_.msg.update_progress_popup("DSP erasing flash...", percent);
        s_.ui.set_value(ctrl(downloadPanel, download::progress), percent);
        s_.clock.delay(1);
        s_.ui.process_events();
    }
    s_.msg.final_progress_popup("DSP erasing flash complete", 0);

    s_.msg.show_progress_popup("Downloading hex file...", 1);
    // The counters, percent and estimate start fresh, so a repeated download does not carry values
    // over from the last one.
    line_index = consecutive_wrong = consecutive_unknown = total_wrong = total_unknown = 0;
    drain_timeout_count = 0;
    last_percent = -1;
    remaining_minutes = 20.0;
    // A terminated or lost transfer has already set its result and reset the panel.
    if (transfer_lines(false) != Outcome::completed) return;
    // completed can still be replaced below by not_back or not_restored.
    result = Result::completed;

    show_download_complete();
    // Without a controller there is no reset to wait for, so the run ends after the records.
    if (nodsp) {
        download_active = 0;
        return;
    }
    s_.msg.show_progress_popup("Download hex file...Complete\nWaiting 10 seconds for controller reset", 1);
    // There are eleven one-second steps, from 10 down to 0, and the percent goes from 0 to 100 in
    // tens.
    for (int i = 10; i >= 0; --i) {
        s_.msg.update_progress_popup(
            strformat("Download hex file Completed\nWaiting %d seconds for controller reset", i),
            (10 - i) * 10);
        s_.clock.delay(1);
    }
    reconnect_after_reset();
    if (!controller_came_back()) return;

    // The default tuning and the NOVRAM save run even when the restore failed; only a failed
    // acknowledgement stops them. Without a saved set the controller keeps what the new software
    // gives it, with no message.
    if (save_restore) {
        const bool restored = s_.settings.restore_pump_settings_tempdownload();
        s_.tuning.set_default_8_13();
        if (!s_.link.send_ack()) {
            not_back();
            return;
        }
        s_.connection.connection_status = connected;
        s_.tx.save_to_novram();
        if (!restored)
            settings_not_restored();
        else
            s_.msg.show_timed_message("Download process complete", 4);
    }
    reset_download_controls();
}

void HexDownload::settings_not_restored() {
    result = Result::not_restored;
    s_.ui.message_box("DOWNLOAD",
                      "The new software is in the controller, but the settings saved before the "
                      "download were not all restored.\nThey are in\n" +
                          s_.settings.temp_settings_filename.string() +
                          "\nSend that file to the controller again.");
}

// The controller counts as back only when the connection reports connected and a port number is
// set.
bool HexDownload::controller_came_back() {
    if (s_.connection.connection_status == connected && s_.link.comport > 0) return true;
    not_back();
    return false;
}

void HexDownload::not_back() {
    result = Result::not_back;
    s_.msg.hide_progress_popup();
    s_.ui.message_box("DOWNLOAD NOT COMPLETE",
                      "The controller did not answer after the download.\nIt may still be in its loader: "
                      "restart the download to finish it.");
    reset_download_controls();
}

// Restarts into a loader that is still waiting: nothing is saved or erased. Each loop sends a 0x00
// and shows the reply. LOOP probes again, DOWNLOAD starts the records, and any other choice
// leaves, while unattended goes straight to DOWNLOAD.
void HexDownload::transfer_hexfile_cubeready() {
    result = Result::none;
    if (!ask("SPECIAL DOWNLOAD FUNCTION",
             "This function is to restart download that has been interrupted\nPress YES to continue download",
             true))
        return;
    s_.ui.set_visible(ctrl(downloadPanel, download::w_indicator), false);
    for (int c : {download::status_line, download::current_line}) show(c, "");
    line_index = total_wrong = 0;
    for (int n = 1;; ++n) {
        s_.link.flush_queues();
        s_.link.com_wrt_byte(0x00);
        IntBuffer buffer;
        s_.link.comread(0, buffer);
        if (s_.link.port_gone()) return lost(0);
        const int choice =
            unattended
                ? 2
                : s_.ui.four_buttons(strformat("Loop %d", n),
                                     "DSP Return:" + reply_text(buffer) +
                                         "  \nPress LOOP to continue\nPress DOWNLOAD to begin download",
                                     "LOOP", "DOWNLOAD", "EXIT", "");
        if (choice == 2) break;
        if (choice != 1) return;
    }
    download_active = 1;
    s_.msg.show_progress_popup("Downloading hex file...", 1);
    line_index = consecutive_wrong = consecutive_unknown = total_wrong = total_unknown = 0;
    // A restart judges replies by ReceiveOK/RxOK and Wrong/RxWR, and it skips the pacing pauses.
    if (transfer_lines(true) != Outcome::completed) return;
    result = Result::completed;
    show_download_complete();
    for (int i = 10; i >= 0; --i) {
        // The controller restarts meanwhile: each step lasts its second whether or not the
        // message is shown (the command-line tool shows none).
        const double step_end = s_.clock.timer() + 1.0;
        s_.msg.show_timed_message(
            strformat("Download hex file Completed\nWaiting %d seconds for controller reset", i), 1);
        if (s_.clock.timer() < step_end) s_.clock.delay(step_end - s_.clock.timer());
    }
    // Unlike the main path, the panel is reset here before reconnecting.
    reset_download_controls();
    reconnect_after_reset();
    if (controller_came_back()) restore_after_restart();
}

// The settings saved when the interrupted download began go back, but only to the controller
// they were read from: the serial numbers must match.
void HexDownload::restore_after_restart() {
    // exists is called with an error code, so a check that fails counts as no saved file rather
    // than throwing.
    const std::filesystem::path& saved = s_.settings.temp_settings_filename;
    std::error_code ec;
    if (!std::filesystem::exists(saved, ec)) {
        s_.ui.message_box("DOWNLOAD",
                          "No settings were saved before the interrupted download.\n"
                          "The controller keeps the settings it has now.");
        return;
    }
    std::string saved_serial;
    s_.settings.get_parameter_from_file(saved, kSerialNumber, saved_serial);
    const Variable& serial = *s_.vars.find(kSerialNumber);
    const std::string serial_now = without_line_end(serial.text);
    // Settings are restored only when the serial number was read from this controller and equals
    // the non-empty one in the saved file. Otherwise the box names both, showing "unknown" for a
    // serial number that was not read.
    if (!serial.from_controller || saved_serial.empty() || saved_serial != serial_now) {
        result = Result::not_restored;
        s_.ui.message_box("DOWNLOAD", "The settings saved before the download (" + saved.string() +
                                          ") belong to controller \"" + saved_serial +
                                          "\"; this controller is \"" +
                                          (serial.from_controller ? serial_now : std::string("unknown")) +
                                          "\".\nThey were not restored.");
        return;
    }
    // Unlike the main path, no acknowledgement is sent before the NOVRAM save, and the connection
    // status is left as reconnection set it.
    const bool restored = s_.settings.restore_pump_settings_tempdownload();
    s_.tuning.set_default_8_13();
    s_.tx.save_to_novram();
    if (!restored) {
        settings_not_restored();
        return;
    }
    s_.ui.message_box("DOWNLOAD", "The settings saved before the download were restored and stored.");
}

}  // namespace zarn
