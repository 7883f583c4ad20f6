#pragma once

#include <functional>
#include <utility>

#include "sim/boot_faults.h"
#include "sim/frame_handler.h"

namespace zarn::sim {

// The application's side of a software update: the read of variable 8193 is answered
// "CommandOK" and hands the line to the loader, unless a fault has the controller refuse.
// It must see the read before the variable protocol, which would answer 8193 as a number.
class DownloadStartProtocol : public FrameHandler {
public:
    static constexpr int kStartVariable = 8193;

    // `start_loader` is called with the time the read arrived, once its answer is decided.
    DownloadStartProtocol(const BootFaults& faults, std::function<void(double)> start_loader)
        : faults_(faults), start_loader_(std::move(start_loader)) {}

    bool handle(const Frame& frame, double now, Reply& reply) override;

private:
    const BootFaults& faults_;
    std::function<void(double)> start_loader_;
};

}  // namespace zarn::sim
