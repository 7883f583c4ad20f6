/*
 * Runs three service tests of the serial link from the tool panel, each only after the person
 * answers YES to a question box. comport_diagnostic tries to open each port number in turn, closes
 * it again, and gathers the ports that opened and those that failed into two texts. testport_loop
 * opens the port in use again and again at a fixed speed and closes it through the connection.
 * send_testbytes writes random bytes one at a time and can read a reply back. Both loop tests dim
 * the start control while they run, check the stop control once per loop and restore the start
 * control at the end.
 */
#include "link/diagnostics.h"

#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

// Every progress and status text of these tests goes to a control of the tool panel.
void PortDiagnostics::show(int control, const std::string& text) {
    ui_.set_text(ctrl(toolPanel, control), text);
}

int PortDiagnostics::comport_diagnostic(bool at_start, bool per_port) {
    std::string question = "Com Port Diagnostic will test each port from 1 to 32.\n";
    question += per_port ? "After testing each port, a message box will pop up to indicate the port status."
                         : "A message box will show the results after testing all ports.";
    question += "\n\nPress YES to begin the diagnostic process.";
    // Declining the survey returns 1, the same as finishing it, so at start the program goes on
    // loading.
    if (!ui_.yes_no("COM PORT DIAGNOSTIC", question)) return 1;

    std::string available = "COM PORTS AVAILABLE FOR ZARN GUI:\n";
    std::string unavailable = "COM PORTS NOT AVAILABLE:\n";
    int missing = 0;
    for (int port = 1; port <= SerialLink::kMaxPort; ++port) {
        if (link_.open_com(port) >= 0) {
            available += strformat("%d, ", port);
        } else {
            unavailable += strformat("%d, ", port);
            ++missing;
            // A line break after the 10th, 20th and 30th missing port keeps the list of failed
            // ports readable.
            if (missing == 10 || missing == 20 || missing == 30) unavailable += "\n";
        }
        // Closed whether or not the open succeeded, so each port is tried from a state with no
        // port open.
        link_.close_com(port);
        // NO in the per-port box ends the survey early: at start it returns 0, which tells the
        // caller to end the program; otherwise it returns 1.
        if (per_port && !ui_.yes_no("Comport Diagnostic-CONTINUE?",
                                    strformat("%s\n\n%s", available.c_str(), unavailable.c_str())))
            return at_start ? 0 : 1;
    }
    std::string result = strformat("%s\n\n%s\n\n", available.c_str(), unavailable.c_str());
    if (at_start) {
        result += "Click YES to continue loading the gui\nClick NO to terminate program now";
        // At start, YES gives 1 and loading continues, while NO gives 0 and the program ends.
        return ui_.yes_no("Comport Diagnostic Result-RUN GUI?", result) ? 1 : 0;
    }
    ui_.message_box("Comport Diagnostic Result", result);
    return 1;
}

void PortDiagnostics::testport_loop() {
    const int port = link_.comport;
    // 0 or less means no port is in use, so there is nothing to open and close.
    if (port <= 0) return;
    if (!ui_.yes_no("Test Port - Stop Data First!",
                    strformat("Test Open-Close Port for %d Loops\nStart Now?", settings.loop_count)))
        return;
    const ControlRef start = ctrl(toolPanel, tool::test_start);
    show(tool::test_status, "Test OpenClose Port - Running");
    ui_.set_dimmed(start, true);
    for (int loop = 1; loop <= settings.loop_count; ++loop) {
        show(tool::test_progress, strformat("Opening comport %d...", port));
        link_.open_com_config(port, SerialLink::comspeed[3]);
        link_.set_com_time(Connection::kProbeTimeout);
        // The port stays open for loop_delay (0.1 by default) before it is closed.
        clock_.delay(settings.loop_delay);
        show(tool::test_progress, strformat("Opening comport %d OK...Closing...", port));
        connection_.close_comport();
        show(tool::test_progress, strformat("Opening comport %d OK...Close OK", port));
        show(tool::test_loop,
             strformat("Test Open-Close Port - Loop %d of %d", loop + 1, settings.loop_count));
        // Stop is checked only after a whole open-close cycle, so a cycle that has begun always
        // finishes first.
        if (ui_.stop_pressed(ctrl(toolPanel, tool::test_stop))) break;
    }
    ui_.set_value(ctrl(toolPanel, tool::sent_count), settings.byte_count);
    ui_.set_dimmed(start, false);
}

void PortDiagnostics::send_testbytes() {
    if (link_.comport <= 0) return;
    if (!ui_.yes_no("Test Send - Stop Data First!",
                    strformat("Test send %d Bytes for %d Loops\nRead back %d bytes\nStart Now?",
                              settings.byte_count, settings.loop_count, settings.readback_count)))
        return;
    const ControlRef start = ctrl(toolPanel, tool::test_start);
    show(tool::test_status, "Test Send Bytes - Running");
    ui_.set_dimmed(start, true);
    // Character codes are drawn from [65.0, 122.0) and truncated, so each byte lies from 65 to
    // 121.
    std::uniform_real_distribution<double> letter(65.0, 122.0);
    for (int loop = 1; loop <= settings.loop_count; ++loop) {
        show(tool::test_progress, "Sending line...");
        ui_.set_value(ctrl(toolPanel, tool::sent_count), 0);
        std::string text;
        for (int i = 0; i < settings.byte_count; ++i)
            text.push_back(static_cast<char>(static_cast<int>(letter(random_))));
        show(tool::sent_text, text);
        for (int i = 0; i < settings.byte_count; ++i) {
            // Bytes go out singly with byte_delay after each one, so the line carries paced bytes
            // rather than one block.
            link_.com_wrt_byte(static_cast<unsigned char>(text[i]));
            clock_.delay(settings.byte_delay);
            show(tool::test_progress, strformat("Sending line...%d of %d char", i, settings.byte_count));
            ui_.set_value(ctrl(toolPanel, tool::sent_count), i + 1);
        }
        show(tool::test_progress, strformat("Sending line...Complete %d char", settings.byte_count));
        int read = 0;
        if (settings.readback_count > 0) {
            IntBuffer reply;
            // comread returns how many bytes it got, which can be fewer than readback_count, and
            // only that many are copied into the shown text.
            read = link_.comread(settings.readback_count, reply);
            std::string received;
            for (int i = 0; i < read; ++i) received.push_back(static_cast<char>(reply[i]));
            show(tool::received_text, received);
        }
        ui_.set_value(ctrl(toolPanel, tool::received_count), read);
        show(tool::test_loop,
             strformat("Test Send - Loop %d of %d\nRead %d bytes", loop + 1, settings.loop_count, read));
        // Stop is checked before the loop delay, so stopping skips the final wait.
        if (ui_.stop_pressed(ctrl(toolPanel, tool::test_stop))) break;
        clock_.delay(settings.loop_delay);
    }
    ui_.set_value(ctrl(toolPanel, tool::sent_count), settings.byte_count);
    show(tool::test_status, "Test Comport - Stop Data First");
    ui_.set_dimmed(start, false);
}

}  // namespace zarn
