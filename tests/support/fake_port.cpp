/*
 * A scripted serial port. Each written byte is logged with the clock time. Every fourth byte
 * completes a frame, which is matched first against one-shot queued replies and then against
 * standing replies, and the matched reply is pushed onto the input. An empty input costs the
 * port's timeout on the virtual clock.
 */
#include "support/fake_port.h"

namespace zarn::test {

FakePort::Frame FakePort::written_bytes() const {
    Frame out;
    for (const Written& w : written) out.push_back(w.byte);
    return out;
}

int FakePort::write_byte(std::uint8_t byte) {
    // A hung-up port returns before logging, so a lost byte never appears in written.
    if (hang_up) return kSerialGone;
    written.push_back({byte, clock_.timer()});
    frame_.push_back(byte);
    // The frame is cleared whether or not it matched, so an unmatched frame gets no reply.
    if (frame_.size() == 4) {
        // Queued replies for a frame are used once each, in order; when they run out, the standing
        // reply answers.
        if (auto queued = queued_replies.find(frame_);
            queued != queued_replies.end() && !queued->second.empty()) {
            push_input(queued->second.front());
            queued->second.pop_front();
        } else if (auto it = replies.find(frame_); it != replies.end()) {
            push_input(it->second);
        }
        frame_.clear();
    }
    return 1;
}

int FakePort::read_byte() {
    if (hang_up) return kSerialGone;
    if (input_.empty()) {
        clock_.delay(timeout);
        return kSerialTimeout;
    }
    std::uint8_t b = input_.front();
    input_.pop_front();
    return b;
}

int FakePort::read(std::uint8_t* buffer, int count) {
    int n = 0;
    while (n < count && !input_.empty()) {
        buffer[n++] = input_.front();
        input_.pop_front();
    }
    // One timeout covers a short read, and the count returned may be 0; this path does not check
    // hang_up.
    if (n < count) clock_.delay(timeout);
    return n;
}

}  // namespace zarn::test
