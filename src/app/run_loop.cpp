#include "app/run_loop.h"

#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

bool RunLoop::live_pass_due() const {
    return s_.connection.connection_status == connected && s_.connection.get_data_on == 1;
}

void RunLoop::pass() {
    if (live_pass_due()) s_.live.live_pass();
    if (s_.connection.connection_status == connection_lost && !prompt_up_) communication_lost_prompt();
}

void RunLoop::communication_lost_prompt() {
    Connection& connection = s_.connection;
    prompt_up_ = true;
    const int choice = s_.ui.four_buttons("COMMUNICATION LOST",
                                          "Communication with the controller was lost.\n\n"
                                          "Reconnect - try to reach the controller again.\n"
                                          "Offline - go on without the controller.",
                                          "Reconnect", "Offline", "", "");
    prompt_up_ = false;
    if (choice == 1) {
        reopen_vanished_port();
        if (!connection.attempt_reconnection()) return;
        connection.connection_status = connected;
        connection.update_com_indicators();
        connection.test_for_stdolve = 0;
        connection.connect_read_variables();
    } else if (choice == 2) {
        connection.connection_status = not_connected;
        s_.ui.set_value(ctrl(mainPanel, mainp::connect_switch), 0);
        connection.disconnect_from_pump();
    }
}

// A USB adapter pulled out and put back leaves the open port dead; asking
// the dead port again would never succeed, so the port is opened anew.
void RunLoop::reopen_vanished_port() {
    SerialLink& link = s_.link;
    if (link.comport <= 0 || !link.port_gone()) return;
    const int port = link.comport;
    link.close_com(port);
    if (link.open_com_config(port, SerialLink::comspeed[link.baud_rate_index]) >= 0)
        link.set_com_time(Connection::kAnsweredTimeout);
}

void RunLoop::sectimer_5sec() { s_.comm_tool.sectimer_5sec(); }

void RunLoop::datatimer_tick() {
    s_.live.datatimer_tick();
    s_.vbias.tick();
}

void RunLoop::end_program() {
    if (s_.tx.setttings_changed && s_.link.comport > 0) {
        // The question about the unstored settings is the quit question.
        if (s_.connection.settle_unstored_settings("quit")) s_.flags.program_running = 0;
        return;
    }
    if (s_.ui.confirm("ZARN/OLVE GUI", "\n\nQuit program?", 2) == 1) s_.flags.program_running = 0;
}

void RunLoop::mainpanel_close() {
    // The close box is not for ending a software update halfway.
    if (s_.download.download_active != 0) return;
    // Nor for leaving tuning mode: that has its own end, which offers to store the settings.
    if (s_.tuning_mode.on()) return;
    // Nor for walking out of a test procedure halfway: only from its selection panel.
    if (s_.flags.production_test_mode && s_.production.panel() != ProductionTest::Panel::mode_selection)
        return;
    if (s_.flags.pcbtest_mode && s_.board_test.step() != 0) return;
    end_program();
}

void RunLoop::exit_click(ControlRef pressed) {
    if (s_.log.log_status == 1) return;
    if (pressed == ctrl(toolPanel, tool::quick_exit_button) && s_.flags.devmode == 1) {
        s_.flags.end_program(0);
        return;
    }
    end_program();
}

}  // namespace zarn
