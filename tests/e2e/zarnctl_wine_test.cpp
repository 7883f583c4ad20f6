/*
 * Runs the Windows zarnctl executable under Wine against a zarnsim controller and checks its
 * output lines and exit status. The fixture finds wine on PATH and builds a program folder in a
 * temporary directory. start() then launches zarnsim, takes the pseudo-terminal path it prints
 * first, and links the Wine prefix's COM5 entry to it. ctl() puts wine, the executable and the
 * Windows form of the home folder before every command, and ctl_com5() also selects the port.
 * start() must run before any ctl_com5 call, and TearDown removes the link after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

// The Windows zarnctl.exe under Wine against zarnsim: Wine's COM5 is a link to the simulator's
// pseudo-terminal, so the Win32 serial backend talks to a controller over a real line.
// scripts/test-windows runs these with ZARN_WINDOWS_ZARNCTL naming the .exe; elsewhere they skip.
namespace zarn::test {
namespace {

// The program's output as lines, whatever their ends: CR LF on Windows.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Only a trailing CR is dropped, so "2=ZARN\r\n" gives "2=ZARN" while a line ending in LF
        // alone is kept as it is.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string found_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    // PATH is split on ':' and empty entries are skipped. An empty result means wine was not
    // found, which SetUp treats as a failure.
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && std::filesystem::exists(candidate)) return candidate.string();
    }
    return {};
}

// A Unix path as a Windows program under Wine names it: drive Z: is the Unix root.
std::string wine_path(const std::filesystem::path& path) {
    // For example, /tmp/abc/home becomes Z:\tmp\abc\home.
    std::string text = "Z:" + path.string();
    for (char& ch : text)
        if (ch == '/') ch = '\\';
    return text;
}

using Lines = std::vector<std::string>;

class ZarnctlUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        const char* exe = std::getenv("ZARN_WINDOWS_ZARNCTL");
        const char* prefix = std::getenv("WINEPREFIX");
        // Both variables must be set and non-empty, otherwise every test in the fixture is
        // skipped.
        if (!exe || !*exe || !prefix || !*prefix) GTEST_SKIP() << "set by scripts/test-windows";
        zarnctl_exe = exe;
        wine = found_in_path("wine");
        ASSERT_FALSE(wine.empty());
        // A link made here appears to Wine programs as COM5.
        com5 = std::filesystem::path(prefix) / "dosdevices" / "com5";
        make_small_program_folder(home());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(com5, ec);
    }
    std::filesystem::path home() const { return dir / "home"; }

    // zarnsim on a pseudo-terminal, and Wine's COM5 linked to it.
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {zarnsim(), "--home", home().string(), "--state",
                                         (dir / "nvram.txt").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim = std::make_unique<BackgroundProgram>(argv);
        // rfind with position 0 is a prefix test, so the simulator's first line must begin with
        // /dev/.
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
        std::error_code ec;
        // An existing entry is removed first because create_symlink fails on a path that exists,
        // and the silent-controller test calls start() once for each command.
        std::filesystem::remove(com5, ec);
        std::filesystem::create_symlink(sim->first_line(), com5);
    }
    RunResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {wine, zarnctl_exe, "--home", wine_path(home())});
        // kHangSeconds bounds each run, so a hung executable fails the test instead of stopping
        // it.
        return run_program(args, {}, kHangSeconds);
    }
    RunResult ctl_com5(std::vector<std::string> args) {
        args.insert(args.begin(), {"--port", "COM5"});
        return ctl(std::move(args));
    }

    TempDir dir;
    std::string wine, zarnctl_exe;
    std::filesystem::path com5;
    std::unique_ptr<BackgroundProgram> sim;
};

TEST_F(ZarnctlUnderWine, FindsReadsAndWritesTheControllerOnCom5) {
    start();
    // Wine links COM1 to the machine's first serial device itself, where there is one.
    RunResult ports = ctl({"ports"});
    EXPECT_EQ(ports.status, 0) << ports.err;
    const Lines listed = lines(ports.out);
    ASSERT_EQ(listed.size(), 1u) << ports.out;
    // The list holds COM5's number alone, or ends in it after COM1 when Wine has mapped a real
    // serial device.
    EXPECT_TRUE(listed[0] == "5" || listed[0].ends_with(",5")) << listed[0];

    RunResult probe = ctl({"probe"});
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(lines(probe.out), (Lines{"COM5 ZARN V3.07", "ZARN"}));

    RunResult version = ctl_com5({"get", "2"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(lines(version.out), Lines{"2=ZARN V3.07"});

    EXPECT_EQ(ctl_com5({"set", "40", "2"}).status, 0);
    EXPECT_EQ(ctl_com5({"set-text", "3", "BENCH 4"}).status, 0);
    // The values written by the two commands above are read back in a single get, in the order
    // asked.
    RunResult back = ctl_com5({"get", "40", "3"});
    EXPECT_EQ(lines(back.out), (Lines{"40=2", "3=BENCH 4"})) << back.err;

    RunResult all = ctl_com5({"read-all"});
    EXPECT_EQ(all.status, 0) << all.err;
    // The full listing must include 40=2 and 3=BENCH 4, showing the earlier writes are still held
    // by the controller.
    EXPECT_EQ(lines(all.out), (Lines{"1=ZS-000123", "2=ZARN V3.07", "3=BENCH 4", "20=1", "21=75", "27=0",
                                     "28=1", "29=0", "40=2", "41=4000", "84=1", "141=2420"}));
}

// The file name has letters outside every narrow code page: it reaches Windows as UTF-16 and
// comes back to the same file.
TEST_F(ZarnctlUnderWine, SettingsGoToAFileWithANonAsciiNameAndComeBack) {
    start();
    const std::filesystem::path file = dir / "Einstellungen Müller Ωμέγα 日本.pmp";
    RunResult save = ctl_com5({"save-settings", wine_path(file), "--desc", "bench 4"});
    ASSERT_EQ(save.status, 0) << save.err;
    // The saved file must begin with the description header, with CR LF line ends.
    EXPECT_EQ(read_file(file).rfind(":File Description:\r\n:bench 4\r\n", 0), 0u);
    EXPECT_NE(read_file(file).find("\r\n21=75\r\n"), std::string::npos);

    // Setting 21 is moved away from its saved value of 75, so the later send can only restore it
    // from the file.
    ASSERT_EQ(ctl_com5({"set", "21", "140"}).status, 0);
    RunResult send = ctl_com5({"--access", "2", "send-settings", wine_path(file)});
    EXPECT_EQ(send.status, 0) << send.err;
    EXPECT_EQ(lines(ctl_com5({"get", "21"}).out), Lines{"21=75"});
}

TEST_F(ZarnctlUnderWine, ASmallImageIsDownloaded) {
    // The simulator's reset delay is set to 1, and the get after the download checks the
    // controller answers again.
    start({"--reset-seconds", "1"});
    const std::filesystem::path image = dir / "small.hex";
    ASSERT_EQ(run_program({found_in_path("python3"), (source_dir() / "scripts" / "make_hexfile.py").string(),
                           "--records", "40", "--seed", "7", "--out", image.string()})
                  .status,
              0);
    RunResult r = ctl_com5({"download", "--erase-time", "0", wine_path(image)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(ctl_com5({"get", "2"}).out), Lines{"2=ZARN V3.07"});
}

TEST_F(ZarnctlUnderWine, AControllerThatFallsSilentFailsEveryBulkRun) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{"read-all"},
                                                    {"save-settings", wine_path(dir / "backup.pmp")},
                                                    {"monitor", "--count", "100"}}) {
        SCOPED_TRACE(command.front());
        // Each command gets a fresh simulator that goes silent after 3, so every bulk run must end
        // with status 1, LOST on stderr and no Complete.
        start({"--silent-after", "3"});
        std::vector<std::string> args = command;
        RunResult r = ctl_com5(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.err.find("LOST"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Complete"), std::string::npos) << r.out;
    }
    // A failed save must leave no partial backup file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "backup.pmp"));
}

}  // namespace
}  // namespace zarn::test
