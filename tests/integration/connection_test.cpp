/*
 * Drives the connection layer against simulated controllers on the SimFixture clock and checks its
 * results, timing and UI traces. Each test first arranges ports, controllers or fault settings. It
 * then calls one connection entry point, such as the port search, reconnection, the
 * connect-and-read step or the indicator update. Afterwards it reads back the link, the flags, the
 * controller's frame counters and what the fake UI logged or showed. Times are differences of
 * clock.timer() taken around a call, so each limit bounds the waits the code takes.
 */
#include <gtest/gtest.h>

#include "support/sim_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

class ConnectionTest : public SimFixture {
protected:
    // Returns the lines the UI holds for the error list control on the diagnostics panel, keyed by
    // panel and control, so a test can compare them entry by entry.
    std::vector<std::string> error_list() { return ui.lines[{diagcomPanel, diagcom::error_list}]; }
};

TEST_F(ConnectionTest, AControllerThatSendsAPowerUpTextIsHeardOutBeforeTheAck) {
    connect();
    const double start = clock.timer();
    // The power-up text starts at the current clock time. Reconnection must still return 1, but
    // only after waiting at least 5 s, and the controller's ACK counter ends at 2.
    controller().power_up(clock.timer());
    EXPECT_EQ(system.connection.attempt_reconnection(), 1);
    EXPECT_GE(clock.timer() - start, 5.0);
    EXPECT_EQ(controller().counters().ack_frames, 2);
}

TEST_F(ConnectionTest, AQuietLineIsReconnectedWithoutTheLongWait) {
    connect();
    const double start = clock.timer();
    // With nothing sent by the controller, the same call must return 1 within 1 s.
    EXPECT_EQ(system.connection.attempt_reconnection(), 1);
    EXPECT_LT(clock.timer() - start, 1.0);
}

TEST_F(ConnectionTest, TheStandardControllerIsFoundOnlyByTheSlowProbeAndHandedOver) {
    system.ports.clear();
    sim::SimConfig standard;
    standard.standard_controller = true;
    add_controller("standard", 2, standard);
    ASSERT_TRUE(system.load_definitions());
    system.connection.configuration_program = dir / "OLVE GUI" / "OLVEGUI";  // not installed
    ui.answers = {1};                                                        // OK: go on without a controller
    // With test_for_stdolve at 1, the search detects the standard controller on port 2 yet returns
    // 0 and leaves comport at 0. The confirmation names the missing configuration program, and
    // program_running stays 1 after the queued OK.
    system.connection.test_for_stdolve = 1;
    EXPECT_EQ(system.connection.open_and_connect32(), 0);
    EXPECT_EQ(system.link.comport, 0);
    EXPECT_TRUE(
        ui.logged("confirm: STANDARD OLVE CONNECTED | Standard OLVE controller connected, requires OLVEGUI"
                  "\n\nOLVE GUI was not found on this PC"));
    EXPECT_EQ(ui.panel_texts.back(), "ZARN/OLVE CONTROLLER NOT FOUND\nSTANDARD OLVE CONNECTED");
    EXPECT_EQ(system.flags.program_running, 1);
}

TEST_F(ConnectionTest, AnInstalledConfigurationProgramIsStartedAndThisProgramEnds) {
    system.ports.clear();
    sim::SimConfig standard;
    standard.standard_controller = true;
    add_controller("standard", 1, standard);
    ASSERT_TRUE(system.load_definitions());
    std::filesystem::create_directories(dir / "OLVE GUI");
    // An empty file at the configured path is enough to count as installed: the path is passed to
    // ui.started, and program_running drops to 0 with exit code 0.
    write_file(dir / "OLVE GUI" / "OLVEGUI", "");
    system.connection.configuration_program = dir / "OLVE GUI" / "OLVEGUI";
    ui.answers = {1};
    system.connection.test_for_stdolve = 1;
    EXPECT_EQ(system.connection.open_and_connect32(), 0);
    EXPECT_EQ(ui.started, std::vector<std::filesystem::path>{dir / "OLVE GUI" / "OLVEGUI"});
    EXPECT_EQ(system.flags.program_running, 0);
    EXPECT_EQ(system.flags.exit_code, 0);
}

TEST_F(ConnectionTest, ALinkThatFailsRightAfterTheSettingsReadIsTriedTwiceThenGivenUp) {
    ASSERT_TRUE(system.load_definitions());
    // The subscriber makes the controller drop every frame once the display table is refreshed, so
    // the settings read succeeds and the link fails right after it. The two error entries show two
    // reconnection attempts, each returning 0, before port 1 is closed and the lost-connection
    // text is shown.
    system.display.table_refreshed.subscribe([&] { controller().faults.drop_probability = 1.0; });
    system.connection.connect_read_variables();
    EXPECT_EQ(error_list(), (std::vector<std::string>{"connect read vars, attempt_reconnection returned 0",
                                                      "connect read vars, attempt_reconnection returned 0"}));
    EXPECT_EQ(system.connection.connection_status, not_connected);
    EXPECT_EQ(system.link.comport, 0);
    EXPECT_FALSE(system.link.port_open(1));
    EXPECT_EQ(ui.panel_texts.back(), "CONNECTION LOST\nPump is offline");
}

