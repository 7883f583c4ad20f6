#include "sim/standard_protocol.h"

#include <algorithm>
#include <string>

namespace zarn::sim {

bool StandardProtocol::handle(const Frame& frame, double, Reply& reply) {
    // The firmware's request carries the variable in one byte after a zero one: a write flag
    // or a number from 256 up is nothing it knows.
    if (frame.kind() != FrameKind::Read || frame.bytes[1] != 0) return false;
    const int number = frame.number();
    if (!store_.is_text(number)) return false;
    // A text defined without a length gets the longest record the firmware has.
    const int defined = store_.longest_text(number);
    const int length = defined > 0 ? std::min(defined, kLongestRecord) : kLongestRecord;
    const std::string text = store_.text(number).substr(0, static_cast<size_t>(length));
    reply.assign(static_cast<size_t>(length) + 1, 0x00);
    reply[0] = kLeadByte;
    std::copy(text.begin(), text.end(), reply.begin() + 1);
    return true;
}

}  // namespace zarn::sim
