#pragma once

#include <array>
#include <string>
#include <vector>

// The text of the high-speed log's CSV file.
namespace zarn {

struct DspCsvContent {
    std::string created;               // the time line's time
    std::array<std::string, 4> names;  // the four channels' signal names
    bool raw = false;                  // raw counts, or scaled values (the fourth channel raw)
    int samples = 0;                   // lines of samples
    std::array<const std::vector<int>*, 4> raw_samples{};
    std::array<const std::vector<double>*, 4> scaled{};
};

// A time line, the names line, in scaled mode the units line (the signals carry no unit texts:
// four commas), then one line per sample.
std::string dsplog_csv_text(const DspCsvContent& content);

}  // namespace zarn
