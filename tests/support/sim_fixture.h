#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/system.h"
#include "runtime/loopback_port.h"
#include "sim/simulator.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

namespace zarn::test {

// A whole System talking to simulated controllers on a virtual clock. Each
// simulator is a device name the port map can point a COM port at.
class SimFixture : public ::testing::Test {
protected:
    SimFixture() : system(ui, clock, opener(), program_copy(dir)) {
        system.ports.clear();
        system.journal.folder = dir / "history";
        add_controller("sim", 1);
    }

    sim::Simulator& add_controller(const std::string& device, int port, sim::SimConfig config = {}) {
        if (config.program_folder.empty()) config.program_folder = data_dir();
        if (config.nonvolatile_file.empty()) config.nonvolatile_file = dir / (device + "-nvram.txt");
        controllers[device] = std::make_unique<sim::Simulator>(config);
        system.ports.set(port, device);
        return *controllers[device];
    }
    sim::Simulator& controller(const std::string& device = "sim") { return *controllers.at(device); }

    // The program's own folder, a copy of the definition files: the program writes beside them.
    static std::filesystem::path program_copy(const TempDir& dir) {
        const std::filesystem::path folder = dir / "program";
        std::filesystem::copy(data_dir(), folder, std::filesystem::copy_options::recursive);
        return folder;
    }

    // Loads the definitions and finds the controller, as a program does at start.
    void connect() {
        ASSERT_TRUE(system.load_definitions());
        ASSERT_EQ(system.connection.open_and_connect32(), 1);
    }

    PortOpener opener() {
        return [this](const std::string& device) -> std::unique_ptr<SerialPort> {
            auto it = controllers.find(device);
            if (it == controllers.end()) return nullptr;
            return std::make_unique<LoopbackPort>(*it->second, clock);
        };
    }

    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    std::map<std::string, std::unique_ptr<sim::Simulator>> controllers;
    System system;
};

}  // namespace zarn::test
