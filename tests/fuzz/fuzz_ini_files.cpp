// The options file and plot file readers on arbitrary file contents, the same bytes taken as
// zarnolve.ini and as cmd600plot.ini: the options stay in their ranges, the plot flags are 0 or
// 1, the [Ports] entries name ports that exist, and what the program writes back reads back the
// same, both the options and the INI text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/port_map.h"
#include "settings/ini_document.h"
#include "settings/ini_setting.h"
#include "settings/options.h"
#include "settings/plot_ini.h"
#include "settings/ports_section.h"

namespace {

// A program folder of this process's own, made for each run and removed at its end (libFuzzer
// ends without running exit handlers).
const std::filesystem::path& program_dir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zarn-fuzz-ini-" + std::to_string(getpid()));
    return dir;
}

struct RunFolder {
    RunFolder() {
        std::filesystem::remove_all(program_dir());
        std::filesystem::create_directories(program_dir());
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(program_dir(), ec);
    }
};

void trap_unless(bool ok) {
    if (!ok) __builtin_trap();
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void check_ranges(const zarn::Options& o) {
    trap_unless(o.display_units >= 0 && o.display_units <= 1);
    trap_unless(o.log_data_interval_index == 1);  // set again after every load
    trap_unless(o.option_log_cyclelen >= 1 && o.option_log_cyclelen <= 120);
    trap_unless(o.option_log_cycle_type >= 0 && o.option_log_cycle_type <= 1);
    trap_unless(o.option_log_cycledur >= 1 && o.option_log_cycledur <= 120);
    trap_unless(o.startup_mode >= 0 && o.startup_mode <= 5);
    trap_unless(o.autotune_interval >= 0 && o.autotune_interval <= 10);
    trap_unless(o.autotune_holdtime >= 0 && o.autotune_holdtime <= 60);
    trap_unless(o.pump_settings_folder.size() <= zarn::Options::kMaxFolderText ||
                o.pump_settings_folder == (program_dir() / "Pump Settings").string());
    trap_unless(o.osfile_folder.size() <= zarn::Options::kMaxFolderText);
    for (int flag : o.showplot) trap_unless(flag == 0 || flag == 1);
}

bool same_options(const zarn::Options& a, const zarn::Options& b) {
    return a.display_units == b.display_units && a.log_data_interval_index == b.log_data_interval_index &&
           a.option_log_cyclelen == b.option_log_cyclelen &&
           a.option_log_cycle_type == b.option_log_cycle_type &&
           a.option_log_cycledur == b.option_log_cycledur && a.startup_mode == b.startup_mode &&
           a.autotune_interval == b.autotune_interval && a.autotune_holdtime == b.autotune_holdtime &&
           a.pump_settings_folder == b.pump_settings_folder && a.osfile_folder == b.osfile_folder &&
           a.showplot == b.showplot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RunFolder run_folder;
    const fs::path& dir = program_dir();
    const fs::path options_file = dir / zarn::Options::kFileName;
    const fs::path plot_file = dir / zarn::plot_inifile_name(600);
    write_bytes(options_file, bytes);
    write_bytes(plot_file, bytes);

    // The INI text as the options file's writer keeps it: rewritten, it holds the same keys and
    // values, and a second rewrite changes nothing more. (The first may move blank lines about a
    // comment: SimpleIni writes one before each comment it keeps.)
    zarn::IniDocument ini;
    if (ini.load(bytes)) {
        const std::string once = ini.text();
        zarn::IniDocument again;
        trap_unless(again.load(once));
        const std::string twice = again.text();
        zarn::IniDocument third;
        trap_unless(third.load(twice));
        trap_unless(third.text() == twice);
        for (const char* section : {"", "User settings", "Ports"})
            trap_unless(again.entries(section) == ini.entries(section) &&
                        third.entries(section) == ini.entries(section));
    }

    // The [Ports] section over an empty map.
    zarn::PortMap ports;
    const int applied = zarn::read_ports_section(options_file, ports);
    int mapped = 0;
    for (int port = 1; port <= zarn::PortMap::kMaxPort; ++port) mapped += !ports.device(port).empty();
    trap_unless(applied >= 0 && mapped <= applied);

    // The line reader of the plot file on its own; the options read the plot selection with it.
    for (const char* key : {"showplot_00", "showplot_13", "showplot_40", "display_units"}) {
        std::string value;
        const int found = zarn::ini_read_setting(plot_file, key, value);
        trap_unless(found >= 0 && found <= 1);
        if (found == 0) trap_unless(value.empty());
        int number = -7;
        trap_unless(zarn::ini_read_setting_int(plot_file, key, number) == found);
        if (found == 0) trap_unless(number == -7);
    }

    // The options as the program starts with them; written back, they read back the same.
    zarn::Options options(dir);
    const int loaded = options.options_load_file();
    trap_unless(loaded == 0 || loaded == -1);
    check_ranges(options);
    const bool written = options.options_write_file();
    trap_unless(written == (loaded == 0));
    if (written) {
        zarn::Options next_run(dir);
        trap_unless(next_run.options_load_file() == 0);
        check_ranges(next_run);
        trap_unless(same_options(options, next_run));
    }
    return 0;
}
