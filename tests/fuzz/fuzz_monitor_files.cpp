// The live data definition and status code loaders on arbitrary file
// contents: a file is taken or refused whole, and the tables stay in bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_ui.h"
#include "monitor/channel_table.h"
#include "monitor/status_codes.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "variables/variable_table.h"

namespace {

// The file name includes the process id, so concurrent fuzz processes each write their own scratch
// file.
std::filesystem::path scratch_file() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zarn-fuzz-" + std::to_string(getpid()) + ".csv");
    return path;
}

}  // namespace

// The tables are static and reused across runs, so each run loads its input over the state left by
// the one before; only the UI log is cleared.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zarn::VirtualClock clock;
    static FuzzUi ui;
    static zarn::Messages messages(ui, clock);
    static zarn::ProgramFlags flags;
    static zarn::VariableTable vars(ui, clock);
    static int zarn_pump = 0;
    static zarn::VariableDisplay display(vars, ui);
    static zarn::Access access(ui, flags, display);
    static zarn::ChannelTable channels(ui, clock, vars, access, flags, zarn_pump);
    static zarn::StatusLines status_lines(ui);
    static zarn::StatusCodes codes(ui, clock, messages, flags, status_lines);
    ui.log.clear();
    // The low bit of the first byte sets zarn_pump, and empty input gives 0.
    zarn_pump = size > 0 && data[0] & 1;

    if (std::FILE* f = std::fopen(scratch_file().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    channels.init_pump_data_load_file_name(scratch_file());
    if (channels.atod_data_points > zarn::kChannelCount ||
        channels.file_adtod_data_points > zarn::kChannelCount)
        __builtin_trap();
    // Each index must be -1 or a valid channel.
    for (int index : channels.num_data_index)
        if (index < -1 || index >= zarn::kChannelCount) __builtin_trap();

    codes.init_status_code_read_file(scratch_file());
    if (codes.status_count > zarn::StatusCodes::kCodes) __builtin_trap();
    // Decoding an empty code list with 0 must stay within bounds after any status table.
    codes.decode(std::span<const int>(), 0);
    return 0;
}
