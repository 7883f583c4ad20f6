/*
 * End-to-end tests that run zarnctl against a zarnsim whose serial line is made to misbehave, both
 * using one small program folder. For each fault in a table, get, read-all and save-settings each
 * run against a freshly started simulator with that fault. Each must end with the expected status
 * and message; whatever read-all prints must be lines of the true values; and save-settings must
 * write a correct backup on success or leave the old file untouched on failure. A further case
 * checks that a controller falling silent during monitoring ends the run with status 1 while
 * keeping the CSV log.
 */
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

// zarnctl against a zarnsim whose line misbehaves: every command prints true values or fails
// with a message, and what it leaves on disk is true or untouched.
namespace zarn::test {
namespace {

// Both programs are given the same home folder, so they share its variable set.
class ZarnctlOnAFaultyLine : public ::testing::Test {
protected:
    // A program folder with a small variable set, so that a bulk read takes a second.
    ZarnctlOnAFaultyLine() { make_small_program_folder(home()); }
    std::filesystem::path home() const { return dir / "home"; }

    // Each call starts a new simulator that replaces the previous one; the state file in the
    // temporary folder is reused.
    void start(std::vector<std::string> faults) {
        std::vector<std::string> argv = {zarnsim(), "--home", home().string(), "--state",
                                         (dir / "nvram.txt").string()};
        argv.insert(argv.end(), faults.begin(), faults.end());
        sim = std::make_unique<BackgroundProgram>(argv);
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    RunResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {zarnctl(), "--home", home().string(), "--port", sim->first_line()});
        return run_program(args, {}, 120);
    }

    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

TEST_F(ZarnctlOnAFaultyLine, EveryCommandPrintsTrueValuesOrFailsWithAMessage) {
    const std::string all_values =
        "1=ZS-000123\n2=ZARN V3.07\n3=\n20=1\n21=75\n27=0\n28=1\n29=0\n40=0\n41=4000\n84=1\n141=2420\n";
    struct Case {
        std::vector<std::string> faults;
        int status;           // of get, read-all and save-settings alike
        const char* message;  // in the error output of each; empty when none is expected
    };
    // Dropped, short and garbled replies every fifth time are recovered from with status 0; a
    // slow, silent or hung-up line ends with status 1 and its message.
    const Case cases[] = {
        {{}, 0, ""},
        {{"--drop-every", "5"}, 0, ""},
        {{"--short-every", "5"}, 0, ""},
        {{"--garble-every", "5"}, 0, ""},
        {{"--delay", "0.3"}, 1, "COMMUNICATION LOST: the controller stopped answering"},
        {{"--silent-after", "3"}, 1, "COMMUNICATION LOST: the controller stopped answering"},
        {{"--hang-up-after", "3"}, 1, "COMMUNICATION LOST: the serial port"},
    };
    for (const Case& c : cases) {
        std::string name;
        // The case's fault options name it in failure messages; the fault-free case has an empty
        // name.
        for (const std::string& f : c.faults) name += f + " ";
        SCOPED_TRACE(name);

        start(c.faults);
        RunResult get = ctl({"get", "21", "141"});
        EXPECT_EQ(get.status, c.status) << get.err;
        if (c.status == 0) {
            EXPECT_EQ(get.out, "21=75\n141=2420\n");
        }
        // An empty message is found at position 0, so the fault-free case passes this check.
        EXPECT_NE(get.err.find(c.message), std::string::npos) << get.err;

        start(c.faults);
        RunResult all = ctl({"read-all"});
        EXPECT_EQ(all.status, c.status) << all.err;
        if (c.status == 0) {
            EXPECT_EQ(all.out, all_values);
        }
        EXPECT_NE(all.err.find(c.message), std::string::npos) << all.err;
        // Whatever was printed is true.
        for (size_t at = 0; at < all.out.size();) {
            const size_t end = all.out.find('\n', at);
            const std::string line = all.out.substr(at, end + 1 - at);
            EXPECT_NE(all_values.find(line), std::string::npos) << line;
            at = end + 1;
        }

        start(c.faults);
        const std::filesystem::path file = dir / "backup.pmp";
        // "old" is written first so a failed save can be seen to have left the file untouched.
        write_file(file, "old");
        RunResult save = ctl({"save-settings", file.string()});
        EXPECT_EQ(save.status, c.status) << save.err;
        if (c.status == 0)
            EXPECT_NE(read_file(file).find(":Pressure limit\r\n141=2420\r\n"), std::string::npos);
        else
            EXPECT_EQ(read_file(file), "old");
    }
}

TEST_F(ZarnctlOnAFaultyLine, AControllerThatFallsSilentWhileMonitoringEndsTheRunAndKeepsTheLog) {
    // The simulator stops answering after 40 replies, before 100 monitor passes can finish; the
    // log must still begin with its header.
    start({"--silent-after", "40"});
    const std::filesystem::path csv = dir / "run.csv";
    RunResult r = ctl({"monitor", "--count", "100", "--csv", csv.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("CONNECTION LOST"), std::string::npos) << r.err;
    const std::string log = read_file(csv);
    EXPECT_EQ(log.rfind("ZARER LOGGED DATA FILE,File date,", 0), 0u) << log;
}

}  // namespace
}  // namespace zarn::test
