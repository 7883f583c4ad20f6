/*
 * Manages one plot selection file per pump data definition in kPlotFileDefinitions. Missing files
 * are created with the definition's defaults before one is read or saved. Reading takes each
 * channel key through ini_read_setting_int, and saving rewrites the whole file from the flags.
 */
#include "settings/plot_ini.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/text_format.h"
#include "settings/ini_setting.h"

namespace zarn {

namespace {

bool has_plot_file(int data_cmdval) {
    return std::find(kPlotFileDefinitions.begin(), kPlotFileDefinitions.end(), data_cmdval) !=
           kPlotFileDefinitions.end();
}

PlotFlags flags_with(std::initializer_list<int> plotted) {
    PlotFlags flags{};
    for (int channel : plotted) flags[channel] = 1;
    return flags;
}

// Keys are padded to two digits, 7 giving "showplot_07" and 12 "showplot_12". All keys therefore
// have the same length and none contains another, which matters because ini_read_setting matches
// the key anywhere in a line.
std::string showplot_key(int channel) {
    return channel < 10 ? strformat("showplot_0%d", channel) : strformat("showplot_%d", channel);
}

}  // namespace

std::string plot_inifile_name(int data_cmdval) {
    return has_plot_file(data_cmdval) ? strformat("cmd%dplot.ini", data_cmdval) : std::string();
}

PlotFlags default_plot_flags(int data_cmdval) {
    switch (data_cmdval) {
        case 600:
            return flags_with({1, 3, 4, 6, 7, 8, 13});
        case 601:
            return flags_with({1, 3, 4, 6, 7, 8, 13, 15, 16, 17, 18, 19});
        case 603:
            return flags_with({1, 3, 4, 6, 7, 8, 15, 16, 17, 18, 19});
        default: {
            PlotFlags all;
            all.fill(1);
            return all;
        }
    }
}

std::string plot_inifile_text(const PlotFlags& flags) {
    std::string text;
    for (int channel = 0; channel < kPlotChannels; ++channel)
        text += showplot_key(channel) + strformat("=%d\r\n", flags[channel]);
    return text;
}

// An existing file is skipped, so a saved selection is never reset; a failed write does not stop
// the others.
bool create_default_plot_inifiles(const WritableFolder& folder, std::string* error) {
    bool all_written = true;
    for (int data_cmdval : kPlotFileDefinitions) {
        std::string name = plot_inifile_name(data_cmdval);
        if (folder.exists(name)) continue;
        if (!folder.write(name, plot_inifile_text(default_plot_flags(data_cmdval)), error))
            all_written = false;
    }
    return all_written;
}

bool create_default_plot_inifiles(const std::filesystem::path& program_dir, std::string* error) {
    return create_default_plot_inifiles(WritableFolder(program_dir), error);
}

PlotFlags options_load_showplot(const WritableFolder& folder, int loaded_data_cmdval) {
    PlotFlags flags;
    flags.fill(1);
    if (!has_plot_file(loaded_data_cmdval)) return flags;
    // Its result is not checked: when creation failed and the file is missing, the read below
    // reports -1 and the defaults apply.
    create_default_plot_inifiles(folder);
    const std::filesystem::path path = folder.read_path(plot_inifile_name(loaded_data_cmdval));
    for (int channel = 0; channel < kPlotChannels; ++channel) {
        // Starting at 0 makes a missing key read as 0, since ini_read_setting_int leaves the value
        // untouched when nothing is found.
        int value = 0;
        if (ini_read_setting_int(path, showplot_key(channel), value) < 0)
            return default_plot_flags(loaded_data_cmdval);
        // A value of 5 gives 1, and -2 gives 0.
        flags[channel] = std::clamp(value, 0, 1);
    }
    return flags;
}

bool save_plot_inifile(const WritableFolder& folder, int loaded_data_cmdval, const PlotFlags& flags,
                       std::string* error) {
    bool ok = create_default_plot_inifiles(folder, error);
    if (!has_plot_file(loaded_data_cmdval)) return ok;
    // The result is false when either the creation or this write failed.
    return folder.write(plot_inifile_name(loaded_data_cmdval), plot_inifile_text(flags), error) && ok;
}

}  // namespace zarn
