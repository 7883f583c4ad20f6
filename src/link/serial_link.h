#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "link/frames.h"
#include "runtime/clock.h"
#include "runtime/port_map.h"
#include "runtime/serial_port.h"
#include "ui/user_interface.h"

namespace zarn {

// The engineer command panel's link settings. They start so that the link
// works without anyone touching them.
struct LinkSettings {
    bool confirm_each_byte = false;
    double byte_delay = 0.0;  // seconds after every byte sent
    bool wait_output_empty = false;
    int read_step = 0;  // 0 off, 1 confirm each byte read, 2+ also wait 0.01 s per byte
    // Seconds after each character of a text write. The next frame starts by
    // discarding unsent output, so a character needs time to leave the port;
    // the same 0.02 s that follows any value frame.
    double char_delay = 0.02;
    double readback_delay = 0.1;  // seconds before reading a value back after writing it
};

// The COM port of the controller link and the byte-level primitives over it:
// frames are sent from int buffers byte by byte, replies are read byte by
// byte, and every byte is traced on the engineer command panel.
class SerialLink {
public:
    static constexpr int kMaxPort = 32;
    static constexpr int comspeed[4] = {9600, 19200, 28800, 38400};
    static constexpr int kInputQueue = 512;

    SerialLink(UserInterface& ui, Clock& clock, PortMap& ports, PortOpener opener);
    ~SerialLink();

    // --- the port operations, by port number 1 to 32
    // Opens with the controller link's line settings; negative on failure.
    int open_com_config(int port, int baud);
    // Opens with default settings, only to learn whether the port opens.
    int open_com(int port);
    void close_com(int port);
    // Read time-out of the port in use.
    void set_com_time(double seconds);
    bool port_open(int port) const;
    // True when the device of the port in use has gone away.
    bool port_gone() const;
    // "COM3", or "n/a" for 0.
    std::string comstring(int port) const;
    const PortMap& port_map() const { return ports_; }

    // --- primitives on `comport`
    // Sends a frame: 0 when every byte of it went out, -1 when the port is missing or the frame
    // stopped short (the port went away, a byte was refused, the person stopped it).
    int comwritebuf(const IntBuffer& buffer);
    // Reads `count` bytes, or with a count of 0 a line: up to a CR and one byte more. A line read
    // also ends after `most` bytes (at most 999), so a reader that wants only so many bytes more
    // does not wait a time-out for a line end that is not coming.
    int comread(int count, IntBuffer& buffer, int most = kLineReadMost);
    static constexpr int kLineReadMost = 999;
    // The read of a data block of `count` bytes: what came within the read time-out and, once
    // `count` bytes are in, whatever follows them until the line has been quiet for
    // block_quiet_time (at most kMaxBlockRead bytes in all). Returns how many bytes came: fewer
    // than `count` for a block cut short, more for a longer block than expected. Only a block of
    // exactly `count` bytes is copied into `buffer`. Both queues are flushed afterwards.
    int comreadbytes_data(int count, std::span<int> buffer);
    // The block read of the older standard controller: one read of `count`
    // bytes into a buffer refilled with -1; 0 when nothing came, else count.
    int comreadbytes_stdolve(int count, IntBuffer& buffer);
    int send_ack();
    // One byte straight to the port, without the flushes and tracing of a frame.
    int com_wrt_byte(int byte);
    // Several bytes straight to the port in one hand-over.
    int com_wrt(const std::uint8_t* bytes, int count);
    // One byte from the port within its time-out: 0..255, or negative.
    int com_rd_byte();
    void flush_queues();
    int output_queue_length() const;

    int comport = 0;
    std::array<int, kMaxPort + 1> portarray{};
    int baud_rate_index = 3;
    int reading_atod_data = 0;
    LinkSettings settings;

    static constexpr int kMaxBlockRead = 3000;
    // A byte on the line: start bit, 8 data bits, stop bit.
    static constexpr int kBitsPerByte = 10;
    // How long the line must stay quiet after a data block before the block counts as whole:
    // the time of two more bytes at the line's speed, 0.52 ms at 38400 baud. A byte within it
    // belongs to a longer block.
    static constexpr double block_quiet_time(int baud) { return 2.0 * kBitsPerByte / baud; }
    // A port's read time-out until set_com_time gives it one: the serial backends' own.
    static constexpr double kOpenReadTimeout = 10.0;

private:
    SerialPort* port(int number) const;
    // Takes the bytes that keep coming, each within block_quiet_time of the last, into `bytes`
    // (at most `room`); returns how many came.
    int read_until_quiet(SerialPort& p, std::uint8_t* bytes, int room);

    UserInterface& ui_;
    Clock& clock_;
    PortMap& ports_;
    PortOpener opener_;
    std::array<std::unique_ptr<SerialPort>, kMaxPort + 1> open_ports_;
    // The line speed each port was opened with, and the read time-out it was given.
    std::array<int, kMaxPort + 1> port_baud_{};
    std::array<double, kMaxPort + 1> read_timeouts_{};
};

}  // namespace zarn
