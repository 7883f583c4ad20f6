#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zarn {

// Line settings handed to SerialPort::open. The defaults are those of a plain
// "does this port open" probe; the controller link asks for 38400 8N1.
struct PortSettings {
    int baud = 9600;
    int parity = 0;  // 0 none, 1 odd, 2 even
    int data_bits = 8;
    int stop_bits = 1;
    int input_queue = 512;
    int output_queue = 512;  // -1: leave to the backend
};

// Result codes of the byte operations; every failure is negative.
constexpr int kSerialTimeout = -1;
constexpr int kSerialError = -2;
constexpr int kSerialGone = -3;  // the device disappeared (unplugged adapter, closed pty)

// One serial device, used synchronously from the program's single thread.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Negative when the device cannot be opened with these settings.
    virtual int open(const PortSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;

    // How long read_byte and read wait for data, in seconds.
    virtual void set_timeout(double seconds) = 0;

    // Hands one byte to the device in order; negative on failure.
    virtual int write_byte(std::uint8_t byte) = 0;
    // Hands several bytes to the device in one go, as write_byte would one
    // after another with no pause; negative on failure.
    virtual int write(const std::uint8_t* bytes, int count) {
        for (int i = 0; i < count; ++i) {
            int r = write_byte(bytes[i]);
            if (r < 0) return r;
        }
        return count;
    }
    // 0..255, or kSerialTimeout when nothing came within the time-out, or another negative on failure.
    virtual int read_byte() = 0;
    // Reads up to count bytes within one time-out; returns how many came (0 on time-out or failure).
    virtual int read(std::uint8_t* buffer, int count) = 0;

    virtual void flush_input() = 0;
    virtual void flush_output() = 0;
    virtual int output_queue_length() = 0;

    // True once the device has hung up; reads then fail at once instead of timing out.
    virtual bool gone() const = 0;
};

// Makes the port object for a device name ("/dev/ttyUSB0", "COM3", "sim", ...).
using PortOpener = std::function<std::unique_ptr<SerialPort>(const std::string& device)>;

}  // namespace zarn
