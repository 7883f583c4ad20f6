#pragma once

#include <gtest/gtest.h>

#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/port_map.h"
#include "support/fake_port.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "ui/messages.h"
#include "variables/variable_table.h"

namespace zarn::test {

// The link layer over a FakePort on COM1, with the small definition set loaded.
class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
        : messages(ui, clock),
          status_lines(ui),
          vars(ui, clock),
          link(ui, clock, ports,
               [this](const std::string&) {
                   auto p = std::make_unique<FakePort>(clock);
                   p->replies = replies;
                   port = p.get();
                   return p;
               }),
          tx(link, vars, display, access, ui, clock, messages),
          display(vars, ui),
          access(ui, flags, display),
          connection({link, tx, vars, display, access, flags, ui, clock, messages, status_lines}) {
        ports.set(1, "fake");
        vars.canvars_filename = fixture_dir() / "canvars_small.csv";
        vars.init_variables();
    }

    // Opens COM1 as the link does once a controller has answered.
    void open_port() {
        ASSERT_EQ(link.open_com_config(1, 38400), 0);
        link.comport = 1;
        link.set_com_time(0.2);
    }

    // Times of the written bytes relative to the first one.
    double time_of_byte(size_t i) const { return port->written.at(i).at; }

    std::map<FakePort::Frame, FakePort::Frame> replies;
    VirtualClock clock;
    ScriptedUi ui;
    Messages messages;
    StatusLines status_lines;
    PortMap ports;
    VariableTable vars;
    SerialLink link;
    Transactions tx;
    ProgramFlags flags;
    VariableDisplay display;
    Access access;
    Connection connection;
    FakePort* port = nullptr;
};

}  // namespace zarn::test
