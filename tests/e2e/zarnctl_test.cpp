/*
 * End-to-end tests that run the built zarnctl as a child process and compare its exit status,
 * standard output and error text, most of them exactly. The fixture's tests start a zarnsim with
 * its state file in a temporary folder, take the pseudo-terminal path from its first line and pass
 * it as --port. Each zarnctl call is a separate connection, so values persist only in the
 * simulator. The plain tests need no controller: they cover settings-file and hex-file checks,
 * unit conversion, the version and usage errors, against a port that does not exist or the
 * built-in simulator. Across the cases, status 1 marks a failed operation and 2 wrong usage.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// zarnctl against zarnsim on a pseudo-terminal, in real time and paced at 38400 baud.
class ZarnctlAgainstZarnsim : public ::testing::Test {
protected:
    // Must run before device() or any --port call; the extra arguments follow --state and pick the
    // simulator's behaviour. A failed ASSERT returns from start alone, not from the calling test.
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {zarnsim(), "--state", (dir / "nvram.txt").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim = std::make_unique<BackgroundProgram>(argv);
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    // Adds no --port: tests pass it themselves, or reach the controller through the port map in
    // env.
    RunResult ctl(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), zarnctl());
        return run_program(args, env);
    }
    const std::string& device() const { return sim->first_line(); }

    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

TEST_F(ZarnctlAgainstZarnsim, ProbeNamesTheDeviceAndTheVersion) {
    start();
    RunResult r = ctl({"--port", device(), "probe"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, device() + " ZARN V3.07\nZARN\n");
}

// The map entry "3=<device>" lets zarnctl find the controller without --port; ports lists 3, and
// probe names the port COM3.
TEST_F(ZarnctlAgainstZarnsim, ThePortMapNamesTheControllersPort) {
    start();
    const std::vector<std::string> env = {"ZARNOLVE_PORTS=3=" + device()};
    RunResult ports = ctl({"ports"}, env);
    EXPECT_EQ(ports.out, "3\n");
    RunResult probe = ctl({"probe"}, env);
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "COM3 ZARN V3.07\nZARN\n");
}

// With --model 8 the simulator answers as a KX07, and probe prints that version and name instead.
TEST_F(ZarnctlAgainstZarnsim, ProbeTellsAKx07Controller) {
    start({"--model", "8"});
    RunResult r = ctl({"--port", device(), "probe"});
    EXPECT_EQ(r.out, device() + " KX07 V1.02\nKX07\n");
}

// Probe recognises the standard controller yet exits 1, naming it in both error messages.
TEST_F(ZarnctlAgainstZarnsim, AStandardControllerIsRecognisedButNotServed) {
    start({"--standard"});
    RunResult r = ctl({"--port", device(), "probe"}, {"ZARNOLVE_PROGRAM_FILES=" + dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Standard OLVE controller connected on Com 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ZARN/OLVE CONTROLLER NOT FOUND / STANDARD OLVE CONNECTED"), std::string::npos)
        << r.err;
}

// The set, set-text and get are separate runs, so the read-back shows what the simulator kept; get
// prints in the order asked, with variable 2 being the version text.
TEST_F(ZarnctlAgainstZarnsim, WrittenValuesAndTextsAreReadBack) {
    start();
    EXPECT_EQ(ctl({"--port", device(), "set", "40", "2"}).status, 0);
    EXPECT_EQ(ctl({"--port", device(), "set-text", "11", "BENCH 4"}).status, 0);
    RunResult r = ctl({"--port", device(), "get", "40", "11", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "40=2\n11=BENCH 4\n2=ZARN V3.07\n");
}

// 63 is a linear percent over counts 100..4000 at one decimal: 2050 counts are (2050 - 100) / 3900 of
// 100 %; a text and an unscaled variable print as without --eng.
TEST_F(ZarnctlAgainstZarnsim, GetInEngineeringUnitsPrintsTheValueWithItsUnit) {
    // Worked: (2050 - 100) / 3900 = 0.5, printed as 50.0 %.
    start();
    ASSERT_EQ(ctl({"--port", device(), "set", "63", "2050"}).status, 0);
    RunResult r = ctl({"--port", device(), "get", "--eng", "63", "2", "40"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "63=50.0 %\n2=ZARN V3.07\n40=0\n");
    // --units 2 makes the get wrong usage, status 2.
    EXPECT_EQ(ctl({"--port", device(), "get", "--eng", "--units", "2", "63"}).status, 2);
}

// For station scripts: the same values as one JSON object, names and units included, a quote in a
// text escaped; the status and a settings file's differences likewise.
TEST_F(ZarnctlAgainstZarnsim, JsonOutputHoldsTheSameValuesWithNamesAndUnits) {
    start();
    ASSERT_EQ(ctl({"--port", device(), "set", "63", "2050"}).status, 0);
    // The quotes inside the text come back escaped in the JSON text field.
    ASSERT_EQ(ctl({"--port", device(), "set-text", "11", "BENCH \"4\""}).status, 0);
    // A text entry has a text field and no value or unit; a variable without a scale, like 40, has
    // no engineering or unit field, and not_read stays empty when every number was read.
    RunResult r = ctl({"--port", device(), "get", "--json", "63", "11", "40"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"variables\":[{\"number\":63,\"name\":\"Maximum displacement limit\",\"value\":2050,"
              "\"engineering\":50.0,\"unit\":\"%\"},{\"number\":11,\"name\":\"Controller name\",\"text\":"
              "\"BENCH \\\"4\\\"\"},{\"number\":40,\"name\":\"Displacement command source\",\"value\":0}],"
              "\"not_read\":[]}\n");

    r = ctl({"--port", device(), "status", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With no fault set, status lists no active codes and reports ok.
    EXPECT_EQ(r.out, "{\"decoded\":true,\"active\":[],\"ok\":true}\n");

    const std::filesystem::path file = dir / "two.pmp";
    // Only 63 differs, since 40 matches the controller; 4000 counts give (4000 - 100) / 3900 =
    // 100.0 %.
    write_file(file, ":File Description:\r\n:two lines\r\n63=4000\r\n40=0\r\n");
    r = ctl({"--port", device(), "diff-settings", "--json", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "{\"differences\":[{\"number\":63,\"name\":\"Maximum displacement limit\",\"file\":4000,"
        "\"controller\":2050,\"file_engineering\":100.0,\"controller_engineering\":50.0,\"unit\":\"%\"}]}\n");
}

TEST_F(ZarnctlAgainstZarnsim, ARawFrameShowsTheReplyBytes) {
    start();
    // raw sends the hex bytes as given and prints the bytes of the reply in hex.
    RunResult r = ctl({"--port", device(), "raw", "31", "00", "15", "31"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "30 00 4B 30\n");  // variable 21, the pump size: 75 cc
}

TEST_F(ZarnctlAgainstZarnsim, AControllerThatHangsUpDuringABulkReadFailsClearly) {
    // With --hang-up-after 25 the simulator goes away during read-all, and the error names the
    // lost device.
    start({"--hang-up-after", "25"});
    RunResult r = ctl({"--port", device(), "read-all"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("COMMUNICATION LOST: the serial port " + device() + " went away"), std::string::npos)
        << r.err;
    // About a second; waiting out twice 0.2 s for each of the 180 settings left takes over a minute.
    EXPECT_LT(r.seconds, 30);
}

TEST_F(ZarnctlAgainstZarnsim, MonitorPrintsALinePerPassAndStatusTheActiveCodes) {
    // The fault set at start shows as its code and name in status; the first pass line of monitor
    // begins with the displacement command.
    start({"--fault", "Over pressure"});
    RunResult monitor = ctl({"--port", device(), "monitor", "--count", "3"});
    EXPECT_EQ(monitor.status, 0) << monitor.err;
    EXPECT_EQ(monitor.out.rfind("pass 1: Displacement Command=", 0), 0u) << monitor.out;
    EXPECT_NE(monitor.out.find("\npass 3: "), std::string::npos);
    EXPECT_NE(monitor.out.find("Calculated Power="), std::string::npos);
    RunResult status = ctl({"--port", device(), "status"});
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(status.out, "8: Over pressure\n");
}

// Without --count the monitor runs until stopped. Asserting the first pass line before SIGINT
// makes the signal arrive while monitoring, and exit 0 with a CSV that has its header and column
// row shows Ctrl-C ends it normally.
TEST_F(ZarnctlAgainstZarnsim, CtrlCEndsMonitoringAndSavesTheLog) {
    start();
    const std::string csv = (dir / "run.csv").string();
    BackgroundProgram monitor({zarnctl(), "--port", device(), "monitor", "--csv", csv});
    ASSERT_EQ(monitor.first_line().rfind("pass 1: ", 0), 0u) << monitor.first_line();
    monitor.signal(SIGINT);
    EXPECT_EQ(monitor.wait(kHangSeconds), 0);
    const std::string log = read_file(csv);
    EXPECT_EQ(log.rfind("ZARER LOGGED DATA FILE,File date,", 0), 0u) << log;
    EXPECT_NE(log.find("\n ,Displacement Feedback,"), std::string::npos);
}

// The round trip: save at the default access, change 21, see it in the diff, then send the file
// back with --access 2 and find no differences.
TEST_F(ZarnctlAgainstZarnsim, ASavedFileShowsWhatChangedAndBringsItBack) {
    start();
    const std::string file = (dir / "backup.pmp").string();
    ASSERT_EQ(ctl({"--port", device(), "save-settings", file, "--desc", "bench 4"}).status, 0);
    EXPECT_EQ(read_file(file).rfind(":File Description:\r\n:bench 4\r\n", 0), 0u);
    ASSERT_EQ(ctl({"--port", device(), "set", "21", "140"}).status, 0);
    RunResult diff = ctl({"--port", device(), "diff-settings", file});
    EXPECT_EQ(diff.out, "21 Pump size (cc): file 75, controller 140\n") << diff.err;
    // A backup of every setting holds lines a user may not send: the desktop's chooser refuses
    // such a file at level 1, and so does zarnctl, sending nothing.
    RunResult refused = ctl({"--port", device(), "send-settings", file});
    // At level 1 the send exits 1 and names the refused line with *NO ACCESS*, and 21 still reads
    // 140, so nothing was sent.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("1=ZS-000123  *NO ACCESS*\n"), std::string::npos) << refused.err;
    EXPECT_EQ(ctl({"--port", device(), "get", "21"}).out, "21=140\n");
    RunResult send = ctl({"--port", device(), "--access", "2", "send-settings", file});
    EXPECT_EQ(send.status, 0) << send.err;
    EXPECT_EQ(ctl({"--port", device(), "get", "21"}).out, "21=75\n");
    EXPECT_EQ(ctl({"--port", device(), "diff-settings", file}).out, "No differences\n");
}

TEST(Zarnctl, CheckSettingsListsEveryLineWithItsMarker) {
    TempDir dir;
    // Of the four lines, the two description lines count as neither valid nor errors; "=5" has no
    // variable number and is marked *NO VAR NAME*.
    write_file(dir / "bad.pmp", ":File Description:\r\n:x\r\n40=1\r\n=5\r\n");
    RunResult bad = run_program({zarnctl(), "check-settings", (dir / "bad.pmp").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, ":File Description:\n:x\n40=1\n=5  *NO VAR NAME*\n4 LINES,1 VALID,1 ERRORS\n");
    // A file holding only 43 passes at --access 2 but gives status 1 at the default level.
    write_file(dir / "tuning.pmp", ":File Description:\r\n:x\r\n43=100\r\n");
    EXPECT_EQ(run_program({zarnctl(), "check-settings", (dir / "tuning.pmp").string()}).status, 1);
    EXPECT_EQ(
        run_program({zarnctl(), "--access", "2", "check-settings", (dir / "tuning.pmp").string()}).status, 0);
}

TEST_F(ZarnctlAgainstZarnsim, ARefusedDownloadStartIsReported) {
    // The simulator refuses the download start; the error names the refused send and the hex
    // file's record and byte summary.
    start({"--refuse-download"});
    RunResult r =
        ctl({"--port", device(), "download", (bin_dir() / "hexfiles" / "FWX-10006-B_Rev_D.hex").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("SEND 8193 ERROR: Expecting CommandOK or CmdOK / DSP sent:CommandFAIL"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("8195 records, 131072 bytes at 0x00000-0x1FFFF"), std::string::npos);
}

TEST(Zarnctl, AHexFileThatFailsItsCheckIsRefusedBeforeAnythingIsSentUnlessForced) {
    TempDir dir;
    const std::string file = (dir / "bad.hex").string();
    // The data record's checksum should be F2.
    write_file(file, ":020000040000FA\r\n:0400000001020304F3\r\n:00000001FF\r\n");
    for (const char* command : {"download", "download-restart"}) {
        RunResult refused = run_program({zarnctl(), "--port", "/dev/zarn-no-such-port", command, file});
        EXPECT_EQ(refused.status, 1) << command;
        EXPECT_NE(refused.err.find("line 2: "), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("Nothing was sent: " + file +
                                   " fails the hex file check (--force sends it anyway)"),
                  std::string::npos)
            << refused.err;
        // The port was never tried.
        EXPECT_EQ(refused.err.find("No serial port could be opened"), std::string::npos) << refused.err;
    }
    // --force skips the refusal, so the run goes on to the missing port and still exits 1.
    RunResult forced =
        run_program({zarnctl(), "--port", "/dev/zarn-no-such-port", "download", "--force", file});
    EXPECT_EQ(forced.status, 1);
    EXPECT_NE(forced.err.find("Sending it anyway (--force)"), std::string::npos) << forced.err;
}

TEST(Zarnctl, APortThatDoesNotExistFailsWithAMessage) {
    // The error names the path and adds the controller-not-found message, with status 1.
    RunResult r = run_program({zarnctl(), "--port", "/dev/zarn-no-such-port", "get", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No serial port could be opened: /dev/zarn-no-such-port"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("CONTROLLER NOT FOUND"), std::string::npos);
}

TEST(Zarnctl, AMissingDefinitionFileIsFatal) {
    TempDir empty;
    // An empty --home holds no definition file, so even --sim fails with status 1.
    RunResult r = run_program({zarnctl(), "--sim", "--home", empty.path().string(), "get", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("FATAL ERROR: Variiable defintion file was not found"), std::string::npos) << r.err;
}

// Each case converts between raw counts and engineering values with no controller; an out-of-range
// value still prints its conversion and exits 0, with the range going to the error stream.
TEST(Zarnctl, ConvertShowsRawCountsInBothUnitSystemsAndBack) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err = "";  // a count outside the variable's range is named
    };
    // Worked: 141 spans 410..2990 counts for 0..420 bar, so 210 bar is 410 + 210 x 2580 / 420 =
    // 1700, and 999 gives 410 + 6136.7, printed truncated as 6546.
    const Case cases[] = {
        {{"convert", "141", "1700"}, "141=1700 210 BAR 3046 PSI\n"},
        {{"convert", "141", "--eng", "210", "--units", "0"}, "1700\n"},
        {{"convert", "68", "20261"}, "68=20261 1.45 Amps 1.45 Amps\n"},
        {{"convert", "68", "--eng", "2.5"}, "34186\n"},
        {{"convert", "231", "2000"}, "231=2000 186 Nm 1642 lbf.in\n"},
        {{"convert", "34", "--eng", "1450", "--units", "1"}, "99\n"},
        // 410 + 999 x 2580 / 420 counts; 9000 psi is 620.5 bar.
        {{"convert", "141", "--eng", "999"},
         "6546\n",
         "Variable 141: 999 is outside 410..2990 (0..420 BAR)\n"},
        {{"convert", "34", "--eng", "9000", "--units", "1"},
         "620\n",
         "Variable 34: 9000 is outside 100..500 (1450..7251 PSI)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {zarnctl()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = run_program(argv);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
    // A variable without a scale cannot convert: status 1, not 2.
    RunResult plain = run_program({zarnctl(), "convert", "20", "3"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, "Variable 20 has no scale\n");
}

TEST(Zarnctl, VersionIsPrintedWithoutACommand) {
    RunResult r = run_program({zarnctl(), "--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "zarnctl Rev E Ver 1.0.6 8-28-14 PNX-10003-A\n");
}

TEST(Zarnctl, WrongUsageExitsWithTwo) {
    // No command, get with no variable, raw with non-hex bytes and get 9000 each exit 2.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{zarnctl()},
                                               {zarnctl(), "get"},
                                               {zarnctl(), "--sim", "raw", "GG"},
                                               {zarnctl(), "--sim", "get", "9000"}}) {
        EXPECT_EQ(run_program(args).status, 2) << args.back();
    }
}

}  // namespace
}  // namespace zarn::test
