/*
 * Builds the high-speed log's CSV text. The output is a created line, then the four names, then,
 * in scaled mode, an empty units line, then one line per sample. In raw mode each sample line
 * holds four counts; in scaled mode it holds three two-decimal values and the fourth channel's raw
 * count.
 */
#include "dsplog/dsp_log_file.h"

#include "runtime/text_format.h"

namespace zarn {

std::string dsplog_csv_text(const DspCsvContent& c) {
    std::string text = "Hi Speed Data Log created " + c.created + "\n";
    text += c.names[0] + "," + c.names[1] + "," + c.names[2] + "," + c.names[3] + "\n";
    if (!c.raw) text += ",,,,\n";
    // Reserves about 32 characters per sample so the loop's appends rarely reallocate.
    text.reserve(text.size() + static_cast<std::size_t>(c.samples) * 32);
    for (int i = 0; i < c.samples; ++i) {
        if (c.raw) {
            text += strformat("%d,%d,%d,%d\n", (*c.raw_samples[0])[i], (*c.raw_samples[1])[i],
                              (*c.raw_samples[2])[i], (*c.raw_samples[3])[i]);
        } else {
            // Scaled mode still reads raw_samples[3], so that pointer must be set too; every
            // vector used must hold at least `samples` entries.
            text += format_real((*c.scaled[0])[i], 2) + "," + format_real((*c.scaled[1])[i], 2) + "," +
                    format_real((*c.scaled[2])[i], 2) + "," + std::to_string((*c.raw_samples[3])[i]) + "\n";
        }
    }
    return text;
}

}  // namespace zarn
