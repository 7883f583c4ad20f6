/*
 * Tests loading and writing of the options file. Options reads [User settings] into its fields,
 * taking a ranged key only when its whole text is a number in range. While loading_options_file is
 * set, it runs its loaded hooks in a fixed order. It writes the file back keeping comments,
 * unknown keys and other sections, and adds any missing keys. Writes go through a temporary file
 * beside the target, so a failed write leaves the old file, and a file that cannot be read is
 * never written over. A first run also creates the three plot files.
 */
#include "settings/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <vector>

#include "support/test_support.h"
#include "unit/plot_file_text.h"

namespace zarn::test {
namespace {

// The file the program writes when it has nothing but its defaults.
std::string default_options_file(int display_units) {
    // Key order, defaults and CRLF endings are pinned here, so any change to the written order or
    // defaults must change this text too.
    return "[User settings]\r\n"
           "display_units=" +
           std::to_string(display_units) +
           "\r\n"
           "log_data_interval_index=1\r\n"
           "log_data_folder=/srv/zarn/Data_Logs\r\n"
           "log_time=0\r\n"
           "log_cyclelen=1\r\n"
           "log_cycle_type=0\r\n"
           "log_cycledur=1\r\n"
           "option_main_zoom=0\r\n"
           "startup_mode=0\r\n"
           "autotune_interval=5\r\n"
           "autotune_holdtime=12\r\n";
}

// Fixing the default folders keeps the written file independent of where the test runs. Tests that
// compare whole files call this before the first load.
void use_fixed_default_folders(Options& options) {
    options.set_default_folders("/srv/zarn/Pump Settings", "/srv/zarn/Data_Logs");
}

TEST(OptionsFile, TheFirstRunCreatesTheOptionsFileAndAllThreePlotFiles) {
    TempDir dir;
    Options options(dir.path());
    use_fixed_default_folders(options);

    // 1 means the file was created from defaults. The next load of the same folder returns 0 and
    // leaves the bytes unchanged.
    EXPECT_EQ(options.options_load_file(), 1);

    EXPECT_EQ(read_file(dir / "zarnolve.ini"), default_options_file(0));
    // Each plot file has its own default selection: channel 13 appears only in the first two, and
    // 15 to 19 only in the last two. The loaded showplot matches the first.
    EXPECT_EQ(read_file(dir / "cmd600plot.ini"), plot_file({1, 3, 4, 6, 7, 8, 13}));
    EXPECT_EQ(read_file(dir / "cmd601plot.ini"), plot_file({1, 3, 4, 6, 7, 8, 13, 15, 16, 17, 18, 19}));
    EXPECT_EQ(read_file(dir / "cmd603plot.ini"), plot_file({1, 3, 4, 6, 7, 8, 15, 16, 17, 18, 19}));
    EXPECT_EQ(options.pump_settings_folder, "/srv/zarn/Pump Settings");
    EXPECT_EQ(options.showplot[13], 1);
    EXPECT_EQ(options.showplot[15], 0);

    Options next_run(dir.path());
    EXPECT_EQ(next_run.options_load_file(), 0);
    EXPECT_EQ(read_file(dir / "zarnolve.ini"), default_options_file(0)) << "reading never writes";
}

TEST(OptionsFile, RangedKeysTakeValuesInRangeAndLeaveTheOptionAsItWasOtherwise) {
    // Each option is preset to 77 so a rejected value shows as the field left unchanged. The cases
    // give the bounds: display_units 0 to 1, log_cyclelen and log_cycledur 1 to 120,
    // log_cycle_type at most 1, startup_mode at most 5, autotune_interval 0 to 10 and
    // autotune_holdtime at most 60. Trailing text and empty values are rejected.
    constexpr int kBefore = 77;
    struct Case {
        const char* key;
        const char* value;
        int Options::*option;
        int expected;
    } cases[] = {
        {"display_units", "1", &Options::display_units, 1},
        {"display_units", "0", &Options::display_units, 0},
        {"display_units", "2", &Options::display_units, kBefore},
        {"display_units", "-1", &Options::display_units, kBefore},
        {"display_units", "1x", &Options::display_units, kBefore},
        {"display_units", "", &Options::display_units, kBefore},
        {"log_cyclelen", "120", &Options::option_log_cyclelen, 120},
        {"log_cyclelen", "121", &Options::option_log_cyclelen, kBefore},
        {"log_cyclelen", "1", &Options::option_log_cyclelen, 1},
        {"log_cyclelen", "0", &Options::option_log_cyclelen, kBefore},
        {"log_cycle_type", "1", &Options::option_log_cycle_type, 1},
        {"log_cycle_type", "2", &Options::option_log_cycle_type, kBefore},
        {"log_cycledur", "120", &Options::option_log_cycledur, 120},
        {"log_cycledur", "121", &Options::option_log_cycledur, kBefore},
        {"log_cycledur", "0", &Options::option_log_cycledur, kBefore},
        {"startup_mode", "5", &Options::startup_mode, 5},
        {"startup_mode", "6", &Options::startup_mode, kBefore},
        {"autotune_interval", "0", &Options::autotune_interval, 0},
        {"autotune_interval", "10", &Options::autotune_interval, 10},
        {"autotune_interval", "11", &Options::autotune_interval, kBefore},
        {"autotune_holdtime", "12", &Options::autotune_holdtime, 12},  // its own default
        {"autotune_holdtime", "60", &Options::autotune_holdtime, 60},
        {"autotune_holdtime", "61", &Options::autotune_holdtime, kBefore},
        // Written for information only, never read back.
        {"log_time", "3", &Options::option_log_time, kBefore},
        {"option_main_zoom", "2", &Options::option_main_zoom, kBefore},
    };
    // Each case gets its own folder and file, so no value carries over from the case before.
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "zarnolve.ini", std::string("[User settings]\r\n") + c.key + "=" + c.value + "\r\n");
        Options options(dir.path());
        // The member pointer presets whichever field the case names before loading.
        options.*c.option = kBefore;
        EXPECT_EQ(options.options_load_file(), 0);
        EXPECT_EQ(options.*c.option, c.expected) << c.key << "=" << c.value;
    }
}

