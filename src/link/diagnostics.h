#pragma once

#include <cstdint>
#include <random>

#include "link/connection.h"

namespace zarn {

// The service tests of the PC side of the link: which ports open, opening
// and closing the port in use again and again, and sending random text.
class PortDiagnostics {
public:
    // The tool panel's test settings.
    struct Settings {
        int byte_count = 10;
        int loop_count = 10;
        int readback_count = 0;
        double byte_delay = 0.0;
        double loop_delay = 0.1;
    };

    PortDiagnostics(Connection& connection, SerialLink& link, UserInterface& ui, Clock& clock,
                    std::uint32_t seed = std::random_device{}())
        : connection_(connection), link_(link), ui_(ui), clock_(clock), random_(seed) {}

    // The survey of ports 1 to 32. 0 when the person chose to end the program.
    int comport_diagnostic(bool at_start, bool per_port);
    void testport_loop();
    void send_testbytes();

    Settings settings;

private:
    void show(int control, const std::string& text);

    Connection& connection_;
    SerialLink& link_;
    UserInterface& ui_;
    Clock& clock_;
    std::mt19937 random_;
};

}  // namespace zarn
