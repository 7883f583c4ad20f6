#pragma once

#include <cstdint>
#include <optional>

#include "runtime/clock.h"
#include "runtime/serial_port.h"

namespace zarn {

// A byte on its way to the host and the time it has fully arrived.
struct TimedByte {
    std::uint8_t value;
    double at;
};

// The far end of an in-process serial line (the simulated controller). All
// times are those of the clock shared with the LoopbackPort.
class LoopbackPeer {
public:
    virtual ~LoopbackPeer() = default;
    virtual void host_opened(const PortSettings& settings, double now) = 0;
    virtual void host_closed(double now) = 0;
    // A byte the host wrote; `now` is when its last bit is on the wire.
    virtual void host_wrote(std::uint8_t byte, double now) = 0;
    // The earliest byte waiting for the host, if any.
    virtual std::optional<TimedByte> next_reply() const = 0;
    virtual void take_reply() = 0;
    virtual bool hung_up() const = 0;
};

// A SerialPort whose other end is a LoopbackPeer in the same process. Waiting
// for a reply that has not arrived is a Clock delay, so on a VirtualClock a
// whole session runs without sleeping.
class LoopbackPort : public SerialPort {
public:
    LoopbackPort(LoopbackPeer& peer, Clock& clock) : peer_(peer), clock_(clock) {}

    int open(const PortSettings& settings) override;
    void close() override;
    bool is_open() const override { return open_; }
    void set_timeout(double seconds) override { timeout_ = seconds; }
    int write_byte(std::uint8_t byte) override;
    int read_byte() override;
    int read(std::uint8_t* buffer, int count) override;
    void flush_input() override;
    void flush_output() override {}
    int output_queue_length() override { return 0; }
    bool gone() const override { return open_ && peer_.hung_up(); }

private:
    // Waits until the next reply byte has arrived or the deadline passes.
    int take_byte_before(double deadline);

    LoopbackPeer& peer_;
    Clock& clock_;
    bool open_ = false;
    double timeout_ = 10.0;
};

}  // namespace zarn
