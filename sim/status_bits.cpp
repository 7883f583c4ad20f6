/*
 * Reads canstatus.csv into a list of named bits whose position in the list is the bit number, then
 * answers name lookups and builds the mask of inverted bits from that list. load fills the list
 * once; bit_of and inverted_mask only read it, so both report nothing for a table whose file could
 * not be opened.
 */
#include "sim/status_bits.h"

#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"

namespace zarn::sim {

StatusBits StatusBits::load(const std::filesystem::path& path) {
    StatusBits table;
    LineReader reader(path);
    if (!reader.is_open()) return table;
    std::string line;
    bool counted = false;
    while (ini_read_line(reader, line) > 0) {
        if (line.empty() || line[0] == '*' || line[0] == ' ') continue;
        // The first kept line gives the number of status words; one word is all the block holds.
        if (!counted) {
            counted = true;
            continue;
        }
        if (static_cast<int>(table.bits_.size()) == kWordBits) break;
        int code = 0;
        int inverted = 0;
        int logged = 0;
        Bit bit;
        // A line that does not scan four fields still pushes an empty Bit, so the bits after it
        // keep their numbers: a bad third code line leaves bit 2 nameless, and bit_of never
        // matches it.
        if (scan(line, "%d,%s[t44],%d,%d", code, bit.name, inverted, logged) == 4)
            bit.inverted = inverted != 0;
        else
            bit = Bit{};
        table.bits_.push_back(std::move(bit));
    }
    return table;
}

int StatusBits::bit_of(std::string_view name) const {
    for (size_t n = 0; n < bits_.size(); ++n)
        if (!bits_[n].name.empty() && streq_ul(bits_[n].name, name)) return static_cast<int>(n);
    return -1;
}

std::uint16_t StatusBits::inverted_mask() const {
    std::uint16_t mask = 0;
    for (size_t n = 0; n < bits_.size(); ++n)
        if (bits_[n].inverted) mask = static_cast<std::uint16_t>(mask | (1u << n));
    return mask;
}

}  // namespace zarn::sim
