/*
 * End-to-end tests of the service record, run through zarnctl against zarnsim using the shared
 * simulator fixture. Settings writes are sent, then listed by history with their before and after
 * values, filtered by serial number, variable and date without a controller, and undone with the
 * undo itself recorded. Other cases check the refusal to undo a store or a missing entry, and the
 * visit report, a PDF turned back into text with pdftotext, which must show the identity and one
 * line per changed setting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/zarnsim_fixture.h"

namespace zarn::test {
namespace {

// The program of that name in a folder of PATH; empty when there is none.
std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    // PATH is split at ':', empty entries are skipped and the first folder holding the program
    // wins; an unset PATH gives "".
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / name))
            return (std::filesystem::path(folder) / name).string();
    return "";
}

// The service record through zarnctl against zarnsim on a pseudo-terminal.
class ZarnctlHistory : public ZarnsimFixture {
protected:
    // Each test starts the simulator before it runs.
    void SetUp() override { start(); }
    // The record's lines without their times.
    std::vector<std::string> record() {
        std::vector<std::string> lines;
        const std::string text = record_text();
        for (size_t from = 0; from < text.size();) {
            const size_t end = text.find('\n', from);
            const std::string line = text.substr(from, end - from);
            // Everything up to and including the first comma is dropped; a line without a comma is
            // kept whole, since npos + 1 is 0.
            lines.push_back(line.substr(line.find(',') + 1));
            from = end + 1;
        }
        return lines;
    }
};

TEST_F(ZarnctlHistory, WritesArePrintedFilteredAndUndoneAndTheUndoIsRecordedToo) {
    const std::string file = (dir / "f.pmp").string();
    // The file sets 21 to 45 and 159 to 2000; sending it needs access 2, and --yes is given as
    // well.
    write_file(file, ":File Description:\r\n:x\r\n21=45\r\n159=2000\r\n");
    ASSERT_EQ(ctl({"--access", "2", "--yes", "send-settings", file}).status, 0);

    RunResult history = ctl({"history"});
    EXPECT_EQ(history.status, 0) << history.err;
    // send-settings does not store, so the entry ends "not stored".
    EXPECT_NE(
        history.out.find(" zarnctl Settings file sent: f.pmp: 21 Pump size (cc) 75 -> 45, not stored\n"),
        std::string::npos)
        << history.out;
    // (2990 - 410) * 350 / 2063 = 437.7 bar; (2000 - 410) * 350 / 2063 = 269.8 bar
    EXPECT_NE(history.out.find(": 159 Maximum pressure 2990 (438 BAR) -> 2000 (270 BAR), not stored\n"),
              std::string::npos)
        << history.out;

    // Undoing entry 1 writes 21 back to 75, and --store also stores it.
    RunResult undo = ctl({"--yes", "undo", "1", "--store"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "21 Pump size (cc): write 75 (now 45)\nundone: 1 of 1\nstored\n");
    EXPECT_EQ(ctl({"get", "21"}).out, "21=75\n");

    // Without a controller, by its serial number; one variable, from a date on.
    RunResult one = ctl({"history", "--serial", "ZS-000123", "--var", "21", "--since", "2000-01-01"}, false);
    EXPECT_EQ(one.status, 0) << one.err;
    // Only the single entry for variable 21 is listed.
    EXPECT_NE(one.out.find("#1 "), std::string::npos);
    EXPECT_EQ(one.out.find("#2 "), std::string::npos) << one.out;
    EXPECT_NE(one.out.find(" zarnctl Undo: 21 Pump size (cc) 45 -> 75, stored\n"), std::string::npos)
        << one.out;
    // A date in the future lists no entries; "yesterday" is not a date and is refused with status
    // 2.
    EXPECT_EQ(ctl({"history", "--serial", "ZS-000123", "--since", "2999-01-01"}, false).out.find('#'),
              std::string::npos);
    EXPECT_EQ(ctl({"history", "--serial", "ZS-000123", "--since", "yesterday"}, false).status, 2);

    const std::vector<std::string> lines = record();
    ASSERT_GE(lines.size(), 5u);
    // The undo is recorded with "no" in its last field; the store that follows is recorded as the
    // last line with "yes".
    EXPECT_EQ(lines[lines.size() - 2],
              "zarnctl,Rev E Ver 1.0.6 8-28-14,Undo,21,Pump size (cc),45,,75,,,sent,no");
    EXPECT_EQ(lines.back(),
              "zarnctl,Rev E Ver 1.0.6 8-28-14,Settings stored,70,Store settings to NOVRAM,,,,,,sent,yes");
}

// A store cannot be undone, so status 1; entry 7 does not exist, so status 2.
TEST_F(ZarnctlHistory, AStoreOrAnEntryThatIsNotThereIsNotUndone) {
    ASSERT_EQ(ctl({"store"}).status, 0);
    RunResult store = ctl({"--yes", "undo", "1"});
    EXPECT_EQ(store.status, 1);
    EXPECT_EQ(store.out, "70 Store settings to NOVRAM: not undone, a store cannot be undone\n");
    EXPECT_EQ(ctl({"--yes", "undo", "7"}).status, 2);
}

TEST_F(ZarnctlHistory, TheVisitReportIsAPdfWithTheIdentityAndOneBeforeAndAfterLinePerChangedSetting) {
    const std::string file = (dir / "f.pmp").string();
    // 22 is sent with the value it has: not a change.
    write_file(file, ":File Description:\r\n:x\r\n21=45\r\n22=3000\r\n159=2000\r\n");
    // 21 is written twice, 45 then 50, and then stored, so the report shows its first value and
    // its last.
    ASSERT_EQ(ctl({"--access", "2", "--yes", "send-settings", file}).status, 0);
    ASSERT_EQ(ctl({"set", "21", "50"}).status, 0);
    ASSERT_EQ(ctl({"store"}).status, 0);

    const std::string pdf = (dir / "visit.pdf").string();
    RunResult report = ctl({"report", "--out", pdf});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, "Wrote " + pdf + "\n");
    const std::string pdftotext = on_path("pdftotext");
    // The test needs pdftotext on PATH to read the report.
    ASSERT_FALSE(pdftotext.empty()) << "pdftotext (poppler-utils) is needed: scripts/install-deps";
    const RunResult text = run_program({pdftotext, "-layout", pdf, "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char* line : {
             "ZARN/OLVE Visit report",
             "Page 1 of 1",
             "Visit report of controller ZS-000123",
             "1 Controller serial number: ZS-000123",
             "2 Controller software version: ZARN V3.07",
             // The first value before and the last written; (2990 - 410) * 350 / 2063 = 437.7 bar.
             "21 Pump size (cc): 75 -> 50, stored",
             "159 Maximum pressure: 438 BAR (2990) -> 270 BAR (2000), stored",
             "(1 setting was written with the value it had)",
             "Software update",
             "Live data at the end",
         })
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    // 22 was written with the value it already had, so it has no line of its own.
    EXPECT_EQ(text.out.find("22 Maximum pump speed"), std::string::npos) << text.out;
    // A text read ends with the reply's CR and a byte; the report shows the text alone.
    EXPECT_EQ(text.out.find("ZS-000123\n\n"), std::string::npos) << text.out;

    // Nothing changed from a later date on; a date that is not one is refused.
    ASSERT_EQ(ctl({"report", "--out", pdf, "--since", "2999-01-01"}).status, 0);
    // The report written for the later date is read again.
    const std::string later = run_program({pdftotext, "-layout", pdf, "-"}).out;
    EXPECT_NE(later.find("Settings changed\n  none"), std::string::npos) << later;
    EXPECT_EQ(later.find("21 Pump size"), std::string::npos) << later;
    // "today" is not a date, so the report is refused with status 2.
    EXPECT_EQ(ctl({"report", "--out", pdf, "--since", "today"}).status, 2);
}

}  // namespace
}  // namespace zarn::test
