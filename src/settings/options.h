#pragma once

#include <filesystem>
#include <string>

#include "runtime/event_list.h"
#include "settings/plot_ini.h"
#include "settings/writable_folder.h"

namespace zarn {

// The user options remembered between runs in "zarnolve.ini" (section "User
// settings") and the plot selection of the loaded pump data definition.
//
// The file is read once at start-up and written whenever an option changes.
// Each write reads the file from disk first and changes only the program's
// keys, so comments, other sections (such as [Ports]) and keys the program
// does not know survive, including edits made while the program runs. A file
// that exists but cannot be read is never written over.
//
// What the options do on the panels is not known here: loading the file raises
// the notices below.
class Options {
public:
    static constexpr const char* kFileName = "zarnolve.ini";
    static constexpr const char* kSection = "User settings";
    // Longest folder text taken from the file; a longer one is ignored rather
    // than cut, since a cut path names some other folder.
    static constexpr size_t kMaxFolderText = 260;

    // The files are in the program folder, or in the data folder when the
    // program folder cannot be written (see WritableFolder).
    explicit Options(std::filesystem::path program_dir, std::filesystem::path data_dir = {});

    int display_units = 0;
    std::string pump_settings_folder;
    std::string osfile_folder;
    int log_data_interval_index = 1;
    std::string log_data_folder;
    int option_log_time = 0;
    int option_log_cyclelen = 1;
    int option_log_cycle_type = 0;
    int option_log_cycledur = 1;
    int option_main_zoom = 0;
    int startup_mode = 0;
    int autotune_interval = 5;
    int autotune_holdtime = 12;
    // Where the desktop program's main window was when it last ended (its inner area, without
    // the frame); a width of 0: nowhere yet.
    int window_left = 0;
    int window_top = 0;
    int window_width = 0;
    int window_height = 0;
    bool loading_options_file = false;
    // The plot selection of the definition whose plot file was last loaded.
    PlotFlags showplot;
    // The pump data definition now loaded; the live data side sets it.
    int loaded_data_cmdval = 600;

    // Raised by options_load_file, in this order, all while loading_options_file
    // is set, so control callbacks they cause do not write the file.
    EventList<> folders_loaded;                   // the pump settings folder in force
    EventList<> autotune_values_loaded;           // the vbias-tune panel's two fields
    EventList<const PlotFlags&> showplot_loaded;  // the chart's traces (also by options_load_showplot)
    EventList<> display_wanted;                   // units ring, scaled controls, start mode
    EventList<> log_interval_reset;               // log_data_interval_index is 1 again

    // The two folders as the start-up sequence computes them, before the file
    // is loaded; they are also what options_set_to_default returns to. Until
    // then "Pump Settings" in the program folder and "Data_Logs" in the data
    // folder.
    void set_default_folders(std::string pump_settings, std::string log_data);

    // 1: there was no file; the defaults are set and the file written.
    // 0: the file was read. -1: the file could not be read (nothing taken
    // from it) or could not be created (defaults set); last_error() says why.
    int options_load_file();
    void options_set_to_default();
    // Writes the program's keys, then the plot file of the loaded definition.
    // False, with last_error(), when a file could not be written.
    bool options_write_file();
    // The options the panels edit; the file is written unless it is being
    // loaded. False when a write failed.
    bool options_update_from_values(int display_units, int log_data_interval_index, int log_cyclelen,
                                    int log_cycle_type, int log_cycledur);

    // Reads the plot selection of loaded_data_cmdval into showplot and hands
    // it to apply_plot_flags.
    void options_load_showplot();
    // Writes showplot into the plot file of loaded_data_cmdval, but only when
    // showplot holds that definition's selection: after the definition changed
    // and before its selection was loaded, showplot still holds the previous
    // one, which must not replace the new definition's saved selection.
    bool save_plot_inifile();

    // The options file in use: where it is read from and written to.
    std::filesystem::path options_filename() const { return folder_.read_path(kFileName); }
    const WritableFolder& folder() const { return folder_; }
    const std::string& last_error() const { return last_error_; }

private:
    bool read_file(const std::filesystem::path& path);

    WritableFolder folder_;
    std::string default_pump_settings_folder_;
    std::string default_log_data_folder_;
    int showplot_cmdval_ = 0;  // definition whose selection showplot holds; 0 none yet
    std::string last_error_;
};

}  // namespace zarn