TEST(OptionsFile, LoadingRunsTheHooksInOrderWhileMarkedAsLoadingAndEndsWithLogIntervalOne) {
    // Whatever the file holds for log_data_interval_index, in range or not, loading ends by
    // setting it to 1 and running the interval hook.
    for (const char* interval : {"0", "5", "8", "99", "x"}) {
        TempDir dir;
        write_file(dir / "zarnolve.ini",
                   std::string("[User settings]\r\nautotune_interval=7\r\nlog_data_interval_index=") +
                       interval + "\r\n");
        Options options(dir.path());
        std::vector<std::string> calls;
        // Each note records whether loading_options_file was set at the moment the hook ran.
        auto note = [&](const std::string& what) {
            calls.push_back(what + (options.loading_options_file ? " while loading" : ""));
        };
        options.autotune_values_loaded.subscribe(
            [&] { note("autotune " + std::to_string(options.autotune_interval)); });
        options.showplot_loaded.subscribe(
            [&](const PlotFlags& flags) { note("plot " + std::to_string(flags[13])); });
        options.display_wanted.subscribe([&] { note("display"); });
        options.log_interval_reset.subscribe(
            [&] { note("log interval " + std::to_string(options.log_data_interval_index)); });

        options.options_load_file();

        // The hooks run in this order: autotune values, plot flags, display, then log interval
        // reset. Each runs with the flag set, and the autotune hook already sees the file's 7.
        EXPECT_EQ(calls, (std::vector<std::string>{"autotune 7 while loading", "plot 1 while loading",
                                                   "display while loading", "log interval 1 while loading"}))
            << interval;
        EXPECT_EQ(options.log_data_interval_index, 1) << interval;
        EXPECT_FALSE(options.loading_options_file);
    }
}

TEST(OptionsFile, ChangingTheUnitsAndWritingRewritesTheFileWithTheNewValue) {
    TempDir dir;
    Options options(dir.path());
    use_fixed_default_folders(options);
    options.options_load_file();

    options.display_units = 1;
    ASSERT_TRUE(options.options_write_file()) << options.last_error();

    EXPECT_EQ(read_file(dir / "zarnolve.ini"), default_options_file(1));
    Options next_run(dir.path());
    next_run.options_load_file();
    EXPECT_EQ(next_run.display_units, 1);
}

