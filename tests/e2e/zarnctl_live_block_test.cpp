#include <gtest/gtest.h>

#include "support/log_csv.h"
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

// zarnctl monitor against a zarnsim whose live data blocks do not match the definition file the
// program loads, as with a controller of other software: the run stops with the sizes named,
// prints and logs nothing from such a block, and fails.
namespace zarn::test {
namespace {

class ZarnctlLiveBlock : public ::testing::Test {
protected:
    // A small variable set, so that the read of the settings before live data takes a second.
    ZarnctlLiveBlock() { make_small_program_folder(home()); }
    std::filesystem::path home() const { return dir / "home"; }

    TempDir dir;
};

TEST_F(ZarnctlLiveBlock, ABlockOfAnotherSizeStopsTheMonitorWithBothSizesNamed) {
    const std::string defined =
        " for data command 600; cmddef/cancmd600.csv describes 17 channels (34 bytes). Load the definition "
        "file that matches the controller's software.\n";
    struct Case {
        const char* change;
        int status;
        std::string message;  // on the error stream; empty when none is expected
        size_t rows;
    };
    const Case cases[] = {
        {"0", 0, "", 5},
        {"6", 1, "LIVE DATA STOPPED: The controller sent 40 bytes" + defined, 0},
        {"-2", 1, "LIVE DATA STOPPED: The controller sent 32 bytes" + defined, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        BackgroundProgram sim({zarnsim(), "--home", home().string(), "--state", (dir / "nvram.txt").string(),
                               "--block-bytes-change", c.change});
        ASSERT_EQ(sim.first_line().rfind("/dev/", 0), 0u) << sim.first_line();
        const std::filesystem::path csv = dir / (std::string("run") + c.change + ".csv");
        const RunResult r = run_program({zarnctl(), "--home", home().string(), "--port", sim.first_line(),
                                         "monitor", "--count", "5", "--csv", csv.string()},
                                        {}, 120);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err.find("LIVE DATA STOPPED"), std::string::npos) << r.err;
            EXPECT_NE(r.out.find("\npass 5: "), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
        }
        // Rows only of whole blocks: the pump at its start, 40 degC.
        const std::vector<double> temperatures = log_column(read_file(csv), "Case Temperature");
        EXPECT_EQ(temperatures.size(), c.rows);
        for (double t : temperatures) EXPECT_NEAR(t, 40.0, 0.5);
    }
}

}  // namespace
}  // namespace zarn::test
