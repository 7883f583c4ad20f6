#pragma once

#include <cstdint>

#include "sim/data_definition.h"
#include "sim/frame_handler.h"
#include "sim/pump_model.h"

namespace zarn::sim {

// What the controller's kind and settings change in how its values go on the wire.
struct BlockContext {
    // A ZARN controller reads its pressure transducer from 410 counts at 0 bar to 4095 at the
    // pressure range, whatever the definition file's scale.
    bool zarn = false;
    double pressure_range_bar = 280.0;
};

// Counts of an engineering value on a line's own scale, as the program reads them back: it adds
// eng_offset to slope x (counts - count_min), counts taken from 0 on a signed line, and takes a
// range_min0 of -32767 to mean the counts are the value itself. Signed counts go as two's
// complement; all are kept within 16 bits.
std::uint16_t line_counts(const ChannelLine& line, double value);

// The displacement convention of variable 41: 100..4000 for 0..100 %, or 2050 +- 1950 for
// -100..100 % on an over-center pump.
std::uint16_t displacement_counts(double percent, bool over_center);

// The block a data command of this definition answers with: two bytes per line, high byte
// first, in line order. A name the model does not know gets the middle of its display range.
Reply live_data_block(const DataDefinition& definition, const PumpModel& model, const BlockContext& context);

// The block made `change` bytes longer, with 0x00 after the last value, or, when negative, that many
// bytes shorter (at most to nothing): the block of a controller whose software does not match the
// definition.
void change_block_size(Reply& block, int change);

}  // namespace zarn::sim
