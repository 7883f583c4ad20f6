#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/clock.h"
#include "runtime/loopback_port.h"
#include "sim/simulator.h"
#include "support/test_support.h"

namespace zarn::test {

using LiveBytes = std::vector<std::uint8_t>;

// A simulated controller on the shipped definition files, read through a LoopbackPort on a
// virtual clock. Reads take what has arrived by now and wait for nothing, so the pump sees time
// pass only where a test lets it.
class SimulatorLiveFixture : public ::testing::Test {
public:
    // Controller models, variable 33.
    static constexpr int kOlve = 2;
    static constexpr int kZarn = 1;
    static constexpr int kKx07 = 8;

protected:
    sim::SimConfig shipped(int model = kOlve) const {
        sim::SimConfig c;
        c.program_folder = data_dir();
        c.nonvolatile_file = dir / "nvram.txt";
        c.model = model;
        return c;
    }

    void start(const sim::SimConfig& c) {
        port.reset();
        simulator = std::make_unique<sim::Simulator>(c);
        port = std::make_unique<LoopbackPort>(*simulator, clock);
        PortSettings settings;
        settings.baud = c.line_baud();
        ASSERT_EQ(port->open(settings), 0);
        port->set_timeout(0.0);
    }

    void send(const LiveBytes& bytes) {
        for (std::uint8_t b : bytes) port->write_byte(b);
    }
    LiveBytes receive() {
        LiveBytes out(1000);
        out.resize(static_cast<size_t>(port->read(out.data(), static_cast<int>(out.size()))));
        return out;
    }
    static LiveBytes frame(std::uint8_t kind, int number) {
        return {kind, static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF), kind};
    }
    LiveBytes read(int number) {
        send(frame(0x31, number));
        return receive();
    }
    // A setting written as the program writes it: the value frame, then the write frame.
    void write(int number, int value) {
        send(frame(0x30, value));
        send(frame(0x31, number | 0x8000));
    }
    void wait(double seconds) { clock.advance_to(clock.timer() + seconds); }

    static int word(const LiveBytes& block, int position) {
        const auto p = static_cast<size_t>(position) * 2;
        if (p + 1 >= block.size()) return -1;
        return block[p] * 256 + block[p + 1];
    }

    void set_values(std::initializer_list<std::pair<int, int>> values) {
        for (const auto& [number, value] : values) simulator->set_value(number, value);
    }

    // Settings and a pump state whose every value is known, with no noise: mode 1, a 75 cc
    // pump that is not over-center, commanded to 40 % and standing at 38 %.
    void pin() {
        set_values({{20, 1},
                    {21, 75},
                    {27, 0},
                    {41, 1660},
                    {141, 2420},
                    {159, 2990},
                    {181, 290},
                    {231, 2000},
                    {53, 2252},
                    {54, 778}});
        sim::PumpModel& m = simulator->model();
        m.speed_noise_rpm = 0.0;
        m.supply_voltage_noise = 0.0;
        m.displacement_percent = 38.0;
        m.pressure_bar = 200.0;
        m.load_sense_bar = 57.0;
        m.speed_rpm = 1812.0;
        m.case_temperature_c = 43.5;
        m.supply_voltage = 24.3;
    }

    TempDir dir;
    VirtualClock clock;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<LoopbackPort> port;
};

}  // namespace zarn::test
