#include <gtest/gtest.h>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// The service record through zarnctl against zarnsim on a pseudo-terminal.
class ZarnctlHistory : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{zarnsim(), "--state", (dir / "nvram.txt").string()});
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    RunResult ctl(std::vector<std::string> args, bool with_port = true) {
        std::vector<std::string> argv = {zarnctl()};
        if (with_port) argv.insert(argv.end(), {"--port", sim->first_line()});
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(argv, {"XDG_DATA_HOME=" + (dir / "data").string()});
    }
    // The record's lines without their times.
    std::vector<std::string> record() {
        std::vector<std::string> lines;
        const std::string text = read_file(dir / "data" / "zarnolve" / "history" / "ZS-000123.csv");
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            lines.push_back(line.substr(line.find(',') + 1));
            start = end + 1;
        }
        return lines;
    }

    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

TEST_F(ZarnctlHistory, WritesArePrintedFilteredAndUndoneAndTheUndoIsRecordedToo) {
    const std::string file = (dir / "f.pmp").string();
    write_file(file, ":File Description:\r\n:x\r\n21=45\r\n159=2000\r\n");
    ASSERT_EQ(ctl({"--access", "2", "--yes", "send-settings", file}).status, 0);

    RunResult history = ctl({"history"});
    EXPECT_EQ(history.status, 0) << history.err;
    EXPECT_NE(
        history.out.find(" zarnctl Settings file sent: f.pmp: 21 Pump size (cc) 75 -> 45, not stored\n"),
        std::string::npos)
        << history.out;
    // (2990 - 410) * 350 / 2063 = 437.7 bar; (2000 - 410) * 350 / 2063 = 269.8 bar
    EXPECT_NE(history.out.find(": 159 Maximum pressure 2990 (438 BAR) -> 2000 (270 BAR), not stored\n"),
              std::string::npos)
        << history.out;

    RunResult undo = ctl({"--yes", "undo", "1", "--store"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "21 Pump size (cc): write 75 (now 45)\nundone: 1 of 1\nstored\n");
    EXPECT_EQ(ctl({"get", "21"}).out, "21=75\n");

    // Without a controller, by its serial number; one variable, from a date on.
    RunResult one = ctl({"history", "--serial", "ZS-000123", "--var", "21", "--since", "2000-01-01"}, false);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("#1 "), std::string::npos);
    EXPECT_EQ(one.out.find("#2 "), std::string::npos) << one.out;
    EXPECT_NE(one.out.find(" zarnctl Undo: 21 Pump size (cc) 45 -> 75, stored\n"), std::string::npos)
        << one.out;
    EXPECT_EQ(ctl({"history", "--serial", "ZS-000123", "--since", "2999-01-01"}, false).out.find('#'),
              std::string::npos);
    EXPECT_EQ(ctl({"history", "--serial", "ZS-000123", "--since", "yesterday"}, false).status, 2);

    const std::vector<std::string> lines = record();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 2],
              "zarnctl,Rev E Ver 1.0.6 8-28-14,Undo,21,Pump size (cc),45,,75,,,sent,no");
    EXPECT_EQ(lines.back(),
              "zarnctl,Rev E Ver 1.0.6 8-28-14,Settings stored,70,Store settings to NOVRAM,,,,,,sent,yes");
}

TEST_F(ZarnctlHistory, AStoreOrAnEntryThatIsNotThereIsNotUndone) {
    ASSERT_EQ(ctl({"store"}).status, 0);
    RunResult store = ctl({"--yes", "undo", "1"});
    EXPECT_EQ(store.status, 1);
    EXPECT_EQ(store.out, "70 Store settings to NOVRAM: not undone, a store cannot be undone\n");
    EXPECT_EQ(ctl({"--yes", "undo", "7"}).status, 2);
}

}  // namespace
}  // namespace zarn::test
