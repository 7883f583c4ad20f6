// The settings file and tuning file readers on arbitrary file contents, in a System on the
// shipped definitions with no port open: the check of a file, the check of each line, the
// reading of single settings and of the factory defaults, the sending of a file and the
// tuning resets that read one all end, and what they report adds up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/system.h"
#include "fuzz/fuzz_ui.h"
#include "runtime/clock.h"
#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "settings/pump_settings.h"
#include "settings/tuning_defaults.h"

namespace {

void trap_unless(bool ok) {
    if (!ok) __builtin_trap();
}

// A folder of this process's own with copies of the shipped definition files.
std::filesystem::path program_folder() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zarn-fuzz-settings-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = ZARN_DATA_DIR;
    for (const char* name : {"canvars.csv", "canstatus.csv", "FWX-00017-P"})
        fs::copy_file(data / name, dir / name);
    fs::copy(data / "cmddef", dir / "cmddef", fs::copy_options::recursive);
    return dir;
}

// One System serves every run: building one costs more than all the reading. Its folder is
// removed once the definitions are loaded (libFuzzer ends without running exit handlers), and
// each run makes it again for its file and removes it at its end. What the readers change in
// the System (the variables' values, texts and defaults, what was shown) is put back after each
// run, so a run does not depend on the ones before.
struct Shared {
    struct Kept {
        int value, default_value;
        std::string text;
        bool from_controller;
    };
    zarn::VirtualClock clock;
    FuzzUi ui;
    std::filesystem::path dir = program_folder();
    zarn::System system{ui, clock, nullptr, dir};
    std::vector<Kept> kept;

    Shared() {
        trap_unless(system.load_definitions());
        for (int n = 0; n < zarn::kVariableCount; ++n) {
            const zarn::Variable& v = *system.variables.find(n);
            kept.push_back({v.value, v.default_value, v.text, v.from_controller});
        }
        std::filesystem::remove_all(dir);
    }
};

// The markers check_line_access appends; a checked line is the line itself or the line and one.
constexpr std::string_view kMarkers[] = {
    "  *NO EQUAL*",      "  *NO VAR NAME*",        "  *SCAN FAILED*",  "  *INDEX NOT FOUND*",
    "  *TEXT TOO LONG*", "  *NOT A WHOLE NUMBER*", "  *OUT OF RANGE*", "  *NO ACCESS*",
};

void check_marked(const std::string& line, const std::string& marked, int result) {
    trap_unless(result >= -1 && result <= 1);
    if (result == 0) {
        trap_unless(marked == line);
        return;
    }
    trap_unless(marked.size() > line.size() && marked.compare(0, line.size(), line) == 0);
    const std::string_view marker = std::string_view(marked).substr(line.size());
    bool known = false;
    for (std::string_view m : kMarkers) known = known || marker == m;
    trap_unless(known);
    trap_unless((result == 1) == (marker == "  *NO ACCESS*"));
}

bool printable(const std::string& text) {
    for (char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Shared shared;
    zarn::System& system = shared.system;
    FuzzUi& ui = shared.ui;
    std::filesystem::create_directories(shared.dir);
    const std::filesystem::path file = shared.dir / "fuzz.pmp";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    {
        zarn::LineReader reader(bytes);
        std::string line;
        while (zarn::ini_read_line(reader, line) > 0) lines.push_back(line);
    }

    // The readers change only the variables the file names, and those the sender sets on its own
    // (the calibration switch 64, the control mode, 53 and 54, and 231 of the factory reset).
    std::vector<int> touched = {20, 53, 54, 64, 231};
    for (const std::string& line : lines) {
        zarn::SettingsEntry entry;
        if (zarn::parse_settings_entry(line, entry) && zarn::VariableTable::valid_number(entry.number))
            touched.push_back(entry.number);
    }
    struct PutBack {
        Shared& shared;
        const std::vector<int>& numbers;
        ~PutBack() {
            for (int n : numbers) {
                zarn::Variable& v = *shared.system.variables.find(n);
                v.value = shared.kept[n].value;
                v.default_value = shared.kept[n].default_value;
                v.text = shared.kept[n].text;
                v.from_controller = shared.kept[n].from_controller;
            }
            shared.ui = FuzzUi();
            shared.system.settings.pump_settings_filedesc.clear();
            shared.system.settings.pump_settings_filename.clear();
            std::error_code ec;
            std::filesystem::remove_all(shared.dir, ec);
        }
    } put_back{shared, touched};
    zarn::PumpSettings& settings = system.settings;
    // The input's length picks the access level and the sender's mode, so each gets its turn.
    system.access.access_level = static_cast<int>(size % 6);

    // The chooser's check of the whole file.
    const zarn::SettingsFileCheck check = settings.read_pump_settings_file(file);
    trap_unless(check.lines == static_cast<int>(lines.size()));
    trap_unless(check.listing.size() == lines.size());
    trap_unless(check.valid + check.errors <= check.lines);
    trap_unless(check.usable == (check.errors == 0 && check.valid > 0));
    trap_unless(check.status ==
                zarn::strformat("%d LINES,%d VALID,%d ERRORS", check.lines, check.valid, check.errors));

    // Each line on its own, as the check sees it.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        trap_unless(printable(line) && line.size() <= zarn::kMaxLineBytes);
        zarn::SettingsEntry entry;
        const bool parsed = zarn::parse_settings_entry(line, entry);
        const size_t eq = line.find('=');
        trap_unless(parsed == (eq != std::string::npos));
        if (parsed) trap_unless(entry.value == line.substr(eq + 1));
        if (line.empty() || line[0] == ':' || line[0] == '*') {
            trap_unless(check.listing[i] == line);
            continue;
        }
        std::string marked = line;
        const int result = settings.check_line_access(marked);
        check_marked(line, marked, result);
        trap_unless(check.listing[i] == marked);
        if (result == 0) trap_unless(parsed && entry.number >= 1 && entry.number < zarn::kVariableCount);
    }

    // Single settings, as the factory resets and the download read them.
    for (int number : {6, 11, 20, 21, 43, 53, 300}) {
        std::string value;
        const int found = settings.get_parameter_from_file(file, number, value);
        trap_unless(found == number || found == -1 || found == 0);
        if (found != number) trap_unless(value.empty());
        trap_unless(printable(value));
    }
    settings.get_pump_parameter(file, -1, false);
    settings.get_pump_parameter(file, 21, false);

    // Sent with no port: every line is gone through, the link is found lost at the end.
    settings.sending_default_file = (size >> 1) % 2;
    settings.user_default_file = (size >> 2) % 2;
    settings.pt_restore_hexfilesent = (size >> 3) % 2;
    settings.load_file_to_pump = (size >> 4) % 2;
    const int sent = settings.load_pump_parameters(file, "Fuzz", (size >> 5) % 2);
    trap_unless(sent == -1);
    settings.sending_default_file = settings.user_default_file = settings.pt_restore_hexfilesent = 0;
    settings.load_file_to_pump = 0;

    // The tuning side: the file as the factory defaults, and as a tuning file chosen to load.
    // The tuning side: the file as the factory defaults, read for the tuning groups as the
    // reset of the tuning settings reads them, and as a tuning file chosen to load.
    zarn::TuningDefaults& tuning = system.tuning;
    tuning.factory_default_file = file;
    for (int first : {43, 143, 184})
        for (int n = first; n <= first + 5; ++n) settings.get_pump_parameter(file, n, true);
    trap_unless(tuning.load_user_default_file() == -1);
    ui.file_answers.push_back(file);
    tuning.open_load_tuning_parameters();
    trap_unless(ui.file_answers.empty());
    return 0;
}
