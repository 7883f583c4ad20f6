// zarnctl production, configure and reset-mode against zarnsim on a pseudo-terminal.
#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// The code that every production run here uses; configure uses a code of its own.
constexpr const char* kCode = "ZX060PA-BCDR-000-EP0-123456";

// One zarnsim per test, with its state file in the test's own folder; ctl puts --port and the
// pseudo-terminal path the simulator prints first before the given arguments.
class ZarnctlProduction : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{zarnsim(), "--state", (dir / "nvram.txt").string()});
        // A fatal failure in SetUp skips the test body, so no test runs against a simulator that
        // printed no device path.
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    RunResult ctl(std::vector<std::string> args) {
        std::vector<std::string> argv = {zarnctl(), "--port", sim->first_line()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(argv, {});
    }
    // Each call overwrites the same answers.txt, the file that is passed to --answers.
    std::filesystem::path answers(const std::string& lines) {
        const std::filesystem::path p = dir / "answers.txt";
        std::ofstream(p) << lines;
        return p;
    }

    // dir is declared before sim, so sim is destroyed first, because members go in reverse order
    // of declaration.
    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

TEST_F(ZarnctlProduction, AScriptedStationRunsAPumpToItsSettingsFile) {
    const std::filesystem::path out = dir / "pump.pmp";
    // Set model code, pump running, maximum current, the four calibration actions, the pump
    // test, finish, and the next pump.
    const std::filesystem::path script = answers("ok\nok\nok\nok\nok\nok\nok\nok\nok\nok\n");
    RunResult r = ctl({"production", "--model", kCode, "--out", out.string(), "--answers", script.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The output reports the calibrated cam values 53 and 54, which the settings file then holds.
    EXPECT_EQ(r.out, "Configured for " + std::string(kCode) +
                         "\nCam calibrated: 53=2252 54=778\nSettings file: " + out.string() + "\n");
    const std::string file = read_file(out);
    // Each line is matched with CRLF on both sides, so it must be a whole line of the file, and
    // 141=2717 cannot match inside a longer value.
    for (const std::string line :
         {"\r\n7=" + std::string(kCode) + "\r\n", std::string("\r\n20=2\r\n"), std::string("\r\n21=60\r\n"),
          std::string("\r\n27=0\r\n"), std::string("\r\n53=2252\r\n"), std::string("\r\n54=778\r\n"),
          std::string("\r\n141=2717\r\n"), std::string("\r\n282=0\r\n"), std::string("\r\n283=2\r\n")})
        EXPECT_NE(file.find(line), std::string::npos) << line;
    // The controller kept what the file says.
    EXPECT_EQ(ctl({"get", "20"}).out, "20=2\n");
}

// Four ok answers and then cancel at the cam calibration step: the run fails with status 1 and no
// settings file is written.
TEST_F(ZarnctlProduction, AScriptThatCancelsTheCalibrationEndsWithoutAFile) {
    const std::filesystem::path out = dir / "pump.pmp";
    RunResult r = ctl({"production", "--model", kCode, "--out", out.string(), "--answers",
                       answers("ok\nok\nok\nok\ncancel\n").string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("The production test stopped in the cam calibration"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    // A code with an invalid pump size exits 2 and names the bad field.
    RunResult bad = ctl({"production", "--model", "ZX027PA", "--out", out.string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Pump Size:027 INVALID"), std::string::npos) << bad.err;
}

TEST_F(ZarnctlProduction, ConfigureSetsTheMasksFromTheModeAndResetModeBringsTheModeBack) {
    // configure writes 281..286 from control mode 9, and variable 21 takes the pump size 045 as
    // 45; after 20 is set to 2, reset-mode brings it back to 9.
    RunResult r = ctl({"--yes", "configure", "ZX045XA-BCDL-000-GL0-123456", "--serial", "S-77"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Configured for ZX045XA-BCDL-000-GL0-123456\nControl mode 9: Load Sensing & Press\n"
              "281=8192\n282=4\n283=2\n284=8\n285=0\n286=16\n");
    EXPECT_EQ(ctl({"get", "21"}).out, "21=45\n");
    ASSERT_EQ(ctl({"set", "20", "2"}).status, 0);
    RunResult reset = ctl({"--yes", "reset-mode"});
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(reset.out, "Control mode 9: Load Sensing & Press\n");
    EXPECT_EQ(ctl({"get", "20"}).out, "20=9\n");
}

}  // namespace
}  // namespace zarn::test
