#pragma once

#include <string>

#include "runtime/serial_backend.h"
#include "runtime/serial_port.h"

namespace zarn {

// A serial device through the Win32 communications functions, used in blocking mode: the
// read time-out is the port's own (SetCommTimeouts), the output queue length is the driver's
// (ClearCommError). Reaches COM10 and above through the "\\.\COMn" form of the name.
class Win32SerialPort : public SerialPort {
public:
    explicit Win32SerialPort(std::string device);
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    int open(const PortSettings& settings) override;
    void close() override;
    bool is_open() const override { return handle_ != nullptr; }
    void set_timeout(double seconds) override;
    int write_byte(std::uint8_t byte) override;
    int write(const std::uint8_t* bytes, int count) override;
    int read_byte() override;
    int read(std::uint8_t* buffer, int count) override;
    void flush_input() override;
    void flush_output() override;
    int output_queue_length() override;
    bool gone() const override { return gone_; }

private:
    // One ReadFile that waits at most `ms` for the first byte; the bytes read, or -1 on failure.
    int read_some(std::uint8_t* buffer, int count, unsigned long ms);
    bool apply_read_timeout(unsigned long ms);
    // Notes a failed call: gone when the error says the device is no longer there.
    void failed();

    std::string device_;
    void* handle_ = nullptr;
    unsigned long timeout_ms_ = 10000;
    unsigned long applied_ms_ = ~0UL;
    bool gone_ = false;
};

// "COM12" → "\\.\COM12"; a name that already has a "\\" prefix is kept.
std::string win32_device_path(const std::string& device);

// True for the Win32 error codes with which a read or write fails once the device has gone
// (a USB adapter pulled): access denied, bad command, device removed and their kin.
bool win32_error_means_gone(unsigned long code);

}  // namespace zarn