TEST(OptionsFile, ValuesFromThePanelsAreWrittenUnlessTheFileIsBeingLoaded) {
    TempDir dir;
    Options options(dir.path());
    use_fixed_default_folders(options);
    options.options_load_file();

    options.loading_options_file = true;
    // While the flag is set, the call returns true, yet the file keeps its default text.
    ASSERT_TRUE(options.options_update_from_values(1, 4, 60, 1, 30));
    EXPECT_EQ(read_file(dir / "zarnolve.ini"), default_options_file(0));

    options.loading_options_file = false;
    // The reread shows the first, third, fourth and fifth arguments landing in display_units,
    // option_log_cyclelen, option_log_cycle_type and option_log_cycledur.
    ASSERT_TRUE(options.options_update_from_values(1, 4, 60, 1, 30));
    Options next_run(dir.path());
    next_run.options_load_file();
    EXPECT_EQ(next_run.display_units, 1);
    EXPECT_EQ(next_run.option_log_cyclelen, 60);
    EXPECT_EQ(next_run.option_log_cycle_type, 1);
    EXPECT_EQ(next_run.option_log_cycledur, 30);
}

TEST(OptionsFile, AHandEditedFileReadsAsWrittenAndKeepsEverythingElseWhenWritten) {
    TempDir dir;
    write_file(dir / "zarnolve.ini",
               "; Service van 3\r\n"
               "\r\n"
               "[Ports]\r\n"
               "COM3 = /dev/ttyUSB0\r\n"
               "\r\n"
               "; set by the service engineer\r\n"
               "[User settings]\r\n"
               "display_units = 1\r\n"
               "   log_cyclelen=  60  \r\n"
               "Pump settings folder = D:\\Customers\\Acme Pumps\r\n"
               "Download folder=D:\\hex\r\n"
               "operator=Jane\r\n"
               "# was 3 until March\r\n"
               "startup_mode=2\n"
               "; end of my notes");
    Options options(dir.path());
    use_fixed_default_folders(options);

    // Spaces around keys and values are trimmed, and LF endings and a last line without an ending
    // are read. The two folder keys whose names contain spaces fill pump_settings_folder and
    // osfile_folder.
    EXPECT_EQ(options.options_load_file(), 0);
    EXPECT_EQ(options.display_units, 1);
    EXPECT_EQ(options.option_log_cyclelen, 60);
    EXPECT_EQ(options.startup_mode, 2);
    EXPECT_EQ(options.pump_settings_folder, "D:\\Customers\\Acme Pumps");
    EXPECT_EQ(options.osfile_folder, "D:\\hex");

    options.display_units = 0;
    ASSERT_TRUE(options.options_write_file()) << options.last_error();
    // The rewrite normalises each pair to key=value with CRLF and keeps comments, the unknown key
    // and the other section in place. It adds blank lines as shown and appends the keys the file
    // lacked, in the default order.
    const std::string expected =
        "; Service van 3\r\n"
        "\r\n"
        "\r\n"
        "[Ports]\r\n"
        "COM3=/dev/ttyUSB0\r\n"
        "\r\n"
        "\r\n"
        "; set by the service engineer\r\n"
        "[User settings]\r\n"
        "display_units=0\r\n"
        "log_cyclelen=60\r\n"
        "Pump settings folder=D:\\Customers\\Acme Pumps\r\n"
        "Download folder=D:\\hex\r\n"
        "operator=Jane\r\n"
        "\r\n"
        "# was 3 until March\r\n"
        "startup_mode=2\r\n"
        "\r\n"
        "; end of my notes\r\n"
        "log_data_interval_index=1\r\n"
        "log_data_folder=/srv/zarn/Data_Logs\r\n"
        "log_time=0\r\n"
        "log_cycle_type=0\r\n"
        "log_cycledur=1\r\n"
        "option_main_zoom=0\r\n"
        "autotune_interval=5\r\n"
        "autotune_holdtime=12\r\n";
    EXPECT_EQ(read_file(dir / "zarnolve.ini"), expected);

    ASSERT_TRUE(options.options_write_file());
    // The normalised file reproduces itself, so repeated writes cannot grow it.
    EXPECT_EQ(read_file(dir / "zarnolve.ini"), expected) << "a second write changes nothing";
}

