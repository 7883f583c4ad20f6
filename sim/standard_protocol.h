#pragma once

#include "sim/frame_handler.h"
#include "sim/variable_store.h"

namespace zarn::sim {

// The older standard OLVE controller's firmware. It knows one request, the text read of a
// variable below 256, and answers it with a fixed-length record: a lead byte, then the text
// padded with NUL bytes to the variable's longest text. Everything else, the ACK included,
// goes unanswered, which is how a host tells this controller from a ZARN or OLVE.
class StandardProtocol : public FrameHandler {
public:
    static constexpr int kLongestRecord = 50;
    static constexpr std::uint8_t kLeadByte = 0x31;

    explicit StandardProtocol(const VariableStore& store) : store_(store) {}

    bool handle(const Frame& frame, double now, Reply& reply) override;

private:
    const VariableStore& store_;
};

}  // namespace zarn::sim
