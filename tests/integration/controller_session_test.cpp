/*
 * Exercises the transaction and connection layers end to end against the simulator. It covers
 * finding the controller, single and bulk reads, writes, the store to nonvolatile memory, and
 * dropped, garbled, late or hung-up traffic. Each test connects or searches, applies faults
 * through controller().faults, and compares the local variable table with the simulator's values
 * and counters. Text variables come back with "\r\n" appended, so the text comparisons add it.
 */
#include <gtest/gtest.h>

#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

class ControllerSession : public SimFixture {};

TEST_F(ControllerSession, TheSearchFindsTheControllerAndReadsItsVersion) {
    connect();
    EXPECT_EQ(system.link.comport, 1);
    // The connect reads variable 2's text, and its handshake accounts for exactly one ACK frame.
    EXPECT_EQ(system.variables.find(2)->text, controller().text(2) + "\r\n");
    EXPECT_EQ(controller().counters().ack_frames, 1);
    EXPECT_EQ(ui.panel_texts.back(), "\nConnected on COM 1");
}

TEST_F(ControllerSession, APortThatDoesNotAnswerIsTriedTwiceThenTheNextPortConnects) {
    sim::SimConfig deaf;
    // Port 1 holds a controller that drops every frame and port 3 a working one. Port 2 is set
    // with an empty string and is not listed by scan_open_ports. The search gives port 1 two ACKs,
    // closes it, then connects on 3.
    auto& silent = add_controller("silent", 1, deaf);
    silent.faults.drop_probability = 1.0;
    add_controller("sim", 3);
    system.ports.set(2, "");
    ASSERT_TRUE(system.load_definitions());
    EXPECT_EQ(system.connection.scan_open_ports(), "1,3");
    ASSERT_EQ(system.connection.open_and_connect32(), 1);
    EXPECT_EQ(system.link.comport, 3);
    EXPECT_EQ(silent.counters().ack_frames, 2);
    EXPECT_FALSE(system.link.port_open(1));
}

TEST_F(ControllerSession, NoAnsweringControllerMeansControllerNotFound) {
    controller().faults.garble_all = true;
    ASSERT_TRUE(system.load_definitions());
    EXPECT_EQ(system.connection.open_and_connect32(), 0);
    EXPECT_EQ(system.link.comport, 0);
    EXPECT_EQ(controller().counters().ack_frames, 4);  // two tries in each of two passes
    EXPECT_EQ(ui.panel_texts.back(), "\nCONTROLLER NOT FOUND");
}

TEST_F(ControllerSession, ABulkReadBringsEveryListedVariableIntoTheTable) {
    connect();
    controller().set_value(21, 140);
    controller().set_text(11, "TEST BENCH 4");
    ASSERT_EQ(system.tx.read_pump_variables(1), 1);
    int listed = 0;
    // Walks every variable number from 1 below kVariableCount and checks only those marked for the
    // bulk read, comparing text or value by kind. More than 100 such variables must be found.
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *system.variables.find(n);
        if (!v.read_in_bulk()) continue;
        ++listed;
        ASSERT_TRUE(controller().exists(n)) << n;
        if (v.kind == kind_text) {
            EXPECT_EQ(v.text, controller().text(n) + "\r\n") << n;
        } else {
            EXPECT_EQ(v.value, controller().value(n)) << n;
        }
    }
    EXPECT_GT(listed, 100);
    EXPECT_EQ(system.variables.find(21)->value, 140);
    EXPECT_EQ(system.variables.find(11)->text, "TEST BENCH 4\r\n");
}

TEST_F(ControllerSession, WrittenValuesAndTextsAreReadBack) {
    connect();
    system.tx.send_command_data(40, 2);
    system.tx.set_variable_string(11, "LINE 7");
    EXPECT_EQ(system.tx.read_pump_variable(40), 1);
    EXPECT_EQ(system.variables.find(40)->value, 2);
    system.tx.read_pump_variable(11);
    EXPECT_EQ(system.variables.find(11)->text, "LINE 7\r\n");
    EXPECT_EQ(controller().counters().last_written.at(40), 2);
}

TEST_F(ControllerSession, StoredSettingsSurviveARestartOfTheController) {
    connect();
    system.tx.send_command_data(40, 8);
    const double start = clock.timer();
    // The store takes more than 14.9 s of clock time and counts one nonvolatile store.
    system.tx.save_to_novram();
    EXPECT_GT(clock.timer() - start, 14.9);
    EXPECT_EQ(controller().counters().nonvolatile_stores, 1);

    // A new simulator built from the same config sees 8 in variable 40, so the stored value
    // outlives the object that stored it.
    sim::Simulator restarted(controller().config());
    EXPECT_EQ(restarted.value(40), 8);
}

TEST_F(ControllerSession, AControllerThatHangsUpEndsTheBulkReadWithoutWaitingOutTimeOuts) {
    connect();
    // The controller hangs up after 30 frames. The bulk read returns -1, the port is reported
    // gone, the panel is hidden, and the time stays below 30 × 0.05 = 1.5 s.
    controller().faults.hang_up_after = 30;
    const double start = clock.timer();
    EXPECT_EQ(system.tx.read_pump_variables(1), -1);
    EXPECT_TRUE(system.link.port_gone());
    EXPECT_LT(clock.timer() - start, 30 * 0.05);
    EXPECT_FALSE(ui.panel.visible);
}

TEST_F(ControllerSession, ALateReplyIsNeverTakenForTheNextRequest) {
    connect();
    controller().set_value(40, 3);
    controller().set_value(41, 2100);
    system.variables.find(40)->value = 7;
    // A 0.45 s reply delay makes the read of 40 return 0. The seeded 7 stays in the table, with
    // from_controller false.
    controller().faults.delay = 0.45;
    EXPECT_EQ(system.tx.read_pump_variable(40), 0);
    EXPECT_EQ(system.variables.find(40)->value, 7);
    EXPECT_FALSE(system.variables.find(40)->from_controller);
    controller().faults.delay = 0.0;
    // Both late replies to 40 have come and gone before 41 is asked for.
    EXPECT_EQ(system.tx.read_pump_variable(41), 1);
    EXPECT_EQ(system.variables.find(41)->value, 2100);
    EXPECT_EQ(system.tx.read_pump_variable(40), 1);
    EXPECT_EQ(system.variables.find(40)->value, 3);
}

}  // namespace
}  // namespace zarn::test
