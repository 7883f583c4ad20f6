/*
 * Tests where the options file lives and how the [ports] section maps port numbers to devices.
 * Options probes the program folder with a named entry and falls back to a data folder when the
 * probe cannot be made. The load result is 1 when a new file was created, 0 when one was read and
 * -1 when there was nowhere to write. read_ports_section applies entries from one section onto an
 * existing PortMap and returns how many it applied.
 */
#include <gtest/gtest.h>

#include "settings/options.h"
#include "settings/ports_section.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// --- where the files go

TEST(OptionsFolder, AProgramFolderThatRefusesFilesSendsThemToTheDataFolder) {
    TempDir program;
    TempDir data;
    // A directory already standing at the probe's name makes the probe fail, which is how this
    // test makes the program folder refuse files.
    std::filesystem::create_directory(program / WritableFolder::kProbeName);
    const std::string installed = "; installed\r\n[User settings]\r\ndisplay_units=1\r\n";
    write_file(program / "zarnolve.ini", installed);
    Options options(program.path(), data / "appdata");

    EXPECT_EQ(options.options_load_file(), 0) << "the installed file is read while there is no own one";
    EXPECT_EQ(options.display_units, 1);
    EXPECT_TRUE(std::filesystem::exists(data / "appdata" / "cmd603plot.ini"));

    options.startup_mode = 4;
    ASSERT_TRUE(options.options_write_file()) << options.last_error();
    // The installed file is never rewritten. The own copy in the data folder starts from its text,
    // gains blank lines and carries the new value.
    EXPECT_EQ(read_file(program / "zarnolve.ini"), installed);
    const std::string own = read_file(data / "appdata" / "zarnolve.ini");
    EXPECT_TRUE(own.starts_with("; installed\r\n\r\n\r\n[User settings]\r\ndisplay_units=1\r\n")) << own;
    EXPECT_NE(own.find("\r\nstartup_mode=4\r\n"), std::string::npos);

    Options next_run(program.path(), data / "appdata");
    // Once an own file exists in the data folder, the next run picks it over the installed one.
    EXPECT_EQ(next_run.options_filename(), data / "appdata" / "zarnolve.ini");
    next_run.options_load_file();
    EXPECT_EQ(next_run.startup_mode, 4);
}

TEST(OptionsFolder, AWritableProgramFolderIsUsedAndTheCheckLeavesNothingBehind) {
    TempDir program;
    TempDir data;
    Options options(program.path(), data.path());
    EXPECT_EQ(options.options_load_file(), 1);
    EXPECT_TRUE(std::filesystem::exists(program / "zarnolve.ini"));
    EXPECT_FALSE(std::filesystem::exists(program / WritableFolder::kProbeName));
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST(OptionsFolder, WithNowhereToWriteTheFirstRunReportsItAndUsesTheDefaults) {
    TempDir dir;
    write_file(dir / "regular", "");
    // A regular file stands where both folders' parent should be, so neither folder can be created
    // and the error names the path.
    Options options(dir / "regular" / "program", dir / "regular" / "data");

    EXPECT_EQ(options.options_load_file(), -1);
    EXPECT_NE(options.last_error().find("regular"), std::string::npos) << options.last_error();
    EXPECT_EQ(options.display_units, 0);
    EXPECT_EQ(options.showplot[13], 1) << "the chart keeps the default selection";
    EXPECT_EQ(options.showplot[0], 0);
}

// --- [Ports]

TEST(OptionsPorts, EntriesOfThePortsSectionApplyOverTheMap) {
    TempDir dir;
    write_file(dir / "zarnolve.ini",
               "[User settings]\r\nCOM6=/dev/not-a-port\r\n"
               "[ports]\r\n"
               "COM3=/dev/ttyUSB0\r\n"
               "com5 = /dev/ttyS1\r\n"
               "7=/dev/pts/4\r\n"
               "COM2=\r\n"
               "COM33=/dev/bad1\r\n"
               "0=/dev/bad2\r\n"
               "LPT1=/dev/bad3\r\n"
               "COM=/dev/bad4\r\n"
               "COM3 extra=/dev/bad5\r\n"
               "[Other]\r\nCOM4=/dev/not-a-port\r\n");
    PortMap map;
    map.set(2, "/dev/ttyS0");
    map.set(4, "/dev/ttyS9");

    // Four entries apply: COM3, com5, the bare 7 and the empty COM2, which clears port 2. Ports 33
    // and 0, LPT1, a bare COM and a key with extra text are rejected. Keys in other sections are
    // ignored, so port 4 keeps its earlier device and port 6 stays unmapped.
    EXPECT_EQ(read_ports_section(dir / "zarnolve.ini", map), 4);

    EXPECT_EQ(map.device(3), "/dev/ttyUSB0");
    EXPECT_EQ(map.device(5), "/dev/ttyS1");
    EXPECT_EQ(map.device(7), "/dev/pts/4");
    EXPECT_EQ(map.device(2), "");
    EXPECT_EQ(map.device(4), "/dev/ttyS9");
    EXPECT_EQ(map.device(6), "");
    EXPECT_EQ(map.port_of("/dev/bad1"), 0);
}

TEST(OptionsPorts, AMissingFileChangesNothing) {
    TempDir dir;
    PortMap map;
    map.set(1, "/dev/ttyUSB0");
    // With no file, nothing is applied and the count is 0.
    EXPECT_EQ(read_ports_section(dir / "zarnolve.ini", map), 0);
    EXPECT_EQ(map.device(1), "/dev/ttyUSB0");
}

}  // namespace
}  // namespace zarn::test
