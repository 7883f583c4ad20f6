#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/loopback_port.h"
#include "sim/simulator.h"
#include "support/test_support.h"
#include "unit/simulator_port_fixture.h"

namespace zarn::test::boot {

using sim::SimConfig;
using sim::SimMode;
using sim::Simulator;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kDefinitions =
    "21,Pump size,pump_size,2,0,0,500,75,0,0,0\r\n"
    "70,Store settings to NOVRAM,store_novram,1,0,0,1,0,0,0,0\r\n"
    "8193,Start software download,start_download,1,0,0,65535,0,0,0,0\r\n";
constexpr const char* kFactoryDefaults = ":File Description:\r\n:test\r\n21=90\r\n";

inline const Bytes kAck = {6, 6, 6, 6};
inline const Bytes kStart = {0x31, 0x20, 0x01, 0x31};

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline const Bytes kRxOK = text("RxOK\r\n");
inline const Bytes kRxWR = text("RxWR\r\n");

// A record as the host sends it: ':' and then the record in binary, checksum last.
inline Bytes record(std::uint8_t type, std::uint16_t address, const Bytes& data) {
    Bytes line = {':', static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                  static_cast<std::uint8_t>(address & 0xFF), type};
    for (std::uint8_t b : data) line.push_back(b);
    std::uint8_t sum = 0;
    for (size_t i = 1; i < line.size(); ++i) sum = static_cast<std::uint8_t>(sum + line[i]);
    line.push_back(static_cast<std::uint8_t>(-sum));
    return line;
}
inline Bytes data_record(std::uint16_t address, const Bytes& data) { return record(0x00, address, data); }
inline Bytes linear_address(std::uint16_t upper) {
    return record(0x04, 0, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
}
inline const Bytes kEnd = {':', 0x00, 0x00, 0x00, 0x01, 0xFF};

// A controller on small definition files with variable 21 (start value 75, factory value 90),
// the store variable 70 and the start variable 8193, on a LoopbackPort and a virtual clock.
class SimulatorBootFixture : public SimulatorPortFixture {
protected:
    SimulatorBootFixture() : SimulatorPortFixture(kDefinitions, kFactoryDefaults, 0.05) {}

    // Started by command, as the tool's ordinary download does.
    void start_loader(const SimConfig& c) {
        start(c);
        ASSERT_EQ(exchange(kStart), text("CommandOK\r\n"));
        ASSERT_EQ(simulator->mode(), SimMode::kLoader);
    }
    void start_loader() { start_loader(config()); }
};

}  // namespace zarn::test::boot
