/*
 * Gives each test a simulator built from definition and factory-default texts that the test passes
 * in, plus a LoopbackPort on a virtual clock as the host side. SetUp writes the two texts into a
 * temporary folder. A test calls start, either with its own SimConfig or with config(), before it
 * calls send, receive or exchange. start replaces both the simulator and the port, then opens the
 * port at the config's line rate with the fixture's read time-out.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/clock.h"
#include "runtime/loopback_port.h"
#include "sim/simulator.h"
#include "support/test_support.h"

namespace zarn::test {

// A simulated controller on definition files of the test's own, reached
// through a LoopbackPort on a virtual clock.
class SimulatorPortFixture : public ::testing::Test {
protected:
    using Bytes = std::vector<std::uint8_t>;

    SimulatorPortFixture(const char* definitions, const char* factory_defaults, double timeout)
        : definitions_(definitions), factory_defaults_(factory_defaults), timeout_(timeout) {}

    void SetUp() override {
        write_file(dir / "canvars.csv", definitions_);
        write_file(dir / "FWX-00017-P", factory_defaults_);
    }

    sim::SimConfig config() const {
        sim::SimConfig c;
        c.program_folder = dir.path();
        c.nonvolatile_file = dir / "nvram.txt";
        return c;
    }

    void start(const sim::SimConfig& c) {
        // The old port is dropped first because it was built on a reference to the simulator that
        // is about to be replaced.
        port.reset();
        simulator = std::make_unique<sim::Simulator>(c);
        port = std::make_unique<LoopbackPort>(*simulator, clock);
        open(c.line_baud());
    }
    void start() { start(config()); }

    void open(int baud) {
        PortSettings settings;
        settings.baud = baud;
        // ASSERT_EQ in a void helper returns only from open, not from the test that called it.
        ASSERT_EQ(port->open(settings), 0);
        port->set_timeout(timeout_);
    }

    void send(const Bytes& bytes) {
        for (std::uint8_t b : bytes) port->write_byte(b);
    }
    // What arrives within one read time-out, up to `count` bytes.
    Bytes receive(size_t count = 1000) {
        Bytes out(count);
        // The buffer is cut to the count that read returns, so when nothing arrives within the
        // time-out the result is an empty vector.
        out.resize(static_cast<size_t>(port->read(out.data(), static_cast<int>(out.size()))));
        return out;
    }
    Bytes exchange(const Bytes& bytes) {
        send(bytes);
        return receive();
    }

    TempDir dir;
    VirtualClock clock;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<LoopbackPort> port;

private:
    const char* definitions_;
    const char* factory_defaults_;
    double timeout_;
};

}  // namespace zarn::test
