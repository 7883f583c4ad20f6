/*
 * Builds the live data block that a data command answers with. For each definition line it asks
 * the pump model for the value of the line's name and turns it into 16-bit counts, high byte
 * first. Most names go through line_counts on the line's own scale. Displacement, pressure on a
 * ZARN controller and torque use conventions of their own, and Status Byte 1 sends the model's
 * status word. change_block_size then lengthens or shortens the finished block.
 */
#include "sim/live_data_block.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "runtime/text_utils.h"

namespace zarn::sim {

namespace {

constexpr int kSigned16 = -32767;
constexpr double kTransducerZeroCounts = 410.0;
constexpr double kTransducerFullCounts = 4095.0;

// Rounds and clamps to the signed 16-bit range; the mask keeps the two's complement bits, so -1
// goes as 0xFFFF.
std::uint16_t signed_counts(double counts) {
    const long value = std::clamp(std::lround(counts), -32768L, 32767L);
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

// Negative values go as 0, and values above 65535 go as 65535.
std::uint16_t unsigned_counts(double counts) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(counts), 0L, 65535L));
}

bool is_one_of(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return streq_ul(name, n); });
}

std::uint16_t value_counts(const ChannelLine& line, const PumpModel& model, const BlockContext& context) {
    const std::string& name = line.name;
    if (streq_ul(name, "Status Byte 1")) return model.status_word();
    const std::optional<double> value = model.value_of(name);
    // For example, a display range of 0..100 gives the counts of 50.
    if (!value) return line_counts(line, (line.range_min0 + line.range_max0) / 2.0);
    // The program ignores the file's scale of these two and reads variable 41's convention.
    if (is_one_of(name, {"Displacement Command", "Displacement Feedback"}))
        return displacement_counts(*value, model.inputs.over_center);
    // Only a ZARN controller with a positive pressure range uses the fixed transducer scale; any
    // other case falls through to the line's own scale.
    if (context.zarn && context.pressure_range_bar > 0.0 &&
        is_one_of(name, {"Pressure Command", "Pressure Feedback"})) {
        // With the default 280 bar range, (4095 - 410) / 280 ≈ 13.16 counts per bar, so 100 bar
        // gives about 1726 counts; values beyond the range are capped at 4095.
        const double counts_per_bar =
            (kTransducerFullCounts - kTransducerZeroCounts) / context.pressure_range_bar;
        return unsigned_counts(
            std::min(kTransducerZeroCounts + *value * counts_per_bar, kTransducerFullCounts));
    }
    // Torque goes as a share of the pump size's rated torque, the full scale the program gives it.
    if (is_one_of(name, {"Torque Command", "Torque Actual"})) {
        // A copy whose eng_max is the rated torque, so line_counts scales the value against that
        // torque.
        ChannelLine rated = line;
        rated.eng_max = PumpModel::rated_torque_nm(model.inputs.pump_size_cc);
        return line_counts(rated, *value);
    }
    return line_counts(line, *value);
}

}  // namespace

std::uint16_t line_counts(const ChannelLine& line, double value) {
    // A range_min0 of -32767 sends the value as its own counts.
    if (line.range_min0 == kSigned16) return signed_counts(value);
    const bool is_signed = line.range_min0 < 0;
    // A line with no count span or no engineering span always sends count_min, which also keeps
    // the slope from dividing by zero.
    if (line.count_max == line.count_min || line.eng_max == line.eng_min)
        return is_signed ? signed_counts(line.count_min) : unsigned_counts(line.count_min);
    // For example, eng 0..100 over counts 0..4000 gives a slope of 0.025, so a value of 50 with
    // eng_offset 0 goes as 2000 counts.
    const double slope = static_cast<double>(line.eng_max - line.eng_min) / (line.count_max - line.count_min);
    const double from_zero = (value - line.eng_offset) / slope;
    // A signed line counts from 0, so count_min is not added.
    return is_signed ? signed_counts(from_zero) : unsigned_counts(line.count_min + from_zero);
}

std::uint16_t displacement_counts(double percent, bool over_center) {
    // 50 % gives 2050 (100 + 1950) on a plain pump and 3025 (2050 + 975) over center; -100 % over
    // center gives 100.
    return unsigned_counts(over_center ? 2050.0 + 19.5 * percent : 100.0 + 39.0 * percent);
}

Reply live_data_block(const DataDefinition& definition, const PumpModel& model, const BlockContext& context) {
    Reply block;
    block.reserve(definition.lines.size() * 2);
    for (const ChannelLine& line : definition.lines) {
        const std::uint16_t counts = value_counts(line, model, context);
        block.push_back(static_cast<std::uint8_t>(counts >> 8));
        block.push_back(static_cast<std::uint8_t>(counts & 0xFF));
    }
    return block;
}

void change_block_size(Reply& block, int change) {
    // The arithmetic is done in signed long, so a cut larger than the block leaves it empty rather
    // than wrapping; new bytes are 0x00.
    const long size = std::max(0L, static_cast<long>(block.size()) + change);
    block.resize(static_cast<size_t>(size), 0x00);
}

}  // namespace zarn::sim
