/*
 * Carries host-side serial calls to an in-process peer and turns every wait for a reply into a
 * delay on the shared clock. A read therefore advances the clock to the arrival time of each byte
 * instead of sleeping.
 */
#include "runtime/loopback_port.h"

namespace zarn {

int LoopbackPort::open(const PortSettings& settings) {
    if (open_ || peer_.hung_up()) return kSerialError;
    open_ = true;
    peer_.host_opened(settings, clock_.timer());
    return 0;
}

void LoopbackPort::close() {
    if (!open_) return;
    open_ = false;
    peer_.host_closed(clock_.timer());
}

int LoopbackPort::write_byte(std::uint8_t byte) {
    if (!open_) return kSerialError;
    if (peer_.hung_up()) return kSerialGone;
    peer_.host_wrote(byte, clock_.timer());
    return 1;
}

int LoopbackPort::take_byte_before(double deadline) {
    if (!open_) return kSerialError;
    if (peer_.hung_up()) return kSerialGone;
    std::optional<TimedByte> next = peer_.next_reply();
    // With no byte, or one due after the deadline, the clock runs to the deadline and the read
    // times out with the byte left queued.
    if (!next || next->at > deadline) {
        clock_.delay(deadline - clock_.timer());
        return kSerialTimeout;
    }
    clock_.delay(next->at - clock_.timer());
    peer_.take_reply();
    return next->value;
}

int LoopbackPort::read_byte() { return take_byte_before(clock_.timer() + timeout_); }

int LoopbackPort::read(std::uint8_t* buffer, int count) {
    // One deadline covers the whole call, so read waits at most one time-out in total however many
    // bytes are asked for.
    const double deadline = clock_.timer() + timeout_;
    int received = 0;
    while (received < count) {
        int byte = take_byte_before(deadline);
        if (byte < 0) break;
        buffer[received++] = static_cast<std::uint8_t>(byte);
    }
    return received;
}

void LoopbackPort::flush_input() {
    const double now = clock_.timer();
    while (std::optional<TimedByte> next = peer_.next_reply()) {
        // Bytes due after now have not arrived yet and stay queued.
        if (next->at > now) break;
        peer_.take_reply();
    }
}

}  // namespace zarn
