// zarnctl refuses bad input clearly, before it sends anything, and never
// reports a failure as success.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// A port that is not there: a command that got as far as connecting says
// "CONTROLLER NOT FOUND", one refused before connecting says only why.
const std::string kNoPort = "/dev/zarn-no-such-port";

// Runs zarnctl with only the given arguments; tests that need a port pass kNoPort themselves.
RunResult ctl_alone(std::vector<std::string> args) {
    args.insert(args.begin(), zarnctl());
    return run_program(args);
}

// zarnctl against zarnsim on a pseudo-terminal, in real time and paced at 38400 baud.
class ZarnctlInputAgainstZarnsim : public ::testing::Test {
protected:
    // Extra arguments go to zarnsim after its state file; the printed device path is checked
    // before any command runs.
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {zarnsim(), "--state", (dir / "nvram.txt").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim = std::make_unique<BackgroundProgram>(argv);
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    RunResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {zarnctl(), "--port", device()});
        return run_program(args);
    }
    // The pseudo-terminal path that the simulator printed first.
    const std::string& device() const { return sim->first_line(); }

    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

// Counts newline characters, so a last line without one is not counted.
size_t line_count(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// --- set-text

TEST(ZarnctlInput, SetTextRefusesANumericVariableBeforeConnecting) {
    // Refused from the variable's kind alone, with status 2 and no "CONTROLLER NOT FOUND", so
    // zarnctl never opened the port.
    RunResult r = ctl_alone({"--port", kNoPort, "set-text", "40", "2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Variable 40 holds a number: use set\n");
    EXPECT_EQ(r.out, "");
}

// 33 characters is one more than the 32 allowed, so the text is refused before connecting.
TEST(ZarnctlInput, SetTextRefusesATextLongerThanTheVariableBeforeConnecting) {
    // Variable 11, the controller name, holds at most 32 characters (its max_value).
    RunResult r = ctl_alone({"--port", kNoPort, "set-text", "11", std::string(33, 'N')});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "The text has 33 characters: variable 11 holds at most 32\n");
    EXPECT_EQ(r.out, "");
}

// The longest allowed text and 40=2 are written first; the later reads show that neither refused
// command changed them.
TEST_F(ZarnctlInputAgainstZarnsim, ARefusedSetTextSendsNothing) {
    start();
    const std::string longest(32, 'N');
    ASSERT_EQ(ctl({"set-text", "11", longest}).status, 0);
    ASSERT_EQ(ctl({"set", "40", "2"}).status, 0);
    EXPECT_EQ(ctl({"set-text", "11", longest + "X"}).status, 2);
    EXPECT_EQ(ctl({"set-text", "40", "7"}).status, 2);
    RunResult r = ctl({"get", "11", "40"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "11=" + longest + "\n40=2\n");
}

// --- convert

TEST(ZarnctlInput, ConvertRefusesAValueThatIsNotFinite) {
    // Each of the three non-finite values is refused with status 2 and nothing on the output.
    for (const std::string value : {"nan", "inf", "-inf"}) {
        RunResult r = ctl_alone({"convert", "141", "--eng", value});
        EXPECT_EQ(r.status, 2) << value;
        EXPECT_EQ(r.err, "--eng " + value + " is not a finite number\n");
        EXPECT_EQ(r.out, "");
    }
}

// --- monitor's numbers

TEST(ZarnctlInput, MonitorRefusesNegativeCountsAndSecondsAndAnIntervalNotAboveZero) {
    // Each bad value is refused with status 2 before connecting; the message begins with the
    // option's name.
    const std::vector<std::vector<std::string>> cases = {
        {"--count", "-1"},   {"--seconds", "-0.5"}, {"--seconds", "nan"},
        {"--interval", "0"}, {"--interval", "-5"},
    };
    for (const std::vector<std::string>& option : cases) {
        RunResult r = ctl_alone({"--port", kNoPort, "monitor", option[0], option[1]});
        EXPECT_EQ(r.status, 2) << option[0] << " " << option[1];
        EXPECT_EQ(r.err.rfind(option[0] + ": Value " + option[1] + " is not a number", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("CONTROLLER NOT FOUND"), std::string::npos) << r.err;
    }
    // Zero passes and zero seconds are fine: this run gets as far as the port.
    RunResult zero = ctl_alone({"--port", kNoPort, "monitor", "--count", "0", "--seconds", "0"});
    // Status 1 comes from the missing port, showing both zeros were accepted.
    EXPECT_EQ(zero.status, 1) << zero.err;
}

// --- check-settings

TEST(ZarnctlInput, CheckSettingsOfAMissingFileSaysSo) {
    TempDir dir;
    const std::string missing = (dir / "missing.pmp").string();
    RunResult r = ctl_alone({"check-settings", missing});
    EXPECT_EQ(r.status, 1);
    // A missing file fails with status 1 and a message naming the path.
    EXPECT_EQ(r.err, "No such file: " + missing + "\n");
    EXPECT_EQ(r.out, "");
}

TEST(ZarnctlInput, CheckSettingsFailsForEveryFileThatCannotBeUsed) {
    TempDir dir;
    // An empty file, one with only a description, one with a line "40" lacking its '=', and a
    // folder named like a settings file are all unusable.
    write_file(dir / "empty.pmp", "");
    write_file(dir / "description.pmp", ":File Description:\r\n:x\r\n");
    write_file(dir / "bad.pmp", ":File Description:\r\n:x\r\n40=1\r\n40\r\n");
    std::filesystem::create_directory(dir / "folder.pmp");
    for (const std::string name : {"empty.pmp", "description.pmp", "bad.pmp", "folder.pmp"}) {
        RunResult r = ctl_alone({"check-settings", (dir / name).string()});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, "The file cannot be used\n") << name;
    }
    // One setting after the description is enough for the file to pass.
    write_file(dir / "good.pmp", ":File Description:\r\n:x\r\n40=1\r\n");
    EXPECT_EQ(ctl_alone({"check-settings", (dir / "good.pmp").string()}).status, 0);
}

// --- the command word

TEST(ZarnctlInput, AnUnknownCommandIsNamed) {
    // The unknown word is named whether it comes first or after --sim, and the "2" that follows it
    // is left out of the message.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"frobnicate"}, {"--sim", "frobnicate", "2"}}) {
        RunResult r = ctl_alone(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "zarnctl: unknown command 'frobnicate'\nRun with --help for more information.\n");
    }
    // With no arguments at all, a different message is given, also with status 2.
    RunResult none = ctl_alone({});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "zarnctl: a command is required\nRun with --help for more information.\n");
}

