/*
 * Answers the read of 8193 according to the refusal fault, and starts the loader only when there
 * is none.
 */
#include "sim/download_start_protocol.h"

#include "sim/bootloader.h"

namespace zarn::sim {

bool DownloadStartProtocol::handle(const Frame& frame, double now, Reply& reply) {
    // Any other frame returns false so that later handlers see it.
    if (frame.kind() != FrameKind::Read || frame.number() != kStartVariable) return false;
    switch (faults_.refuse_start) {
        case StartRefusal::kCommandFail:
            reply = loader_line("CommandFAIL");
            return true;
        case StartRefusal::kSilent:
            return true;
        case StartRefusal::kNone:
            break;
    }
    reply = loader_line("CommandOK");
    start_loader_(now);
    return true;
}

}  // namespace zarn::sim
