/*
 * Simulates the high-speed log from the frames it sees. handle first calls record_until, which
 * runs the pump model to each sample time up to the frame's time and stores the selected signals'
 * counts, and only then looks at the frame. A Value frame is remembered, a later Write to 460
 * starts or stops recording with it, and a Write to 470 to 473 is answered with that channel's
 * block. start reads the rate, the count and the signal choices from the store once, so writes
 * made during a recording take effect only at the next start.
 */
#include "sim/dsp_log_protocol.h"

#include <algorithm>
#include <cmath>

#include "sim/live_data_block.h"
#include "sim/live_data_protocol.h"

namespace zarn::sim {

namespace {

constexpr int kRunVariable = 460;
constexpr int kRateVariable = 462;
constexpr int kCountVariable = 463;
constexpr int kFirstSignalVariable = 464;
constexpr int kFirstReadVariable = 470;

// A value as the controller's 16-bit registers hold it: negative numbers in two's complement.
std::uint16_t counts_of(double value) {
    // Clamping to -32768..65535 and adding 65536 to negatives gives the register's bits: -1
    // becomes 65535, and 70000 is held at 65535.
    const long whole = std::lround(std::clamp(value, -32768.0, 65535.0));
    return static_cast<std::uint16_t>(whole < 0 ? whole + 65536 : whole);
}

// Pressures in the controller's 0 to 280 bar counts, 410 to 2473.
double pressure_counts(double bar) { return 410.0 + bar * 2063.0 / 280.0; }

}  // namespace

std::uint16_t DspLogProtocol::signal_counts(int signal, const PumpModel& m) {
    const PumpInputs& in = m.inputs;
    // Torque signals are scaled so that the rated torque of the pump size is 4000 counts.
    const double rated = PumpModel::rated_torque_nm(in.pump_size_cc);
    // A model without a Coil On Time value reads as 0, which signal 9 turns into 900 counts.
    const double coil_on_time = m.value_of("Coil On Time").value_or(0.0);
    switch (signal) {
        case 1:
            return displacement_counts(in.displacement_command_percent, in.over_center);
        case 2:
            return displacement_counts(m.displacement_percent, in.over_center);
        case 3:
            // An error of +200% gives 4090 counts; negatives wrap, so -1% gives -20, sent as
            // 65516.
            return counts_of(m.displacement_error_percent() * 4090.0 / 200.0);
        case 4:
            // Centred at 32768 with 300 counts per percent, so an error of 2% gives 33368.
            return counts_of(32768.0 + 300.0 * m.displacement_error_percent());
        case 5:
            // 0 bar gives 410 and 140 bar gives 1441.5, rounded to 1442.
            return counts_of(pressure_counts(m.pressure_target_bar));
        case 6:
            return counts_of(pressure_counts(m.pressure_bar));
        case 7:
            return counts_of((m.pressure_target_bar - m.pressure_bar) * 65535.0 / 200.0);
        case 8:
            // 100 counts per bar around 32768.
            return counts_of(32768.0 + 100.0 * (m.pressure_target_bar - m.pressure_bar));
        case 9:
            // The coil's on-time, 0.04 ms at 900 counts to 2.58 ms at 37500.
            return counts_of(900.0 + coil_on_time / 100.0 * 36600.0);
        case 10:
            // -40 °C gives 137 counts and 125 °C gives 2389.
            return counts_of(137.0 + (m.case_temperature_c + 40.0) * 2252.0 / 165.0);
        case 11:
            return counts_of(pressure_counts(in.margin_bar));
        case 12:
            return counts_of(pressure_counts(m.load_sense_bar));
        case 13:
            return counts_of(m.load_sense_bar * 65535.0 / 280.0);
        case 14:
            return counts_of((in.margin_bar - (m.pressure_bar - m.load_sense_bar)) * 4000.0 / 200.0);
        case 15:
            return counts_of(std::abs(m.displacement_percent) * 40.0);
        case 16:
            return counts_of(in.torque_command_nm * 4000.0 / rated);
        case 17:
            return counts_of(m.torque_nm() * 4000.0 / rated);
        case 18:
            return counts_of((in.torque_command_nm - m.torque_nm()) * 4000.0 / rated);
        case 19:
            // Centred at 2000, so no torque error gives 2000 and an error of the full rated torque
            // gives 4000.
            return counts_of(2000.0 + (in.torque_command_nm - m.torque_nm()) * 2000.0 / rated);
        case 20:
            // Hundredths of an ampere.
            return counts_of(std::min(m.coil_current_ma() / 10.0, 275.0));
        // Signals outside 1 to 20, 0 included, read as 0 counts.
        default:
            return 0;
    }
}

void DspLogProtocol::start(double now) {
    recording_ = true;
    started_at_ = now;
    // A rate below 1, 0 included, is raised to 1 sample per second, so the sample times never
    // divide by zero.
    rate_ = std::max(1, store_.value(kRateVariable));
    // With a count of 0, the first record_until ends the recording at once.
    count_ = std::clamp(store_.value(kCountVariable), 0, kMaxSamples);
    recorded_ = 0;
    for (int k = 0; k < kChannels; ++k) {
        signals_[k] = store_.value(kFirstSignalVariable + k);
        // Each channel is zeroed to the full count here, so samples not yet taken read as 0 in a
        // block.
        samples_[k].assign(count_, 0);
    }
}

void DspLogProtocol::record_until(double now) {
    while (recording_ && recorded_ < count_) {
        // Sample j is due at the start plus j / rate: at 1000 per second, j = 9 falls 9 ms after
        // the start.
        const double at = started_at_ + recorded_ / rate_;
        // A sample due after `now` waits for a later frame, and recording stays on.
        if (at > now) return;
        // The model is advanced to each sample's own time, not to `now`, so samples between two
        // frames see the pump as it was then.
        model_.advance_to(at, pump_inputs(store_, at));
        for (int k = 0; k < kChannels; ++k) samples_[k][recorded_] = signal_counts(signals_[k], model_);
        ++recorded_;
    }
    // Reached once the count is in, or when recording was already off.
    recording_ = false;
}

Reply DspLogProtocol::block(int channel) const {
    // Asked before any recording, the memory holds the count's worth of zeros.
    const int count = samples_[channel].empty() ? std::clamp(store_.value(kCountVariable), 0, kMaxSamples)
                                                : static_cast<int>(samples_[channel].size());
    // Two bytes per sample, high byte first: 1442 goes out as 0x05 0xA2.
    Reply reply(2 * static_cast<std::size_t>(count), 0);
    for (int j = 0; j < count && j < static_cast<int>(samples_[channel].size()); ++j) {
        reply[2 * j] = static_cast<std::uint8_t>(samples_[channel][j] >> 8);
        reply[2 * j + 1] = static_cast<std::uint8_t>(samples_[channel][j] & 0xFF);
    }
    return reply;
}

bool DspLogProtocol::handle(const Frame& frame, double now, Reply& reply) {
    // Recording catches up before the frame acts, so a stop or a block request sees every sample
    // due by then.
    record_until(now);
    switch (frame.kind()) {
        case FrameKind::Value:
            // The value is kept until the next Value frame, so a Write to 460 uses the latest
            // value sent before it.
            last_value_ = frame.value();
            break;
        case FrameKind::Write: {
            const int number = frame.number();
            if (number == kRunVariable) {
                // Any value other than 1, not only 0, stops recording; the samples taken so far
                // stay.
                if (last_value_ == 1)
                    start(now);
                else
                    recording_ = false;
            } else if (number >= kFirstReadVariable && number < kFirstReadVariable + kChannels) {
                // The block replaces any reply already set, yet handle still returns false, so the
                // frame also reaches the other handlers.
                reply = block(number - kFirstReadVariable);
            }
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace zarn::sim