// --- descriptions

TEST_F(ZarnctlInputAgainstZarnsim, ADescriptionBecomesOneLine) {
    start();
    const std::string settings = (dir / "backup.pmp").string();
    // CR, LF, tab, DEL and the leading space become single spaces or are dropped, so "21=140"
    // stays inside the description and never becomes a setting line.
    ASSERT_EQ(ctl({"save-settings", settings, "--desc", "\r\n bench 4\r\n21=140\n\t\x7f"}).status, 0);
    const std::string text = read_file(settings);
    EXPECT_EQ(text.rfind(":File Description:\r\n:bench 4 21=140\r\n", 0), 0u) << text;
    // No setting line "21=140" appears anywhere in the file.
    EXPECT_EQ(text.find("\r\n21=140\r\n"), std::string::npos);
    // check-settings with access 5 still accepts the saved file.
    RunResult check = ctl_alone({"--access", "5", "check-settings", settings});
    EXPECT_EQ(check.status, 0) << check.out << check.err;

    const std::string tuning = (dir / "tuning.pmp").string();
    // The literal is split so that the hex escape \x02 stops before the '2'; the CR, the run of
    // control bytes and the final newline give "gain set 2".
    ASSERT_EQ(ctl({"save-tuning", tuning, "--desc",
                   "gain\rset\x01\x02"
                   "2\n"})
                  .status,
              0);
    EXPECT_EQ(read_file(tuning).rfind(":File Description:\r\n:gain set 2\r\n", 0), 0u) << read_file(tuning);
}

// --- status

TEST_F(ZarnctlInputAgainstZarnsim, StatusWithoutTheStatusDefinitionFileShowsTheRawWordsNotOk) {
    // zarnsim starts with an over-pressure fault, and the copied home folder has no status
    // definition file.
    start({"--fault", "Over pressure"});
    TempDir home;
    std::filesystem::copy(data_dir(), home.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(home / "canstatus.csv");
    RunResult r = ctl({"--home", home.path().string(), "status"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The status codes could not be decoded: cannot open " +
                         (home / "canstatus.csv").string() + "\n"),
              std::string::npos)
        << r.err;
    // Bit 8, over pressure; bit 12, the supply voltage (an inverted code), is set while it is fine.
    EXPECT_EQ(r.out, "Status word 1: 0x1100\n");

    // A definition file with a bad line also leaves the word undecoded, with status 1 and the raw
    // word still printed.
    write_file(home / "canstatus.csv", "1\r\n0,Short\r\n");
    RunResult bad = ctl({"--home", home.path().string(), "status"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("The status codes could not be decoded: 1 bad line in "), std::string::npos)
        << bad.err;
    EXPECT_EQ(bad.out, "Status word 1: 0x1100\n");
}

// --- the data log

TEST_F(ZarnctlInputAgainstZarnsim, AMonitorLogThatCannotBeSavedFails) {
    start();
    // "sub" is a file, so the log's folder cannot exist and saving fails with status 1.
    write_file(dir / "sub", "a file, not a folder");
    const std::string csv = (dir / "sub" / "x.csv").string();
    RunResult r = ctl({"monitor", "--count", "3", "--csv", csv});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("rows of the data log could not be saved to " + csv + "\n"), std::string::npos)
        << r.err;
}

// The same fixture, run once for each signal number.
class ZarnctlMonitorSignal : public ZarnctlInputAgainstZarnsim, public ::testing::WithParamInterface<int> {};

TEST_P(ZarnctlMonitorSignal, EndsMonitoringAndSavesTheLog) {
    start();
    const std::string csv = (dir / "run.csv").string();
    BackgroundProgram monitor({zarnctl(), "--port", device(), "monitor", "--csv", csv});
    // Waits until the first pass is printed so monitoring has begun before the signal.
    ASSERT_EQ(monitor.first_line().rfind("pass 1: ", 0), 0u) << monitor.first_line();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // After a second of passes, the signal must end monitoring with status 0 and a saved log.
    monitor.signal(GetParam());
    EXPECT_EQ(monitor.wait(kHangSeconds), 0);
    const std::string log = read_file(csv);
    EXPECT_EQ(log.rfind("ZARER LOGGED DATA FILE,File date,", 0), 0u) << log;
    EXPECT_NE(log.find("\n ,Displacement Feedback,"), std::string::npos);
    // The header's three lines and a row for each pass of the second.
    EXPECT_GT(line_count(log), 4u) << log;
}

// The instances are named Sigterm and Sighup after their signal.
INSTANTIATE_TEST_SUITE_P(TermAndHangUp, ZarnctlMonitorSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? std::string("Sigterm") : std::string("Sighup");
                         });

}  // namespace
}  // namespace zarn::test
