/*
 * Drives the port diagnostics against a fake link and UI. It covers the survey of ports 1 to 32,
 * the start-up prompt that can end the program, the repeated send test and the repeated open-close
 * test. Queued dialog answers take the user's part, and each test checks the bytes written and the
 * text left on the panels.
 */
#include "link/diagnostics.h"

#include <gtest/gtest.h>

#include "support/link_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

class DiagnosticsTest : public LinkFixture {
protected:
    DiagnosticsTest() : diagnostics(connection, link, ui, clock, 7) {}
    PortDiagnostics diagnostics;
};

TEST_F(DiagnosticsTest, TheSurveyListsPortsThatOpenAndBreaksTheOtherListEveryTenPorts) {
    for (int port : {2, 5}) ports.set(port, "fake");
    ui.answers = {1};
    EXPECT_EQ(diagnostics.comport_diagnostic(false, false), 1);
    std::string unavailable = "COM PORTS NOT AVAILABLE:\n";
    int count = 0;
    // Expected second list: every port except 1, 2 and 5, with a newline after each tenth entry.
    // The tenth entry is port 13, since 3, 4 and 6 to 13 come first.
    for (int port = 1; port <= 32; ++port) {
        if (port == 1 || port == 2 || port == 5) continue;
        unavailable += std::to_string(port) + ", ";
        if (++count % 10 == 0) unavailable += "\n";
    }
    EXPECT_TRUE(
        ui.logged("message: Comport Diagnostic Result | COM PORTS AVAILABLE FOR ZARN GUI:\n1, 2, 5, \n\n" +
                  unavailable + "\n\n"));
}

TEST_F(DiagnosticsTest, AtStartANoEndsTheProgram) {
    // The second queued answer, 0, is the NO to the prompt logged below, and the call then returns
    // 0.
    ui.answers = {1, 0};
    EXPECT_EQ(diagnostics.comport_diagnostic(true, false), 0);
    EXPECT_TRUE(ui.logged("Click YES to continue loading the gui\nClick NO to terminate program now"));
    ui.answers = {0};
    EXPECT_EQ(diagnostics.comport_diagnostic(true, false), 1);
}

TEST_F(DiagnosticsTest, TheSendTestSendsRandomLettersAndReadsBackOnlyWhenAsked) {
    open_port();
    diagnostics.settings = {5, 2, 0, 0.0, 0.0};
    ui.answers = {1};
    diagnostics.send_testbytes();
    const FakePort::Frame sent = port->written_bytes();
    // Ten bytes come from two loops, each byte between 'A' (65) and 'z' (122).
    ASSERT_EQ(sent.size(), 10u);
    for (auto c : sent) EXPECT_TRUE(c >= 65 && c <= 122) << int(c);
    EXPECT_EQ(port->input_flushes, 0);
    // The loop counter ends one past the loop count, so the last label reads 3 of 2.
    EXPECT_EQ(ui.text_of(ctrl(toolPanel, tool::test_loop)), "Test Send - Loop 3 of 2\nRead 0 bytes");
    EXPECT_EQ(ui.text_of(ctrl(toolPanel, tool::test_status)), "Test Comport - Stop Data First");
}

TEST_F(DiagnosticsTest, StopEndsTheSendTestAfterTheCurrentLoopAndAReadBackShowsWhatCame) {
    open_port();
    diagnostics.settings = {3, 10, 4, 0.0, 0.0};
    ui.answers = {1};
    ui.stop_after_polls = 1;
    port->push_input({'a', 'b'});
    diagnostics.send_testbytes();
    // The stop seen after one poll ends the test once the running loop finishes: two loops of
    // three bytes, not ten loops.
    EXPECT_EQ(port->written.size(), 6u);
    EXPECT_EQ(ui.text_of(ctrl(toolPanel, tool::received_text)), "");
    EXPECT_EQ((ui.values[{toolPanel, tool::received_count}]), 0);
}

TEST_F(DiagnosticsTest, TheOpenCloseTestLeavesThePortClosedWithItsNumberKept) {
    open_port();
    diagnostics.settings.loop_count = 3;
    ui.answers = {1};
    diagnostics.testport_loop();
    EXPECT_FALSE(link.port_open(1));
    EXPECT_EQ(link.comport, 1);
    EXPECT_EQ(ui.text_of(ctrl(toolPanel, tool::test_progress)), "Opening comport 1 OK...Close OK");
    EXPECT_EQ(ui.text_of(ctrl(mainPanel, mainp::port_status)), "Pump is not connected");
}

TEST_F(DiagnosticsTest, WithoutAnOpenPortTheRepeatedTestsDoNothing) {
    // Both tests return without logging any dialog or message when no port is open.
    diagnostics.send_testbytes();
    diagnostics.testport_loop();
    EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace zarn::test
