/*
 * Drives the simulated ZARN controller through each kind of write the program makes and checks the
 * service record the program keeps for each controller. JournalSession connects and reads, empties
 * the journal folder and notes how many frames the simulator has logged, so later checks see only
 * the frames the test itself caused. writes_received decodes that frame log into (variable, value)
 * pairs. The parameterised test lines these pairs up one for one with the journal entries, and the
 * fixed lines are compared with the time column stripped by lines_without_time. The tests that
 * follow cover a failed write, an entry reaching disk before its write frame, an unreadable serial
 * number and a full disk.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/control_binder.h"
#include "support/sim_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

// One line of the record without its time, which the next test checks on its own.
std::vector<std::string> lines_without_time(const std::string& text) {
    // Skips the header line, then keeps each line's text after its first comma, so
    // "T,zarnolve,V,..." becomes "zarnolve,V,...".
    std::vector<std::string> out;
    size_t start = text.find('\n') + 1;  // after the header
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        out.push_back(line.substr(line.find(',') + 1));
        start = end + 1;
    }
    return out;
}

class JournalSession : public SimFixture {
protected:
    // Must run before the action under test: it fixes the version field to "V" so the expected
    // lines match, deletes any record left by an earlier test, and sets frames_before so
    // writes_received ignores the frames of the initial read.
    void connect_and_read() {
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        system.journal.version = "V";
        std::filesystem::remove_all(system.journal.folder);
        frames_before = controller().counters().frame_log.size();
    }
    // The record kept under serial ZS-000123, which every test here reads except the one whose
    // serial could not be read.
    std::filesystem::path record() const { return system.journal.file_of("ZS-000123"); }
    std::vector<std::string> lines() const { return lines_without_time(read_file(record())); }
    // The writes that reached the controller: (variable, value), the store as (70, -1).
    std::vector<std::pair<int, int>> writes_received() {
        std::vector<std::pair<int, int>> out;
        // Carries the last value frame forward to the write frame that follows it.
        int value = 0;
        const auto& log = controller().counters().frame_log;
        for (size_t i = frames_before; i < log.size(); ++i) {
            const auto& f = log[i];
            // A 0x30 frame carries a 16-bit value in bytes 1 and 2, high byte first; bytes 0x01
            // 0x2D give 301.
            if (f[0] == 0x30) value = f[1] * 256 + f[2];
            // Only 0x31 frames with the top bit of byte 1 set count as writes; all other frames
            // are skipped.
            if (f[0] != 0x31 || !(f[1] & 0x80)) continue;
            // The variable is the low 15 bits of bytes 1 and 2: 0x80 0x15 gives 21.
            const int number = (f[1] & 0x7F) * 256 + f[2];
            // The store (70) is given -1 instead of a value, and the test skips its value check.
            out.emplace_back(number, number == 70 ? -1 : value);
        }
        return out;
    }

    // Size of the simulator's frame log after the initial read; writes_received starts from here.
    size_t frames_before = 0;

    friend struct WriteCase;
    template <class>
    friend class ::testing::WithParamInterface;

public:
    using SimFixture::ui;
};

// One parameter of EachKindOfWrite: name doubles as the gtest test suffix, and act performs the
// writes through the program's own paths.
struct WriteCase {
    const char* name;
    std::function<void(JournalSession&, System&, sim::Simulator&)> act;
    // The lines without their time; empty: too long to list, checked against the frames only.
    std::vector<std::string> expected;
};

// Lets gtest report a failing parameter by its name instead of its raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class EachKindOfWrite : public JournalSession, public ::testing::WithParamInterface<WriteCase> {};

const WriteCase kCases[] = {
    {"Page",
     [](JournalSession&, System& s, sim::Simulator&) {
         // Binds the quick-settings page controls the way the page binds them, so the adjustment
         // takes the same path a user's change would.
         ControlBinder quick{s.variables, quickPanel, quick::kFirstBound};
         s.adjust.setting_adjustment(quick.value_control(21), 45);
     },
     {"zarnolve,V,Setting changed,21,Pump size (cc),75,,45,,,sent,no"}},
    // The displacement command's field changes the record before it sends: the value before is
    // still what the controller held.
    {"PageChangesTheRecordFirst",
     [](JournalSession&, System& s, sim::Simulator&) {
         // The second line's before is the first line's written value, 2440 and 60.0, so the
         // record follows its own writes.
         s.adjust.qcmd_change(60.0);
         s.adjust.qcmd_change(30.0);
     },
     {"zarnolve,V,Setting changed,41,Displacement command,4000,100.0,2440,60.0,%,sent,no",
      "zarnolve,V,Setting changed,41,Displacement command,2440,60.0,1270,30.0,%,sent,no"}},
    {"EngineerPanel",
     [](JournalSession&, System& s, sim::Simulator&) {
         // This sequence of panel calls makes two writes of 21, first 75 to 60 and then 60 to 75,
         // and each write gets its own line.
         s.engineer.cmdval_click(21);
         s.engineer.dataval_change(60);
         s.engineer.chgdata_click();
         s.engineer.dataval_change(75);
         s.engineer.sendval_click();
         s.engineer.writedata_click();
     },
     {"zarnolve,V,Engineer panel,21,Pump size (cc),75,,60,,,sent,no",
      "zarnolve,V,Engineer panel,21,Pump size (cc),60,,75,,,sent,no"}},
    {"SettingsFile",
     [](JournalSession&, System& s, sim::Simulator&) {
         // The file name holds a comma, so the source field comes out quoted in CSV style, as the
         // expected lines show.
         const auto file = s.journal.folder.parent_path() / "a,b.pmp";
         // The two description lines come first, then the entries, each line ended by CR LF.
         write_file(file, ":File Description:\r\n:test\r\n21=80\r\n159=2000\r\n");
         s.settings.load_pump_parameters(file, "Loading settings from file...", false);
     },
     {"zarnolve,V,\"Settings file sent: a,b.pmp\",21,Pump size (cc),75,,80,,,sent,no",
      // (2990 - 410) * 350 / 2063 = 437.7 bar, (2000 - 410) * 350 / 2063 = 269.8 bar
      "zarnolve,V,\"Settings file sent: a,b.pmp\",159,Maximum pressure,2990,438,2000,270,BAR,sent,no"}},
    {"Calibration",
     [](JournalSession&, System& s, sim::Simulator&) { s.calibration.set_cmd_53_54(2000, 900, 0, 0.0); },
     {"zarnolve,V,Calibration,64,Calibration write enable,0,,1,,,sent,no",
      "zarnolve,V,Calibration,20,Control mode,1,,11,,,sent,no",
      "zarnolve,V,Calibration,53,Pump minimum displacement feedback counts,2252,,2000,,,sent,no",
      "zarnolve,V,Calibration,54,Pump maximum displacement feedback counts,778,,900,,,sent,no",
      "zarnolve,V,Calibration,64,Calibration write enable,1,,0,,,sent,no"}},
    {"Store",
     [](JournalSession&, System& s, sim::Simulator&) {
         // The store line has empty value fields and "yes" in its last field, the only case here
         // that does.
         s.tx.set_variable_int(21, 90);
         s.tx.save_to_novram();
     },
     {"zarnolve,V,Setting changed,21,Pump size (cc),75,,90,,,sent,no",
      "zarnolve,V,Settings stored,70,Store settings to NOVRAM,,,,,,sent,yes"}},
    {"FactoryDefaults",
     [](JournalSession& t, System& s, sim::Simulator&) {
         // Queues 1 as the answer the user interface gives the next time factpar_click asks.
         t.ui.answers.push_back(1);
         s.tuning.factpar_click();
     },
     {}},
    {"DownloadRestore",
     [](JournalSession&, System& s, sim::Simulator& c) {
         // The set_value changes go to the simulator alone; the restore then sends the saved
         // settings, and each of its writes is checked against the frames.
         ASSERT_EQ(s.settings.save_pump_settings_tempdownload(), 1);
         c.set_value(21, 55);
         c.set_value(84, 3);
         s.settings.restore_pump_settings_tempdownload();
     },
     {}},
};

TEST_P(EachKindOfWrite, LeavesOneLinePerWriteWithTheValueItReplaced) {
    connect_and_read();
    std::map<int, int> held;  // what the controller held before each write, as it changes
    // Snapshot of every non-text variable from 1 to 599 that the simulator has, taken after the
    // read and before the action.
    for (int n = 1; n < 600; ++n)
        if (controller().exists(n) && !controller().is_text(n)) held[n] = controller().value(n);
    GetParam().act(*this, system, controller());

    const auto received = writes_received();
    const auto entries = system.journal.entries_of("ZS-000123");
    // Entries and write frames must match one for one and in order; an entry without a frame, or a
    // frame without an entry, fails here.
    ASSERT_EQ(entries.size(), received.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        SCOPED_TRACE(journal_line(e));
        EXPECT_EQ(e.number, received[i].first);
        EXPECT_EQ(e.result, "sent");
        // Store entries carry no value (the -1 above), and text values are not numbers, so only
        // the variable and the result are checked for them.
        if (e.is_store() || controller().is_text(e.number)) continue;
        EXPECT_EQ(e.written, std::to_string(received[i].second));
        // An entry may record its before value as unknown; only a known before must equal what the
        // controller held.
        if (e.before != JournalEntry::kUnknown) {
            EXPECT_EQ(e.before, std::to_string(held[e.number]));
        }
        // Later writes of the same variable compare against this one: in the engineer case the
        // second entry's before is 60, not the original 75.
        held[e.number] = received[i].second;
    }
    if (!GetParam().expected.empty()) {
        EXPECT_EQ(lines(), GetParam().expected);
    }
}

// The case name becomes the test name, so it must stay letters, digits and underscores, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Journal, EachKindOfWrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalSession, AWriteThatDidNotGoOutIsRecordedAsFailedAndTheNextOneNoLongerKnowsTheValueBefore) {
    connect_and_read();
    controller().faults.hang_up_after = 1;  // the value frame of the next write
    // The first line keeps before 75; the second line, for the same variable, says unknown because
    // the failed write leaves what the controller holds uncertain.
    system.tx.set_variable_int(21, 45);
    system.tx.set_variable_int(21, 50);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "zarnolve,V,Setting changed,21,Pump size (cc),75,,45,,,failed: not sent,no",
                  "zarnolve,V,Setting changed,21,Pump size (cc),unknown,,50,,,failed: not sent,no"}));
}

TEST_F(JournalSession, EachEntryIsOnDiskBeforeTheFrameThatMakesTheControllerTakeTheValue) {
    connect_and_read();
    // Each write as told: its number and how many frames had reached the controller then.
    std::vector<std::pair<int, size_t>> told;
    // Runs as each write is reported sent. The journal's last entry must already be that write,
    // and the frame count at this moment marks where its write frame must sit in the log.
    system.tx.write_sent.subscribe([&](const ControllerWrite& write) {
        const auto entries = system.journal.entries_of("ZS-000123");
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().number, write.number);
        told.emplace_back(write.number, controller().counters().frame_log.size());
    });
    system.tx.set_variable_int(21, 45);
    system.tx.set_variable_string(11, "PUMP 7");
    system.tx.save_to_novram();
    ASSERT_EQ(told.size(), 3u);
    // The text read ends with CR and one more byte; the record gives the text alone.
    EXPECT_EQ(lines()[1], "zarnolve,V,Setting changed,11,Controller name,PUMP CONTROLLER,,PUMP 7,,,sent,no");
    const auto& log = controller().counters().frame_log;
    // log[frames] is the first frame logged after the notice, so a write frame there naming the
    // same variable shows the entry was recorded before that frame went out.
    for (auto [number, frames] : told) {
        // The very next frame is the write frame naming the variable.
        ASSERT_LT(frames, log.size());
        EXPECT_EQ(log[frames][0], 0x31) << number;
        EXPECT_EQ((log[frames][1] & 0x7F) * 256 + log[frames][2], number);
    }
    // The checks above did not stop the write from completing.
    EXPECT_EQ(controller().value(21), 45);
}

TEST_F(JournalSession, AControllerWithoutASerialNumberGoesToTheUnknownControllersRecordAndThePersonIsTold) {
    // Set before connecting, so the fault hits the initial read; the serial number then cannot be
    // read, as the test name says.
    controller().faults.cut_reads = {1};
    connect_and_read();
    system.tx.set_variable_int(21, 45);
    system.tx.set_variable_int(21, 46);
    // Both lines land in the unknown-controller record, and the second line's before is 45, the
    // value just written.
    EXPECT_EQ(lines_without_time(read_file(system.journal.file_of(""))),
              (std::vector<std::string>{"zarnolve,V,Setting changed,21,Pump size (cc),75,,45,,,sent,no",
                                        "zarnolve,V,Setting changed,21,Pump size (cc),45,,46,,,sent,no"}));
    EXPECT_EQ(system.journal.file_of("").filename(), "unknown controller.csv");
    EXPECT_NE(system.status_lines.line(3).find("serial number could not be read"), std::string::npos);
}

#ifndef _WIN32
TEST_F(JournalSession, AFullDiskHoldsNoWriteBackAndThePersonIsToldTheRecordIsIncomplete) {
    connect_and_read();
    std::filesystem::create_directories(system.journal.folder);
    // On Linux, every write to /dev/full fails with no space left, so linking the record to it
    // makes each journal append fail; both writes must still reach the controller.
    std::filesystem::create_symlink("/dev/full", record());
    system.tx.set_variable_int(21, 45);
    system.tx.set_variable_int(21, 46);
    EXPECT_EQ(controller().value(21), 46);
    EXPECT_TRUE(system.journal.incomplete());
    EXPECT_NE(system.status_lines.line(3).find("service record is incomplete"), std::string::npos);
}
#endif

}  // namespace
}  // namespace zarn::test