TEST(OptionsFile, FolderTextsAreTakenWhenNotEmptyAndNoLongerThan260Characters) {
    // 3 + 257 makes exactly 260 characters, the longest accepted. One more character, or an empty
    // text, leaves both folders as they were.
    const std::string longest = "D:\\" + std::string(257, 'p');
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {longest, longest},
        {longest + "q", "before"},
        {"", "before"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "zarnolve.ini", "[User settings]\r\nPump settings folder=" + c.text +
                                             "\r\nDownload folder=" + c.text + "\r\n");
        Options options(dir.path());
        options.pump_settings_folder = options.osfile_folder = "before";
        options.options_load_file();
        EXPECT_EQ(options.pump_settings_folder, c.expected) << c.text.size();
        EXPECT_EQ(options.osfile_folder, c.expected) << c.text.size();
    }
}

TEST(OptionsFile, AFolderTextCannotAddKeysToTheFile) {
    TempDir dir;
    Options options(dir.path());
    // The folder text holds a CRLF and a key, yet the reread keeps startup_mode at its default 0,
    // so the value does not split into a line that reads back as a key.
    options.log_data_folder = "/logs\r\nstartup_mode=5";
    ASSERT_TRUE(options.options_write_file());
    Options next_run(dir.path());
    next_run.options_load_file();
    EXPECT_EQ(next_run.startup_mode, 0);
}

TEST(OptionsFile, ALineThatOpensASectionWithoutClosingItIsDroppedAndTheFileStaysAsLongAsItWas) {
    // Found by fuzz_ini_files: SimpleIni skipped such a line but named the section of the next key
    // after it and everything up to that key, so each write added a line to the file.
    TempDir dir;
    write_file(dir / "zarnolve.ini",
               "[User settings]\r\n"
               "display_units=1\r\n"
               "[Notes\r\n"
               "operator=Jane\r\n"
               "startup_mode=2\r\n");
    Options options(dir.path());
    use_fixed_default_folders(options);
    // Loading succeeds despite the broken line.
    EXPECT_EQ(options.options_load_file(), 0);
    // The keys below the broken line are those of the section above it.
    EXPECT_EQ(options.display_units, 1);
    EXPECT_EQ(options.startup_mode, 2);
    ASSERT_TRUE(options.options_write_file()) << options.last_error();
    const std::string written = read_file(dir / "zarnolve.ini");
    // On write, the broken line and its section name vanish, but the key below it is kept.
    EXPECT_EQ(written.find("Notes"), std::string::npos) << written;
    EXPECT_NE(written.find("operator=Jane\r\n"), std::string::npos) << written;
    // Three load-and-write rounds each reproduce the same bytes, so the file does not grow from
    // one run to the next.
    for (int write = 0; write < 3; ++write) {
        Options next_run(dir.path());
        use_fixed_default_folders(next_run);
        EXPECT_EQ(next_run.options_load_file(), 0);
        EXPECT_EQ(next_run.startup_mode, 2);
        ASSERT_TRUE(next_run.options_write_file()) << next_run.last_error();
        EXPECT_EQ(read_file(dir / "zarnolve.ini"), written);
    }
}

TEST(OptionsFile, AWriteThatFailsIsReportedAndLeavesTheOldFile) {
    TempDir dir;
    Options options(dir.path());
    use_fixed_default_folders(options);
    options.options_load_file();
    // A folder in the way of the temporary file makes the write fail even for root.
    std::filesystem::create_directory(dir / "zarnolve.ini.tmp");

    options.display_units = 1;
    // The temporary file cannot be created, so the write fails before the real file is touched,
    // and the error names the file. The update-from-panels path reports the same failure.
    EXPECT_FALSE(options.options_write_file());
    EXPECT_NE(options.last_error().find("zarnolve.ini"), std::string::npos) << options.last_error();
    EXPECT_EQ(read_file(dir / "zarnolve.ini"), default_options_file(0));
    EXPECT_FALSE(options.options_update_from_values(1, 1, 1, 0, 1));
}

TEST(OptionsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    TempDir dir;
    // A directory in place of the file makes it unreadable. Load returns -1 and the write refuses,
    // so the directory's content survives.
    std::filesystem::create_directory(dir / "zarnolve.ini");
    write_file(dir / "zarnolve.ini" / "keep", "x");
    Options options(dir.path());

    EXPECT_EQ(options.options_load_file(), -1);
    EXPECT_FALSE(options.options_write_file());
    EXPECT_EQ(read_file(dir / "zarnolve.ini" / "keep"), "x");
}

}  // namespace
}  // namespace zarn::test
