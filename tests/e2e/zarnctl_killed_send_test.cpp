// A settings file send killed halfway: what reached the controller is in the service record.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "journal/journal_entry.h"
#include "support/zarnsim_fixture.h"

namespace zarn::test {
namespace {

// A write as the controller's frame log shows it: the variable, and the values of the value
// frames since the write before (none for a store, one a character for a text).
struct LoggedWrite {
    int number = 0;
    std::vector<int> values;
};

std::vector<LoggedWrite> writes_in(const std::string& frame_log) {
    std::vector<LoggedWrite> writes;
    std::vector<int> values;
    std::istringstream in(frame_log);
    for (std::string line; std::getline(in, line);) {
        // "30 00 2D 30 value 45", "31 80 15 31 write 21"
        std::istringstream fields(line.substr(12));
        std::string kind;
        int n = 0;
        fields >> kind >> n;
        if (kind == "value") values.push_back(n);
        if (kind == "write") {
            writes.push_back({n, values});
            values.clear();
        }
    }
    return writes;
}

class ZarnctlKilledMidSend : public ZarnsimFixture {};

TEST_F(ZarnctlKilledMidSend, EveryRecordLineIsWholeAndEveryWriteThatReachedTheControllerIsInIt) {
    const std::filesystem::path frames = dir / "frames.log";
    start({"--frame-log", frames.string()});
    // Every setting the controller holds, so the send takes seconds.
    const std::string file = (dir / "all.pmp").string();
    RunResult save = ctl({"save-settings", file});
    ASSERT_EQ(save.status, 0) << save.err;
    const size_t writes_before = writes_in(read_file(frames)).size();

    BackgroundProgram send(ctl_argv({"--access", "2", "--yes", "send-settings", file}), ctl_env(), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHangSeconds);
    int ended = -1;
    while (writes_in(read_file(frames)).size() < writes_before + 40 && ended == -1 &&
           std::chrono::steady_clock::now() < deadline)
        ended = send.wait(0.005);
    ASSERT_EQ(ended, -1) << "the send ended by itself";
    send.signal(SIGKILL);
    send.wait(10);

    const std::vector<LoggedWrite> all = writes_in(read_file(frames));
    const std::vector<LoggedWrite> sent(all.begin() + static_cast<long>(writes_before), all.end());
    ASSERT_GE(sent.size(), 40u);
    // 178 of the file's settings can be sent at access level 2.
    ASSERT_LT(sent.size(), 170u) << "the send was not cut short";

    const std::string record = record_text();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back(), '\n') << "the record ends in half a line";
    std::vector<JournalEntry> entries;
    std::istringstream in(record);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line + "\n", journal_header());
    while (std::getline(in, line)) {
        JournalEntry entry;
        EXPECT_TRUE(parse_journal_line(line, entry)) << "not a whole entry: " << line;
        entries.push_back(entry);
    }

    // Each write in the frame log has its own sent entry for the same value, in the same order.
    size_t next = 0;
    for (const LoggedWrite& w : sent) {
        while (next < entries.size() &&
               !(entries[next].number == w.number && entries[next].result == JournalEntry::kSent &&
                 (w.values.size() != 1 || entries[next].written == std::to_string(w.values[0]))))
            ++next;
        ASSERT_LT(next, entries.size()) << "write of " << w.number << " is not in the record:\n" << record;
        EXPECT_EQ(entries[next].operation, "Settings file sent: all.pmp");
        ++next;
    }
}

}  // namespace
}  // namespace zarn::test
