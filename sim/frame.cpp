/*
 * Recognises the controller's 4-byte frames and reads their fields. A frame starts and ends with
 * the same marker byte. FrameWindow slides over the incoming bytes until a window looks like a
 * frame, and it drops a partial frame after a pause.
 */
#include "sim/frame.h"

#include <algorithm>

namespace zarn::sim {

namespace {

constexpr std::uint8_t kAckByte = 0x06;
constexpr std::uint8_t kDataByte = 0x30;
constexpr std::uint8_t kAddressByte = 0x31;
constexpr std::uint8_t kWriteFlag = 0x80;

// Only the first and last bytes are checked, so the two middle bytes may hold anything.
bool is_frame(const FrameBytes& bytes) {
    const std::uint8_t first = bytes[0];
    return (first == kAckByte || first == kDataByte || first == kAddressByte) && bytes[3] == first;
}

}  // namespace

FrameKind Frame::kind() const {
    if (bytes[0] == kAckByte) return FrameKind::Ack;
    if (bytes[0] == kDataByte) return FrameKind::Value;
    // Any other first byte is read as the address byte; push passes on only windows that start
    // with one of the three markers.
    return (bytes[1] & kWriteFlag) ? FrameKind::Write : FrameKind::Read;
}

int Frame::number() const { return (bytes[1] & ~kWriteFlag) * 256 + bytes[2]; }

std::optional<Frame> FrameWindow::push(std::uint8_t byte, double at) {
    // For example, a byte at 2.0 s after one at 1.4 s: the 0.6 s gap exceeds kFrameGap, so this
    // byte starts a new window.
    if (size_ > 0 && at - last_at_ > kFrameGap) size_ = 0;
    last_at_ = at;
    window_[size_++] = byte;
    if (size_ < 4) return std::nullopt;
    if (is_frame(window_)) {
        size_ = 0;
        return Frame{window_};
    }
    // Drops the oldest byte and keeps three, so the next byte tests the window one position on.
    std::shift_left(window_.begin(), window_.end(), 1);
    size_ = 3;
    return std::nullopt;
}

}  // namespace zarn::sim
