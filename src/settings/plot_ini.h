#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "settings/writable_folder.h"

namespace zarn {

// Which of the 41 live data channels are plotted: 1 plotted, 0 not.
constexpr int kPlotChannels = 41;
using PlotFlags = std::array<int, kPlotChannels>;

// The pump data definitions that remember their plot selection in a file of
// their own; the others always plot every channel.
constexpr std::array<int, 3> kPlotFileDefinitions = {600, 601, 603};

// "cmd600plot.ini" for 600, and so on; empty for a definition without a file.
std::string plot_inifile_name(int data_cmdval);
// The selection a plot file is created with; every channel for a definition
// without a file.
PlotFlags default_plot_flags(int data_cmdval);
// The 41 lines "showplot_0%d=%d" (channels 0 to 9) and "showplot_%d=%d"
// (10 to 40). The file is the program's own; its lines end in CR LF like those
// of the other files the program writes, and either end is read.
std::string plot_inifile_text(const PlotFlags& flags);

// Writes each of the three plot files that does not exist yet with its
// defaults. False, with the reason in `error`, when one could not be written.
bool create_default_plot_inifiles(const WritableFolder& folder, std::string* error = nullptr);
bool create_default_plot_inifiles(const std::filesystem::path& program_dir, std::string* error = nullptr);

// The plot selection of a definition: every channel for a definition without
// a plot file; otherwise each channel's key from its file, created with its
// defaults first when missing. A value above 1 counts as 1, one below 0 as 0,
// a missing key as 0. When the file can neither be created nor read, the
// definition's defaults apply rather than a chart with nothing on it.
PlotFlags options_load_showplot(const WritableFolder& folder, int loaded_data_cmdval);

// Makes sure the plot files exist, then rewrites the file of the definition
// with the flags. A definition without a plot file has nothing more to write.
bool save_plot_inifile(const WritableFolder& folder, int loaded_data_cmdval, const PlotFlags& flags,
                       std::string* error = nullptr);

}  // namespace zarn
