#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/frame_handler.h"
#include "sim/pump_model.h"
#include "sim/variable_store.h"

namespace zarn::sim {

// The controller's high-speed log: a write of 1 to variable 460 starts recording the four signals
// that 464 to 467 select, one sample each at the sample rate (462 per second) until the sample
// count (463) is in; a write of 0 stops it. A write to 470 to 473 is answered with that channel's
// block: 2 bytes (high, low) for each of the count's samples, 0 for those not recorded.
//
// It sees every frame before the other handlers, runs the pump through each sample time since
// the last frame, and takes none of them: the variables keep what is written to them.
class DspLogProtocol : public FrameHandler {
public:
    static constexpr int kChannels = 4;
    static constexpr int kMaxSamples = 5000;

    DspLogProtocol(const VariableStore& store, PumpModel& model) : store_(store), model_(model) {}

    bool handle(const Frame& frame, double now, Reply& reply) override;

    bool recording() const { return recording_; }
    int recorded() const { return recorded_; }
    // The counts a signal (1 to 20) carries for the pump as it is.
    static std::uint16_t signal_counts(int signal, const PumpModel& model);
    // What a request of channel `channel`'s block (0 to 3) is answered with now.
    Reply block(int channel) const;

private:
    void record_until(double now);
    void start(double now);

    const VariableStore& store_;
    PumpModel& model_;
    int last_value_ = 0;
    bool recording_ = false;
    double started_at_ = 0.0;
    double rate_ = 1000.0;
    int count_ = 0;
    int recorded_ = 0;
    std::array<int, kChannels> signals_{1, 2, 6, 9};
    std::array<std::vector<std::uint16_t>, kChannels> samples_;
};

}  // namespace zarn::sim
