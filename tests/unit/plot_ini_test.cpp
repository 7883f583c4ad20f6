/*
 * Tests how per-definition plot flags are loaded, defaulted, saved and read back, and how single
 * ini settings are looked up. Each flag file is named "cmd<definition number>plot.ini" and holds
 * one "showplot_NN=" line per channel. Options picks the file from loaded_data_cmdval, and
 * options_load_showplot can read it directly for a folder and definition number. The last three
 * tests cover ini_read_setting and its int form, which return 1 when the key is found, 0 when it
 * is not, and -1 when the file cannot be read.
 */
#include "settings/plot_ini.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "settings/ini_setting.h"
#include "settings/options.h"
#include "support/test_support.h"
#include "unit/plot_file_text.h"

namespace zarn::test {
namespace {

// Sets 1 at each listed channel and 0 everywhere else, which is the in-memory form of what
// plot_file writes.
PlotFlags flags_of(const std::set<int>& plotted) {
    PlotFlags flags{};
    for (int channel : plotted) flags[channel] = 1;
    return flags;
}

// The channels that definitions 603 plot when no file exists; the loader must write exactly this
// set to disk and use it.
const std::set<int> kDefaults603 = {1, 3, 4, 6, 7, 8, 15, 16, 17, 18, 19};

TEST(PlotIni, Definition603WithoutAPlotFileCreatesItWithItsDefaultsAndPlotsThem) {
    TempDir dir;
    const std::string own_600 = plot_file({0, 40});
    write_file(dir / "cmd600plot.ini", own_600);
    Options options(dir.path());
    options.loaded_data_cmdval = 603;
    PlotFlags applied{};
    // Keeps whatever showplot_loaded publishes, so the test can check that the loaded set is
    // announced and not only stored.
    options.showplot_loaded.subscribe([&](const PlotFlags& flags) { applied = flags; });

    options.options_load_file();

    EXPECT_EQ(read_file(dir / "cmd603plot.ini"), plot_file(kDefaults603));
    EXPECT_EQ(options.showplot, flags_of(kDefaults603));
    EXPECT_EQ(applied, flags_of(kDefaults603));
    // Channels 0 and 40 match no default set, so an overwrite of the 600 file would change its
    // bytes and fail here.
    EXPECT_EQ(read_file(dir / "cmd600plot.ini"), own_600) << "an existing plot file is not replaced";
}

// Any nonzero number reads as 1, while negative values, non-numbers and missing lines read as 0;
// bare "\n" and bare "\r" both end a line.
TEST(PlotIni, FlagsReadFromAFileAreZeroOrOne) {
    TempDir dir;
    // Channel 7 has no line; either line end is read.
    std::string text = "showplot_05=2\nshowplot_06=-3\rshowplot_08=abc\r\nshowplot_09=1\r\nshowplot_40=1\r\n";
    write_file(dir / "cmd601plot.ini", text);
    PlotFlags flags = options_load_showplot(WritableFolder(dir.path()), 601);
    struct Case {
        int channel;
        int expected;
    } cases[] = {{5, 1}, {6, 0}, {7, 0}, {8, 0}, {9, 1}, {10, 0}, {40, 1}};
    for (const Case& c : cases) EXPECT_EQ(flags[c.channel], c.expected) << "channel " << c.channel;
    // The file is not in the written format, yet loading must leave its bytes as they were.
    EXPECT_EQ(read_file(dir / "cmd601plot.ini"), text) << "reading never rewrites";
}

// Unlike 603, these numbers get no default file: every channel is plotted and the folder stays
// empty.
TEST(PlotIni, DefinitionsWithoutAPlotFilePlotEveryChannelAndCreateNoFile) {
    for (int data_cmdval : {605, 700, 0}) {
        TempDir dir;
        PlotFlags all;
        all.fill(1);
        EXPECT_EQ(options_load_showplot(WritableFolder(dir.path()), data_cmdval), all) << data_cmdval;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << data_cmdval;
    }
}

// The save writes the canonical 41-line text. After the save and the load, the default files of
// 600 and 603 also exist, each with its own set.
TEST(PlotIni, SavedFlagsAreWrittenExactlyAndReadBackTheSame) {
    TempDir dir;
    const std::set<int> plotted = {0, 2, 9, 10, 11, 29, 40};
    ASSERT_TRUE(save_plot_inifile(WritableFolder(dir.path()), 601, flags_of(plotted)));
    EXPECT_EQ(read_file(dir / "cmd601plot.ini"), plot_file(plotted));
    EXPECT_EQ(options_load_showplot(WritableFolder(dir.path()), 601), flags_of(plotted));
    EXPECT_EQ(read_file(dir / "cmd600plot.ini"), plot_file({1, 3, 4, 6, 7, 8, 13}));
    EXPECT_EQ(read_file(dir / "cmd603plot.ini"), plot_file(kDefaults603));
}

// After loaded_data_cmdval changes, showplot still holds the previous definitions' flags until
// options_load_showplot runs. A write in that window must not put those flags into the new file.
TEST(PlotIni, WritingTheOptionsBeforeTheNewDefinitionsSelectionIsLoadedKeepsItsFile) {
    TempDir dir;
    const std::string own_601 = plot_file({2, 20});
    write_file(dir / "cmd601plot.ini", own_601);
    Options options(dir.path());
    options.options_load_file();
    // This flag belongs to the old selection, and the load below must discard it.
    options.showplot[30] = 1;
    options.loaded_data_cmdval = 601;

    ASSERT_TRUE(options.options_write_file());
    // The write reports success but leaves the 601 file byte-for-byte unchanged.
    EXPECT_EQ(read_file(dir / "cmd601plot.ini"), own_601);

    options.options_load_showplot();
    EXPECT_EQ(options.showplot, flags_of({2, 20}));
    options.showplot[21] = 1;
    ASSERT_TRUE(options.options_write_file());
    // Once the selection's own flags are loaded, writes go through: {2, 20} plus channel 21.
    EXPECT_EQ(read_file(dir / "cmd601plot.ini"), plot_file({2, 20, 21}));
}

// --- ini_read_setting

TEST(IniSetting, ReadSettingTakesTheTextAfterTheFirstEqualsOfTheLastLineHoldingTheKey) {
    // The key matches as a substring anywhere on the line, even inside the value. The value is
    // everything after the first "=", with spaces kept, and lines starting with "[" are skipped.
    struct Case {
        const char* file;
        const char* key;
        int result;
        const char* value;
    } cases[] = {
        {"a=1\r\n", "a", 1, "1"},
        {"xx_speed_yy=5\r\n", "speed", 1, "5"},    // key contained anywhere
        {"other=speed\r\n", "speed", 1, "speed"},  // even in the value
        {"k=1\r\nk=2\r\nj=3\r\n", "k", 1, "2"},    // the later line wins
        {"k=a=b\r\n", "k", 1, "a=b"},
        {"k= spaced \r\n", "k", 1, " spaced "},
        {"k=\r\n", "k", 1, ""},
        {"[k=9]\r\n", "k", 0, ""},  // section lines are skipped
        {"k=1\r\n[k]\r\n", "k", 1, "1"},
        {"k 1\r\n", "k", 0, ""},  // no "="
        {"a=1\r\n", "b", 0, ""},
        {"a=1\nk=7", "k", 1, "7"},  // the last line needs no line end
        {"", "k", 0, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        write_file(dir / "s.ini", c.file);
        // Presetting the value shows that it is cleared to empty when no line matches.
        std::string value = "left over";
        EXPECT_EQ(ini_read_setting(dir / "s.ini", c.key, value), c.result) << c.file;
        EXPECT_EQ(value, c.value) << c.file;
    }
}

// A directory at the path counts as unreadable, just like a missing file.
TEST(IniSetting, AMissingOrUnreadableFileGivesMinusOneAndAnEmptyValue) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    for (const char* name : {"missing.ini", "folder"}) {
        std::string value = "left over";
        EXPECT_EQ(ini_read_setting(dir / name, "k", value), -1) << name;
        EXPECT_EQ(value, "") << name;
    }
}

// The conversion takes the leading number and stops there: " 7" gives 7, "3x" gives 3, and "abc"
// or "" give 0. A result of 0 leaves the variable untouched, while a missing file (-1) sets it to
// 0.
TEST(IniSetting, TheIntVersionConvertsUnlessNothingWasFound) {
    struct Case {
        const char* file;
        int result;
        int value;
    } cases[] = {
        {"k=12\r\n", 1, 12}, {"k=-4\r\n", 1, -4}, {"k= 7\r\n", 1, 7}, {"k=3x\r\n", 1, 3},
        {"k=abc\r\n", 1, 0}, {"k=\r\n", 1, 0},    {"j=5\r\n", 0, 42},  // nothing found: the value is left as
                                                                       // it was
    };
    TempDir dir;
    for (const Case& c : cases) {
        write_file(dir / "s.ini", c.file);
        int value = 42;
        EXPECT_EQ(ini_read_setting_int(dir / "s.ini", "k", value), c.result) << c.file;
        EXPECT_EQ(value, c.value) << c.file;
    }
    int value = 42;
    EXPECT_EQ(ini_read_setting_int(dir / "missing.ini", "k", value), -1);
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace zarn::test