TEST_F(ConnectionTest, ConnectingReadsTheSettingsAndTellsTheControllerKind) {
    ASSERT_TRUE(system.load_definitions());
    struct Case {
        int model;
        int zarn, kx07;
    };
    // Each case sets variable 33 on the controller and expects the flags it yields: 1 sets
    // ZARN_pump, 8 sets KX07_controller, and 2 sets neither. get_data_on is 1 after each connect.
    for (Case c : {Case{1, 1, 0}, Case{8, 0, 1}, Case{2, 0, 0}}) {
        controller().set_value(33, c.model);
        // Clearing comport and closing port 1 makes every round start from a closed link.
        system.link.comport = 0;
        system.link.close_com(1);
        system.connection.connect_read_variables();
        EXPECT_EQ(system.connection.connection_status, connected) << c.model;
        EXPECT_EQ(system.connection.ZARN_pump, c.zarn) << c.model;
        EXPECT_EQ(system.connection.KX07_controller, c.kx07) << c.model;
        EXPECT_EQ(system.connection.get_data_on, 1);
    }
}

TEST_F(ConnectionTest, TheIndicatorsFollowTheLinkState) {
    connect();
    // Reads the text of a numbered control on the main panel.
    auto line = [&](int n) { return ui.text_of(ctrl(mainPanel, n)); };
    system.connection.connection_status = connected;
    system.connection.update_com_indicators();
    EXPECT_EQ(line(mainp::status_line1), "Pump connected on COM 1");
    EXPECT_EQ(line(mainp::status_line2), "Controller status:OK");
    system.connection.connection_status = connection_lost;
    system.connection.update_com_indicators();
    EXPECT_EQ(line(mainp::status_line1), "Connection LOST");
    EXPECT_EQ(line(mainp::status_line3), "*-*-*-CHECK CONNECTION*-*-*-");
    // Disconnecting replaces whichever status was shown, closes port 1 and posts the disconnect
    // text.
    system.connection.disconnect_from_pump();
    EXPECT_EQ(line(mainp::status_line1), "Pump not connected");
    EXPECT_FALSE(system.link.port_open(1));
    EXPECT_EQ(ui.panel_texts.back(), "\nPump is now disconnected");
}

TEST_F(ConnectionTest, ASearchOverThirtyTwoSilentPortsEndsWithinItsTimeOuts) {
    system.ports.clear();
    for (int port = 1; port <= 32; ++port) {
        auto& silent = add_controller("silent" + std::to_string(port), port);
        silent.faults.drop_probability = 1.0;
    }
    ASSERT_TRUE(system.load_definitions());
    const double start = clock.timer();
    // Worked: 2 × 32 × (2 × 0.5 + 0.05) = 67.2 s of probing plus 2 s for the message gives a
    // ceiling of 69.21 s, with 0.01 s of slack.
    EXPECT_EQ(system.connection.open_and_connect32(), 0);
    // Two passes; per port two ACKs with 0.5 s time-outs and 0.05 s; then the 2 s message.
    EXPECT_LE(clock.timer() - start, 2 * 32 * (2 * 0.5 + 0.05) + 2 + 0.01);
}

TEST_F(ConnectionTest, WithNoPortsTheSearchSaysNoneAtOnce) {
    system.ports.clear();
    ASSERT_TRUE(system.load_definitions());
    const double start = clock.timer();
    // "NONE" in the port list and exactly 2.0 s elapsed show that no port was probed.
    EXPECT_EQ(system.connection.open_and_connect32(), 0);
    EXPECT_EQ(ui.text_of(ctrl(diagcomPanel, diagcom::port_list)), "NONE");
    EXPECT_DOUBLE_EQ(clock.timer() - start, 2.0);  // only the closing message
}

TEST_F(ConnectionTest, AManualPortChoiceConnectsWithoutAnyExchange) {
    ASSERT_TRUE(system.load_definitions());
    // The fake UI answers the port dialog with port 1 at 38400. The link is marked connected, no
    // frame is sent and live data stays off.
    ui.port_choice = UserInterface::PortChoice{1, 38400};
    system.connection.selport_click();
    EXPECT_EQ(system.link.comport, 1);
    EXPECT_EQ(system.connection.connection_status, connected);
    EXPECT_EQ(system.connection.get_data_on, 0);
    EXPECT_EQ(controller().counters().frames(), 0);
    EXPECT_TRUE(ui.logged("select_port: SELECT PORT - SELECT COM PORT | Select port to use | 1"));
}

TEST_F(ConnectionTest, TheConnectSwitchIsRefusedInDemoMode) {
    ASSERT_TRUE(system.load_definitions());
    // With offline_mode at 1 the switch opens no port, so no frame reaches the controller.
    system.flags.offline_mode = 1;
    system.connection.connect_sw_action();
    EXPECT_EQ(system.link.comport, 0);
    EXPECT_EQ(controller().counters().frames(), 0);
    EXPECT_EQ(ui.panel_texts.back(), "\nComport disabled in demo mode");
}

}  // namespace
}  // namespace zarn::test
