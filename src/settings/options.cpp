/*
 * Keeps the user options in the "User settings" section of an INI file, and the chart's plot
 * selection in one plot file per pump data definition. Reading goes through a table of ranged
 * integer keys, so a missing, malformed or out-of-range value leaves the member as it was; the two
 * folder keys are taken separately. Writing first reloads the file from disk into an IniDocument,
 * sets only the program's keys, then writes the plot file. showplot_cmdval_ records which
 * definition showplot was loaded for, and save_plot_inifile compares it with loaded_data_cmdval
 * before writing.
 */
#include "settings/options.h"

#include <charconv>
#include <optional>

#include "runtime/file_open.h"
#include "settings/ini_document.h"

namespace zarn {

namespace {

// One integer option read from the file: the pointer to member lets a single loop store into
// whichever field the key belongs to; min and max are both allowed values.
struct RangedKey {
    const char* key;
    int Options::*value;
    int min;
    int max;
};

// log_data_folder, log_time and option_main_zoom are written for the user's
// information only and are not read back.
constexpr RangedKey kRangedKeys[] = {
    {"display_units", &Options::display_units, 0, 1},
    {"log_data_interval_index", &Options::log_data_interval_index, 0, 8},
    {"log_cyclelen", &Options::option_log_cyclelen, 1, 120},
    {"log_cycle_type", &Options::option_log_cycle_type, 0, 1},
    {"log_cycledur", &Options::option_log_cycledur, 1, 120},
    {"startup_mode", &Options::startup_mode, 0, 5},
    {"autotune_interval", &Options::autotune_interval, 0, 10},
    // Its default is 12 s: a range that refused it made the next start drop the default it wrote.
    {"autotune_holdtime", &Options::autotune_holdtime, 0, 60},
    // Left of the first screen is negative; no desktop is a hundred thousand pixels wide.
    {"window_left", &Options::window_left, -100000, 100000},
    {"window_top", &Options::window_top, -100000, 100000},
    {"window_width", &Options::window_width, 0, 100000},
    {"window_height", &Options::window_height, 0, 100000},
};

// The whole text must be a decimal integer: "12" gives 12, while "12s", "+12" or a number beyond
// int gives nothing, since from_chars must succeed and stop at the end of the text.
std::optional<int> whole_number(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// The default log folder is in the data folder, or in the program folder when no data folder is
// given.
Options::Options(std::filesystem::path program_dir, std::filesystem::path data_dir)
    : folder_(program_dir, data_dir),
      default_pump_settings_folder_((program_dir / "Pump Settings").string()),
      default_log_data_folder_(((data_dir.empty() ? program_dir : data_dir) / "Data_Logs").string()) {
    // Every channel is plotted until a plot file is read.
    showplot.fill(1);
    pump_settings_folder = default_pump_settings_folder_;
    log_data_folder = default_log_data_folder_;
}

// Each chained assignment sets the default and the current folder to the same moved-in text.
void Options::set_default_folders(std::string pump_settings, std::string log_data) {
    default_pump_settings_folder_ = pump_settings_folder = std::move(pump_settings);
    default_log_data_folder_ = log_data_folder = std::move(log_data);
}

// Whatever the result, the notices are raised and log_data_interval_index is forced back to 1, so
// the panels always get a full refresh. loading_options_file stays set until the end, so
// options_update_from_values calls made from their callbacks do not write.
int Options::options_load_file() {
    loading_options_file = true;
    last_error_.clear();
    int result;
    std::error_code ec;
    // An error while checking counts as no file: the defaults are then set and written.
    if (!std::filesystem::exists(options_filename(), ec)) {
        options_set_to_default();
        result = options_write_file() ? 1 : -1;
    } else {
        result = read_file(options_filename()) ? 0 : -1;
    }
    folders_loaded.raise();
    autotune_values_loaded.raise();
    options_load_showplot();
    display_wanted.raise();
    log_data_interval_index = 1;
    log_interval_reset.raise();
    loading_options_file = false;
    return result;
}

// Example: autotune_holdtime=75 is above 60, so the member keeps its 12; "autotune_holdtime=" or a
// key absent from the file does the same.
bool Options::read_file(const std::filesystem::path& path) {
    std::string bytes;
    IniDocument ini;
    if (!read_whole_file(path, bytes) || !ini.load(bytes)) {
        last_error_ = "Cannot read " + path.string();
        return false;
    }
    for (const RangedKey& ranged : kRangedKeys) {
        std::optional<std::string> text = ini.get(kSection, ranged.key);
        std::optional<int> value = text ? whole_number(*text) : std::nullopt;
        if (value && *value >= ranged.min && *value <= ranged.max) this->*ranged.value = *value;
    }
    // An empty folder text, or one longer than kMaxFolderText, leaves the current folder in place.
    auto take_folder = [&](const char* key, std::string& folder) {
        std::optional<std::string> text = ini.get(kSection, key);
        if (text && !text->empty() && text->size() <= kMaxFolderText) folder = *text;
    };
    take_folder("Pump settings folder", pump_settings_folder);
    take_folder("Download folder", osfile_folder);
    return true;
}

// Only these five options return to their defaults; the others keep their values.
void Options::options_set_to_default() {
    display_units = 0;
    log_data_interval_index = 1;
    autotune_interval = 5;
    pump_settings_folder = default_pump_settings_folder_;
    log_data_folder = default_log_data_folder_;
}

// Starts from an empty document when there is no file, so a new file holds only this section; an
// existing file that cannot be read is left alone and false is returned.
bool Options::options_write_file() {
    last_error_.clear();
    IniDocument ini;
    const std::filesystem::path current = options_filename();
    std::error_code ec;
    if (std::filesystem::exists(current, ec)) {
        std::string bytes;
        if (!read_whole_file(current, bytes) || !ini.load(bytes)) {
            last_error_ = "Cannot read " + current.string() + "; it is left as it is";
            return false;
        }
    }
    auto put = [&](const char* key, int value) { ini.set(kSection, key, std::to_string(value)); };
    put("display_units", display_units);
    put("log_data_interval_index", log_data_interval_index);
    ini.set(kSection, "log_data_folder", log_data_folder);
    put("log_time", option_log_time);
    put("log_cyclelen", option_log_cyclelen);
    put("log_cycle_type", option_log_cycle_type);
    put("log_cycledur", option_log_cycledur);
    put("option_main_zoom", option_main_zoom);
    put("startup_mode", startup_mode);
    put("autotune_interval", autotune_interval);
    put("autotune_holdtime", autotune_holdtime);
    // With a width of 0 no window keys are set, so a position already in the file stays as it was.
    if (window_width > 0) {
        put("window_left", window_left);
        put("window_top", window_top);
        put("window_width", window_width);
        put("window_height", window_height);
    }
    // The plot file is written only when the options file was.
    if (!folder_.write(kFileName, ini.text(), &last_error_)) return false;
    return save_plot_inifile();
}

bool Options::options_update_from_values(int display_units_value, int interval_index, int log_cyclelen,
                                         int log_cycle_type, int log_cycledur) {
    display_units = display_units_value;
    log_data_interval_index = interval_index;
    option_log_cyclelen = log_cyclelen;
    option_log_cycle_type = log_cycle_type;
    option_log_cycledur = log_cycledur;
    // The members take the new values even while loading; only the write is skipped.
    if (loading_options_file) return true;
    return options_write_file();
}

void Options::options_load_showplot() {
    // Recording the definition lets save_plot_inifile tell whether showplot still belongs to
    // loaded_data_cmdval.
    showplot = zarn::options_load_showplot(folder_, loaded_data_cmdval);
    showplot_cmdval_ = loaded_data_cmdval;
    showplot_loaded.raise(showplot);
}

bool Options::save_plot_inifile() {
    // Example: showplot was loaded for 600 and loaded_data_cmdval is now 601, so only missing plot
    // files are created and cmd601plot.ini is not written. Before any load showplot_cmdval_ is 0,
    // and the same happens.
    if (showplot_cmdval_ != loaded_data_cmdval) return create_default_plot_inifiles(folder_, &last_error_);
    return zarn::save_plot_inifile(folder_, loaded_data_cmdval, showplot, &last_error_);
}

}  // namespace zarn
