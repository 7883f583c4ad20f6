/*
 * End-to-end tests that start zarnsim with a state file in a temporary folder, take the
 * pseudo-terminal path it prints first, and run a separate zarnctl process against that port for
 * each command. The simulator keeps its values between zarnctl runs, so later reads check what
 * earlier commands wrote. The cases cover the cam-count calibration and its range check, ramp
 * times in seconds with their combined limit, and the vbias tune both when it converges and stores
 * and when a drifting pump makes it give up.
 */
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// The calibration commands of zarnctl against zarnsim on a pseudo-terminal, in real time.
class ZarnctlCalibration : public ::testing::Test {
protected:
    // Extra arguments go to zarnsim after the state file; its first line must be a device path, or
    // the test fails.
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {zarnsim(), "--state", (dir / "nvram.txt").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim = std::make_unique<BackgroundProgram>(argv);
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    // Each call is a new zarnctl process on the simulator's port.
    RunResult ctl(std::vector<std::string> args) {
        std::vector<std::string> argv = {zarnctl(), "--port", sim->first_line()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(argv, {});
    }

    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

TEST_F(ZarnctlCalibration, TheCamCountsAreWrittenThroughTheCalibrationAndRefusedOutOfRange) {
    start();
    // cal-set writes 53 and 54 together and prints both.
    RunResult set = ctl({"cal-set", "2000", "900"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "53=2000\n54=900\n");
    // 5000 is above 4095, so the command is refused with status 2.
    RunResult bad = ctl({"cal-set", "5000", "900"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Variable 53: 5000 is outside 0..4095"), std::string::npos) << bad.err;
    // A plain write of 53 is not the calibration: the controller keeps its count.
    EXPECT_EQ(ctl({"set", "53", "1500"}).status, 0);
    // Still 2000 from cal-set, not the 1500 of the plain write.
    EXPECT_EQ(ctl({"get", "53"}).out, "53=2000\n");

    // cal-defaults runs after variable 29 is set to 1; the expected configuration and counts are
    // those for that setting.
    ASSERT_EQ(ctl({"set", "29", "1"}).status, 0);
    RunResult defaults = ctl({"cal-defaults"});
    EXPECT_EQ(defaults.status, 0) << defaults.err;
    EXPECT_EQ(defaults.out, "Pump configuration: CCW Standard\n53=2252\n54=3726\n");
}

TEST_F(ZarnctlCalibration, RampTimesArePrintedAndSetInSecondsWithTheirLimits) {
    start();
    // The printed new and old values show how 2.505 seconds was stored for analog-up.
    RunResult set = ctl({"ramps", "set", "analog-up", "2.505"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.out.find("new f_val=50 old f_val=0\nnew n_val=2 old n_val=1\n"), std::string::npos)
        << set.out;
    ASSERT_EQ(ctl({"ramps", "set", "down", "2.505"}).status, 0);
    // 55 seconds up plus the 10 seconds of dwell1 is 65, above the 60-second limit, so status 1.
    RunResult refused = ctl({"ramps", "set", "up", "55"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Up Time + Dwell1 Time = 60 seconds max"), std::string::npos) << refused.err;
    // A ramp name that is not known is refused with status 2.
    EXPECT_EQ(ctl({"ramps", "set", "sideways", "1"}).status, 2);
    RunResult ramps = ctl({"ramps"});
    EXPECT_EQ(ramps.status, 0) << ramps.err;
    // The analog ramps print two decimals, so analog-up's 2.505 shows as 2.50, while down keeps
    // 2.505.
    EXPECT_EQ(ramps.out,
              "analog-up    2.50 s\nanalog-down  1.00 s\nup           10.000 s\ndwell1       10.000 s\n"
              "down         2.505 s\ndwell2       10.000 s\n");
}

TEST_F(ZarnctlCalibration, TheVbiasTuneConvergesAndStoresOrGivesUpAndRestoresTheBias) {
    // 400 counts below the pump's null: 46 % at half command; three steps of 100 bring it within 1 %.
    start({"--vbias-null", "23000"});
    ASSERT_EQ(ctl({"set", "28", "1"}).status, 0);
    ASSERT_EQ(ctl({"set", "20", "1"}).status, 0);
    // Steps once a second, needs the result held for 3 seconds, gives up after 60 and stores on
    // success.
    RunResult tune = ctl({"vbias-tune", "--interval", "1", "--hold", "3", "--timeout", "60", "--save"});
    EXPECT_EQ(tune.status, 0) << tune.err;
    EXPECT_NE(tune.out.find("vbias tuned: 22900 after "), std::string::npos) << tune.out;
    EXPECT_NE(tune.out.find(" and 3 bias steps\nstored\n"), std::string::npos) << tune.out;
    // The tuned bias lands in all four bias variables, and 20 is back at 1.
    EXPECT_EQ(ctl({"get", "43", "143", "184", "234", "20"}).out,
              "43=22900\n143=22900\n184=22900\n234=22900\n20=1\n");
}

TEST_F(ZarnctlCalibration, AVbiasTuneThatCannotCatchADriftingPumpEndsWithStatusOne) {
    // A drift of 400 keeps the pump from settling within the 4-second timeout.
    start({"--vbias-null", "23000", "--vbias-drift", "400"});
    ASSERT_EQ(ctl({"set", "28", "1"}).status, 0);
    RunResult tune = ctl({"vbias-tune", "--interval", "1", "--timeout", "4"});
    EXPECT_EQ(tune.status, 1);
    EXPECT_NE(tune.err.find("vbias tune no convergence within 4 s after "), std::string::npos) << tune.err;
    // After giving up, the message and variable 43 both show a bias of 22600.
    EXPECT_NE(tune.err.find("the bias is back at 22600"), std::string::npos) << tune.err;
    EXPECT_EQ(ctl({"get", "43"}).out, "43=22600\n");
}

}  // namespace
}  // namespace zarn::test
