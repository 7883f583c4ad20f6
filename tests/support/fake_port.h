#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "runtime/clock.h"
#include "runtime/serial_port.h"

namespace zarn::test {

// A serial port that records every byte written with the time it was written
// and answers complete 4-byte frames from a table. Reading waits on the
// (virtual) clock like a real port.
class FakePort : public SerialPort {
public:
    using Frame = std::vector<std::uint8_t>;
    struct Written {
        std::uint8_t byte;
        double at;
    };

    explicit FakePort(Clock& clock) : clock_(clock) {}

    // The reply to a frame; frames without one get no answer.
    std::map<Frame, Frame> replies;
    // Replies given once each, in order, before the frame's entry in `replies`.
    std::map<Frame, std::deque<Frame>> queued_replies;
    std::vector<Written> written;
    int input_flushes = 0;
    int output_flushes = 0;
    double timeout = 0.0;
    bool hang_up = false;

    // Bytes the "controller" sends on its own, available at once.
    void push_input(const Frame& bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }
    Frame written_bytes() const;

    int open(const PortSettings&) override {
        open_ = true;
        return 0;
    }
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    void set_timeout(double seconds) override { timeout = seconds; }
    int write_byte(std::uint8_t byte) override;
    int read_byte() override;
    int read(std::uint8_t* buffer, int count) override;
    void flush_input() override {
        ++input_flushes;
        input_.clear();
    }
    void flush_output() override { ++output_flushes; }
    int output_queue_length() override { return 0; }
    bool gone() const override { return hang_up; }

private:
    Clock& clock_;
    bool open_ = false;
    Frame frame_;
    std::deque<std::uint8_t> input_;
};

}  // namespace zarn::test
