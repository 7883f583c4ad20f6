#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn::test {

// zarnctl against zarnsim on a pseudo-terminal, in real time and paced at 38400 baud. zarnsim
// keeps its stored settings in the test's folder; zarnctl keeps its data folder (the service
// record) there too.
class ZarnsimFixture : public ::testing::Test {
protected:
    // Starts zarnsim with `extra` options after --state.
    void start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {zarnsim(), "--state", (dir / "nvram.txt").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim = std::make_unique<BackgroundProgram>(argv);
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    const std::string& device() const { return sim->first_line(); }
    // zarnctl's command line for `args`, on zarnsim's device unless `with_port` is false.
    std::vector<std::string> ctl_argv(const std::vector<std::string>& args, bool with_port = true) const {
        std::vector<std::string> argv = {zarnctl()};
        if (with_port) argv.insert(argv.end(), {"--port", device()});
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    std::vector<std::string> ctl_env() const { return {"XDG_DATA_HOME=" + (dir / "data").string()}; }
    RunResult ctl(const std::vector<std::string>& args, bool with_port = true) {
        return run_program(ctl_argv(args, with_port), ctl_env());
    }
    // The service record of zarnsim's controller, as written.
    std::string record_text() const {
        return read_file(dir / "data" / "zarnolve" / "history" / "ZS-000123.csv");
    }

    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

}  // namespace zarn::test
