#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/serial_backend.h"
#include "runtime/serial_port.h"

class QSerialPort;

namespace zarn {

// A real serial device (or a pseudo-terminal) through Qt SerialPort, used in
// blocking mode without an event loop. A QCoreApplication must exist.
class QtSerialPort : public SerialPort {
public:
    explicit QtSerialPort(std::string device);
    ~QtSerialPort() override;

    int open(const PortSettings& settings) override;
    void close() override;
    bool is_open() const override;
    void set_timeout(double seconds) override { timeout_ms_ = static_cast<int>(seconds * 1000.0 + 0.5); }
    int write_byte(std::uint8_t byte) override;
    int write(const std::uint8_t* bytes, int count) override;
    int read_byte() override;
    int read(std::uint8_t* buffer, int count) override;
    void flush_input() override;
    void flush_output() override;
    int output_queue_length() override;
    bool gone() const override { return gone_; }

private:
    // Waits until at least one byte is buffered or the deadline (ms since the
    // timer started) passes; notices a device that went away.
    bool wait_for_data(long long deadline_ms);
    void check_gone();

    std::string device_;
    std::unique_ptr<QSerialPort> port_;
    int timeout_ms_ = 10000;
    bool gone_ = false;
};

// Opens "sim" nowhere (that is the in-process simulator's) and every other
// device through Qt.
std::unique_ptr<SerialPort> open_qt_serial_port(const std::string& device);

}  // namespace zarn
