/*
 * Answers the application firmware's variable frames: value frames pile up in pending_ until a
 * write frame consumes them, so value frames and the write after them form one transaction, while
 * reads answer from the store. A numeric read gives four bytes, a text read its characters then CR
 * LF. A write frame with no value before it stores all variables to non-volatile memory (70) or
 * captures the feedback sensor count (53, 54) instead of setting a value.
 */
#include "sim/variable_protocol.h"

#include <string>
#include <utility>

#include "sim/error_masks_from_mode.h"

namespace zarn::sim {

namespace {

constexpr std::uint8_t kAckByte = 0x06;
constexpr std::uint8_t kDataByte = 0x30;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
// The feedback calibration counts are taken only in calibration state: the calibration write
// switch on and the controller in its calibration mode.
constexpr int kControlModeVariable = 20;
constexpr int kCalibrationMode = 11;
constexpr int kCalibrationSwitchVariable = 64;
bool is_calibration_count(int number) { return number == 53 || number == 54; }

}  // namespace

VariableProtocol::VariableProtocol(VariableStore& store, SimCounters& counters, NonvolatileMemory& memory,
                                   const PumpModel& pump)
    : store_(store), counters_(counters), memory_(memory), pump_(pump) {}

bool VariableProtocol::handle(const Frame& frame, double, Reply& reply) {
    switch (frame.kind()) {
        case FrameKind::Ack:
            reply.assign(4, kAckByte);
            return true;
        case FrameKind::Value:
            pending_.push_back(frame.value());
            return true;
        case FrameKind::Write:
            write(frame.number());
            // pending_ is cleared after every write frame, whether or not the write took effect,
            // so values never carry over to the next variable.
            pending_.clear();
            return true;
        case FrameKind::Read:
            // An unknown number returns false, leaving the frame to the handlers after this one or
            // unanswered.
            return read(frame.number(), reply);
    }
    return false;
}

bool VariableProtocol::read(int number, Reply& reply) {
    if (!store_.exists(number)) return false;
    if (number == kMasksFromModeVariable) set_masks_from_mode();
    if (store_.is_text(number)) {
        const std::string text = store_.text(number);
        reply.assign(text.begin(), text.end());
        reply.push_back(kCarriageReturn);
        reply.push_back(kLineFeed);
    } else {
        const int value = store_.value(number);
        // The value goes big-endian between two 0x30 bytes: 300 (0x012C) is sent as 30 01 2C 30;
        // the store keeps values within 0..65535, so the high byte fits.
        reply = {kDataByte, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF),
                 kDataByte};
    }
    return true;
}

void VariableProtocol::set_masks_from_mode() {
    ErrorMaskSet masks{};
    for (size_t i = 0; i < masks.size(); ++i) {
        const int number = kFirstMaskVariable + static_cast<int>(i);
        // A mask variable that does not exist counts as 0 going in and is not created coming out.
        masks[i] = store_.exists(number) ? store_.value(number) : 0;
    }
    masks = masks_for_mode(store_.value(kControlModeVariable), masks);
    for (size_t i = 0; i < masks.size(); ++i) {
        const int number = kFirstMaskVariable + static_cast<int>(i);
        if (store_.exists(number)) store_.set_value(number, masks[i]);
    }
}

bool VariableProtocol::in_calibration_state() const {
    return store_.exists(kCalibrationSwitchVariable) && store_.value(kCalibrationSwitchVariable) == 1 &&
           store_.value(kControlModeVariable) == kCalibrationMode;
}

void VariableProtocol::bare_write(int number) {
    if (number == kStoreVariable) {
        ++counters_.nonvolatile_stores;
        memory_.store(store_);
        return;
    }
    // The analog cam calibration: with the cam at its minimum, then (after 65 strokes the pump)
    // at its maximum, the controller stores what its feedback sensor reads there.
    if (store_.value(kControlModeVariable) != kCalibrationMode) return;
    // Only 53, 54 and 70 reach here, so any number other than 53 is 54 and takes the maximum
    // count.
    const int counts = number == 53 ? pump_.sensor_min_counts : pump_.sensor_max_counts;
    counters_.last_written[number] = counts;
    store_.set_value(number, counts);
}

void VariableProtocol::write(int number) {
    // With no values pending for any other number, a numeric variable is left unchanged, while a
    // text variable is set to the empty text.
    if (pending_.empty() && (number == kStoreVariable || is_calibration_count(number))) {
        bare_write(number);
        return;
    }
    if (!store_.exists(number)) return;
    if (is_calibration_count(number) && !in_calibration_state()) return;
    if (store_.is_text(number)) {
        std::string text;
        // A character travels as the low byte of a value frame.
        for (int value : pending_) text.push_back(static_cast<char>(value & 0xFF));
        counters_.last_written_text[number] = text;
        store_.set_text(number, std::move(text));
    } else if (!pending_.empty()) {
        // With several value frames before a numeric write, only the last one counts.
        counters_.last_written[number] = pending_.back();
        store_.set_value(number, pending_.back());
    }
}

}  // namespace zarn::sim
