/*
 * Tests DataLog, which takes rows of logged channel values per live pass or per interval and keeps
 * them in a buffer. It saves the rows to a CSV file when the save period is up, when logging stops
 * or when the buffer fills. The fixture runs in virtual time: pass() fills every channel's values,
 * calls log_channel for each enabled one and then end_of_pass, and seconds() steps the clock with
 * one timer_tick per second. A file starts with a header of date, first-save time, names and
 * units, and each row leads with its date and twelve-hour stamp. Failed saves keep their rows, and
 * the start and stop questions and the panels are checked too.
 */
#include "monitor/data_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
// Marks platforms with setrlimit and SIGXFSZ, where the test of a save cut off part way can run.
#define ZARN_HAVE_FILE_SIZE_LIMIT 1
#endif

#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "ui/messages.h"
#include "ui/panels.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// 2026-03-05 09:05:07 UTC; the tests run with TZ=UTC.
constexpr std::time_t kMorning = 1772701507;

// Keeps what each file dialog offered, answering from the script.
class DialogUi : public ScriptedUi {
public:
    std::vector<FileChoice> choices;
    // Records every FileChoice offered before returning the scripted answer.
    std::optional<fs::path> select_file(const FileChoice& choice) override {
        choices.push_back(choice);
        return ScriptedUi::select_file(choice);
    }
};

// Builds the expected header for a file first written at `time`. The names and units lines start
// with " ," for the stamp column. The defaults leave out Temperature, whose trace is off.
std::string header(const std::string& time, const std::string& names = "Displacement,Pressure,Speed,",
                   const std::string& units = "%,psi,rpm,") {
    return "ZARER LOGGED DATA FILE,File date,03-05-2026,File time," + time + ",\n ," + names + "\n ," +
           units + "\n";
}

class DataLogTest : public ::testing::Test {
protected:
    // Channels 0 to 3 are enabled, but only three of them are logged by default because
    // Temperature's trace is off.
    DataLogTest() {
        channel(0, "Displacement", "%", "%");
        // Logged in its second unit system, so a row must take scaled_value[1].
        channel(1, "Pressure", "bar", "psi").unit_system = 1;
        channel(2, "Temperature", "C", "F").trace_on = 0;
        channel(3, "Speed", "rpm", "rpm");
        // dir is built after log, so the log's folder is set here in the constructor body.
        log.log_data_folder = dir.path();
    }

    PumpChannel& channel(int index, const std::string& name, const std::string& unit0,
                         const std::string& unit1) {
        PumpChannel& c = pump_data[index];
        c.name = name;
        c.unit_name[0] = unit0;
        c.unit_name[1] = unit1;
        c.enabled = 1;
        return c;
    }

    // One live pass. Each channel's value is `value` times a channel factor
    // (1, 10, 0.5, 100) in the unit system it shows, and a value that must
    // never be logged in the other.
    void pass(double value) {
        const double factor[] = {1, 10, 0.5, 100};
        for (int i = 0; i < kChannelCount; ++i) {
            PumpChannel& c = pump_data[i];
            // Channels beyond 3 get `value` unchanged. The -9999 in the unit system not shown
            // would expose a row taken from the wrong system.
            const double v = i < 4 ? value * factor[i] : value;
            c.scaled_value[c.unit_system == 1 ? 1 : 0] = v;
            c.scaled_value[c.unit_system == 1 ? 0 : 1] = -9999.0;
        }
        // As the tests show, rows are taken and due saves happen at the pass, not at the timer
        // tick.
        for (int i = 0; i < kChannelCount; ++i)
            if (pump_data[i].enabled) log.log_channel(i);
        log.end_of_pass();
    }

    void seconds(int count) {
        for (int i = 0; i < count; ++i) {
            // Each step moves the virtual clock one second and delivers the tick that drives the
            // interval, the endurance cycle and the save period.
            clock.advance_to(clock.timer() + 1.0);
            log.timer_tick();
        }
    }

    // Reads the text shown on a log panel control.
    std::string text(int control) const { return ui.text_of(ControlRef{logPanel, control}); }

    VirtualClock clock{kMorning};
    DialogUi ui;
    Messages messages{ui, clock};
    std::array<PumpChannel, kChannelCount> pump_data{};
    DataLog log{ui, clock, messages, pump_data};
    TempDir dir;
    const fs::path file = dir / "run.csv";
};

// --- what goes into the file

TEST_F(DataLogTest, EveryPassWithAOneMinuteSaveWritesOneHeaderAndAppendsRowsEveryMinute) {
    // With the default settings every pass takes a row, and the first save falls one minute after
    // the start.
    ASSERT_EQ(log.start_log(file), 1);
    pass(1);
    pass(2);
    seconds(30);
    pass(3);
    seconds(30);
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before the save period is up";
    // This pass, 60 s after the start, makes the save due. The header takes its time and all four
    // rows are written, which empties the buffer.
    pass(4.5);

    const std::string first = header("09:06:07") +
                              "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n"
                              "3-5-2026 09:05:07AM,2.00,20.00,200.00,\n"
                              "3-5-2026 09:05:37AM,3.00,30.00,300.00,\n"
                              "3-5-2026 09:06:07AM,4.50,45.00,450.00,\n";
    EXPECT_EQ(read_file(file), first);
    EXPECT_EQ(log.log_data_index, 0);
    EXPECT_EQ(log.log_data_points_saved, 4);

    // 59 s after the save nothing is due, so the row of -2.5 waits in the buffer until one more
    // second passes. Values round to two decimals, so 0.126 shows as 0.13.
    seconds(59);
    pass(-2.5);
    EXPECT_EQ(read_file(file), first);
    seconds(1);
    pass(0.126);
    const std::string second = first +
                               "3-5-2026 09:07:06AM,-2.50,-25.00,-250.00,\n"
                               "3-5-2026 09:07:07AM,0.13,1.26,12.60,\n";
    EXPECT_EQ(read_file(file), second);
    EXPECT_EQ(log.log_data_index, 0);

    pass(7);
    // The stop saves the remaining row, then clears the status, the buffer index and the file
    // name.
    log.stop_datalog();
    EXPECT_EQ(read_file(file), second + "3-5-2026 09:07:07AM,7.00,70.00,700.00,\n");
    EXPECT_EQ(log.log_status, 0);
    EXPECT_EQ(log.log_data_index, 0);
    EXPECT_TRUE(log.data_log_filename.empty());
}

TEST_F(DataLogTest, AFiveSecondIntervalRowHoldsTheLastPassBeforeTheTimerStepped) {
    // With a 5 s interval a row keeps only the last pass before the interval ended, stamped with
    // that pass's time.
    log.set_log_time(5, 0, 0, 0);
    log.start_log(file);
    pass(1);
    pass(2);
    seconds(4);
    pass(3);
    seconds(1);  // 5 s: the row is done
    pass(4);
    seconds(4);
    pass(5);
    seconds(1);
    pass(6);  // the row still collecting when logging stops
    log.stop_datalog();
    // The stop writes the header at 09:05:17 and the two finished rows. Pass 6's row is still
    // collecting, so it is not written.
    EXPECT_EQ(read_file(file), header("09:05:17") +
                                   "3-5-2026 09:05:11AM,3.00,30.00,300.00,\n"
                                   "3-5-2026 09:05:16AM,5.00,50.00,500.00,\n");
}

TEST_F(DataLogTest, APauseInLiveDataLeavesNoEmptyRows) {
    log.set_log_time(5, 0, 0, 0);
    log.start_log(file);
    pass(1);
    seconds(5);
    seconds(12);  // no passes: the interval is up, but there is nothing to keep
    // Only the finished row of pass 1 is held; the quiet intervals add no rows.
    EXPECT_EQ(log.log_data_index, 1);
    pass(2);
    seconds(1);
    pass(3);
    log.stop_datalog();
    // After the pause the row of pass 2 is written with its own stamp; pass 3 is not written.
    EXPECT_EQ(read_file(file), header("09:05:25") +
                                   "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n"
                                   "3-5-2026 09:05:24AM,2.00,20.00,200.00,\n");
}

TEST_F(DataLogTest, EnduranceCyclingTakesRowsOnlyInsideTheOnWindow) {
    // The cycle runs 10 s off then 3 s on, 13 s in all. Rows come from passes 10 to 12 and 23 to
    // 25, one per second inside each on window.
    log.set_log_time(kEnduranceInterval, 10, 1, 3);  // 10 s off, then 3 s on
    log.start_log(file);
    std::vector<std::string> status2;
    for (int t = 0; t < 27; ++t) {
        pass(t);
        seconds(1);
        status2.push_back(text(logpanel::status_line2));
    }
    log.stop_datalog();
    EXPECT_EQ(read_file(file), header("09:05:34") +
                                   "3-5-2026 09:05:17AM,10.00,100.00,1000.00,\n"
                                   "3-5-2026 09:05:18AM,11.00,110.00,1100.00,\n"
                                   "3-5-2026 09:05:19AM,12.00,120.00,1200.00,\n"
                                   "3-5-2026 09:05:30AM,23.00,230.00,2300.00,\n"
                                   "3-5-2026 09:05:31AM,24.00,240.00,2400.00,\n"
                                   "3-5-2026 09:05:32AM,25.00,250.00,2500.00,\n");
    // The second status line counts down the seconds left in the current window. The off window
    // reads 9 after its first tick, and entering the on window shows 3.
    EXPECT_EQ(status2[0], "cycle off...9");
    EXPECT_EQ(status2[9], "cycle on...3");
    EXPECT_EQ(status2[11], "cycle on...1");
    EXPECT_EQ(status2[12], "cycle off...10");
}

// The columns are those of the run's start: a channel switched off leaves its cell empty, and
// one switched on is not added under another's name.
TEST_F(DataLogTest, ChangingTheLoggedChannelsMidRunKeepsEveryColumnUnderItsName) {
    log.start_log(file);
    pass(1);
    seconds(60);
    pass(2);  // saved with the names line
    pass(3);  // collected, not yet saved, when the channels change
    pump_data[1].trace_on = 0;
    pump_data[2].trace_on = 1;
    pass(4);
    log.stop_datalog();
    // Pass 4's row leaves Pressure's cell empty. Temperature, switched on during the run, gets no
    // column.
    EXPECT_EQ(read_file(file), header("09:06:07") +
                                   "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n"
                                   "3-5-2026 09:06:07AM,2.00,20.00,200.00,\n"
                                   "3-5-2026 09:06:07AM,3.00,30.00,300.00,\n"
                                   "3-5-2026 09:06:07AM,4.00,,400.00,\n");
}

TEST_F(DataLogTest, ADefinitionLoadClearsTheFirstTwentyColumnsOfEveryRow) {
    channel(20, "Power", "kW", "HP");
    log.start_log(file);
    pass(1);
    pass(2);
    // Zeroes channels 0 to 19 in the rows already taken, so only Power, at index 20, keeps its
    // values.
    log.clear_columns();
    log.stop_datalog();
    EXPECT_EQ(read_file(file), header("09:05:07", "Displacement,Pressure,Speed,Power,", "%,psi,rpm,kW,") +
                                   "3-5-2026 09:05:07AM,0.00,0.00,0.00,1.00,\n"
                                   "3-5-2026 09:05:07AM,0.00,0.00,0.00,2.00,\n");
}

TEST_F(DataLogTest, AnIntervalRowStillCollectingSurvivesTheSaveThatRestartsTheBuffer) {
    log.set_log_time(30, 0, 0, 0);
    log.start_log(file);
    pass(1);
    seconds(30);
    pass(2);
    seconds(30);
    pass(3);  // saves the two finished rows; this one is still collecting
    // The save writes the two finished rows. The row of pass 3 is still open and moves into the
    // restarted buffer.
    EXPECT_EQ(log.log_data_points_saved, 2);
    seconds(30);  // no passes meanwhile
    pass(4);
    log.stop_datalog();
    // The row that was open at the save is written at the stop; pass 4's row is not.
    EXPECT_EQ(read_file(file), header("09:06:07") +
                                   "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n"
                                   "3-5-2026 09:05:37AM,2.00,20.00,200.00,\n"
                                   "3-5-2026 09:06:07AM,3.00,30.00,300.00,\n");
}

TEST_F(DataLogTest, TheSavePeriodIsReadAgainAfterEachSave) {
    // The first save still comes after one minute. The three-minute period applies only from then
    // on, so the next save is at 240 s.
    log.set_save_period(3);
    log.start_log(file);
    std::vector<int> saved_at;
    for (int t = 0; t <= 300; ++t) {
        const int before = log.log_data_points_saved;
        pass(t);
        if (log.log_data_points_saved != before) saved_at.push_back(t);
        seconds(1);
    }
    EXPECT_EQ(saved_at, (std::vector<int>{60, 240}));
}

TEST_F(DataLogTest, TheSavePeriodCountsFromTheStartOfTheRun) {
    seconds(600);  // the program ran a while before logging started
    log.start_log(file);
    pass(1);
    EXPECT_FALSE(fs::exists(file));
    seconds(60);
    pass(2);
    // The save falls due 60 s after start_log at 09:15:07, not counted from when the program
    // started.
    EXPECT_EQ(read_file(file), header("09:16:07") +
                                   "3-5-2026 09:15:07AM,1.00,10.00,100.00,\n"
                                   "3-5-2026 09:16:07AM,2.00,20.00,200.00,\n");
}

TEST_F(DataLogTest, ANewEnduranceRunBeginsWithItsOffWindow) {
    log.set_log_time(kEnduranceInterval, 2, 1, 5);
    log.start_log(dir / "first.csv");
    seconds(3);
    ASSERT_EQ(log.log_endurance_active, 1);
    log.stop_datalog();  // inside the on window

    // The second run starts in its off window again, although the first stopped inside its on
    // window. Passes 1 and 2 take no rows, and only pass 3, two seconds in, is written.
    log.start_log(file);
    pass(1);
    pass(2);
    seconds(2);
    pass(3);
    log.stop_datalog();
    EXPECT_EQ(read_file(file), header("09:05:12") + "3-5-2026 09:05:12AM,3.00,30.00,300.00,\n");
}

TEST_F(DataLogTest, StoppingWithNothingCollectedWritesNoFile) {
    struct Case {
        const char* name;
        int interval;
        int passes;
    };
    const Case cases[] = {
        {"no pass at all", 0, 0},
        {"one interval row still collecting", 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.set_log_time(c.interval, 0, 0, 0);
        ASSERT_EQ(log.start_log(file), 1);
        for (int i = 0; i < c.passes; ++i) pass(i);
        log.stop_datalog();
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(log.log_status, 0);
        EXPECT_TRUE(log.data_log_filename.empty());
        // Neither run shows any message.
        EXPECT_TRUE(ui.log.empty());
    }
}

// --- a full buffer

TEST_F(DataLogTest, AFullBufferStopsTheLogSavesEveryRowAndTheNextRunStartsEmpty) {
    log.start_log(file);
    // kFullRow - 1 passes leave logging on with nothing saved. The kFullRow-th pass fills the
    // buffer, stops logging and saves every row.
    for (int i = 0; i < DataLog::kFullRow - 1; ++i) pass(1);
    ASSERT_EQ(log.log_status, 1);
    EXPECT_FALSE(fs::exists(file));
    pass(1);
    EXPECT_EQ(log.log_status, 0);
    EXPECT_EQ(ui.text_of(ctrl(devPanel, devlog::log_item)), "LOGGED:31998");
    EXPECT_EQ(text(logpanel::status_line), "Log Stopped");
    std::string expected = header("09:05:07");
    for (int i = 0; i < DataLog::kFullRow; ++i) expected += "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n";
    EXPECT_EQ(read_file(file), expected);
    EXPECT_EQ(log.log_data_index, 0);

    // After the stop, pass 5 takes no row. The next run begins with an empty buffer and leaves the
    // first file untouched.
    pass(5);  // passes after the stop take no rows
    const fs::path next = dir / "next.csv";
    ASSERT_EQ(log.start_log(next), 1);
    pass(2);
    pass(3);
    log.stop_datalog();
    EXPECT_EQ(read_file(next), header("09:05:07") +
                                   "3-5-2026 09:05:07AM,2.00,20.00,200.00,\n"
                                   "3-5-2026 09:05:07AM,3.00,30.00,300.00,\n");
    EXPECT_EQ(read_file(file), expected);
}

// --- saves that fail

TEST_F(DataLogTest, AnUnwritableFileKeepsTheRowsUntilASaveToAGoodPath) {
    // A regular file stands where the folder should be, so the log file cannot be opened.
    write_file(dir / "blocker", "a regular file, not a folder");
    const fs::path bad = dir / "blocker" / "run.csv";
    log.start_log(bad);
    pass(1);
    seconds(60);
    pass(2);
    // The failed save shows one error and keeps both rows in the buffer while logging continues.
    EXPECT_EQ(ui.log, std::vector<std::string>{"message: SYSTEM ERROR | ERROR: Could not open log file\n" +
                                               bad.string()});
    EXPECT_EQ(log.log_status, 1) << "logging goes on";
    EXPECT_EQ(log.log_data_index, 2);
    pass(3);

    // save_log_data to another path writes all three held rows and empties the buffer.
    EXPECT_EQ(log.save_log_data(file), 1);
    EXPECT_EQ(read_file(file), header("09:06:07") +
                                   "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n"
                                   "3-5-2026 09:06:07AM,2.00,20.00,200.00,\n"
                                   "3-5-2026 09:06:07AM,3.00,30.00,300.00,\n");
    EXPECT_EQ(log.log_data_index, 0);
}

TEST_F(DataLogTest, RowsAFailedStopCouldNotSaveGoToTheirOwnFileWhenItCanBeWrittenAgain) {
    const fs::path folder = dir / "stick";
    // The stop fails for the same reason, which keeps the two rows and the old file name.
    write_file(folder, "in the way");
    const fs::path old_file = folder / "old.csv";
    log.start_log(old_file);
    pass(1);
    pass(2);
    log.stop_datalog();
    EXPECT_EQ(log.log_data_index, 2);
    EXPECT_EQ(log.data_log_filename, old_file);

    fs::remove(folder);
    fs::create_directory(folder);
    // Once the folder exists, start_log first writes the held rows to old_file, then starts the
    // new run with an empty buffer.
    ASSERT_EQ(log.start_log(file), 1);
    EXPECT_EQ(read_file(old_file), header("09:05:07") +
                                       "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n"
                                       "3-5-2026 09:05:07AM,2.00,20.00,200.00,\n");
    EXPECT_EQ(log.log_data_index, 0);
    EXPECT_FALSE(fs::exists(file)) << "the new run starts empty";
}

TEST_F(DataLogTest, RowsThatCannotReachTheirOwnFileOpenTheNextLogFile) {
    write_file(dir / "blocker", "in the way");
    const fs::path bad = dir / "blocker" / "old.csv";
    log.start_log(bad);
    pass(1);
    log.stop_datalog();
    // The old folder is still blocked, so the panel says the held rows begin the new log file, and
    // start_log writes them there at once.
    ASSERT_EQ(log.start_log(file), 1);
    ASSERT_FALSE(ui.panel_texts.empty());
    EXPECT_EQ(ui.panel_texts.back(),
              "Rows of the last log that could not be saved (1)\nbegin the new log file");
    const std::string carried = header("09:05:09") + "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n";
    EXPECT_EQ(read_file(file), carried);
    EXPECT_EQ(log.log_data_index, 0);
    pass(2);
    log.stop_datalog();
    // The new run's rows are appended after the carried row.
    EXPECT_EQ(read_file(file), carried + "3-5-2026 09:05:09AM,2.00,20.00,200.00,\n");
}

#ifdef ZARN_HAVE_FILE_SIZE_LIMIT
// Lets a file grow only to a given size while it lives; the writes beyond it
// fail part way, as on a full disk.
class FileSizeLimit {
public:
    // Lowers the soft file-size limit and ignores SIGXFSZ, so a write past the limit fails instead
    // of ending the process. The destructor restores both.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    // Copies are deleted so only one object restores the saved limit and handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(DataLogTest, ASaveCutOffPartWayLeavesTheFileAsItWasAndKeepsTheRows) {
    struct Case {
        const char* name;
        bool earlier_save;  // the failing save appends to rows saved earlier in the run
        const char* header_time;
        const char* stamp2;
        const char* stamp3;
    };
    const Case cases[] = {
        {"first save of the run", false, "09:06:07", "09:05:07", "09:06:07"},
        {"appending save", true, "", "09:07:07", "09:08:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier text would show any partial write by the first save of a run.
        write_file(file, "an earlier log\n");
        ui.log.clear();
        log.start_log(file);
        if (c.earlier_save) {
            pass(1);
            seconds(60);
            pass(1);
        }
        const std::string before = read_file(file);
        pass(2);
        seconds(60);
        {
            // Allows only 20 bytes beyond the file's present size, too few for the save, so the
            // save is cut off part way.
            FileSizeLimit limit(before.size() + 20);
            pass(3);
        }
        EXPECT_EQ(ui.log, std::vector<std::string>{
                              "message: SYSTEM ERROR | ERROR: Could not write log file\n" + file.string()});
        // A first save, which replaces the file, and an appending save both leave the prior text
        // intact and no run.csv.tmp behind.
        EXPECT_EQ(read_file(file), before);
        EXPECT_FALSE(fs::exists(dir / "run.csv.tmp"));
        EXPECT_EQ(log.log_status, 1);
        EXPECT_EQ(log.log_data_index, 2);

        log.stop_datalog();
        // With the limit lifted, the stop writes the two kept rows. A first save replaces the
        // earlier log under a header timed at the stop; an appending save adds them after the rows
        // saved before.
        EXPECT_EQ(read_file(file), (c.earlier_save ? before : header(c.header_time)) + "3-5-2026 " +
                                       c.stamp2 + "AM,2.00,20.00,200.00,\n3-5-2026 " + c.stamp3 +
                                       "AM,3.00,30.00,300.00,\n");
    }
}
#endif

// --- questions and panels

TEST_F(DataLogTest, StartAsksForTheFileAndBeforeOverwritingOne) {
    struct Case {
        const char* name;
        bool exists;
        std::optional<std::string> chosen;
        int answer;  // to the overwrite question, when it is asked
        int started;
        bool asked;
    };
    const Case cases[] = {
        {"dialog cancelled", false, std::nullopt, 0, 0, false},
        {"new file", false, "new.csv", 0, 1, false},
        {"existing file, overwrite", true, "old.csv", 1, 1, true},
        {"existing file, keep it", true, "old.csv", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh UI and DataLog, so the dialog and question records start empty.
        DialogUi fresh_ui;
        Messages fresh_messages{fresh_ui, clock};
        DataLog fresh{fresh_ui, clock, fresh_messages, pump_data};
        fresh.log_data_folder = dir / "logs";
        std::optional<fs::path> path;
        if (c.chosen) path = dir / *c.chosen;
        if (c.exists) write_file(*path, "kept\n");
        fresh_ui.file_answers.push_back(path);
        if (c.asked) fresh_ui.answers.push_back(c.answer);

        // Returns 1 only for a new file or a Yes to overwriting; cancelling the dialog or
        // answering No leaves logging off.
        EXPECT_EQ(fresh.startdata_log(), c.started);
        EXPECT_EQ(fresh.log_status, c.started);
        ASSERT_EQ(fresh_ui.choices.size(), 1U);
        EXPECT_EQ(fresh_ui.choices[0].title, "ZARN/OLVE GUI DATA LOG-Select or enter file name");
        EXPECT_EQ(fresh_ui.choices[0].start_folder, dir / "logs");
        EXPECT_EQ(fresh_ui.choices[0].pattern, "*.csv");
        EXPECT_TRUE(fresh_ui.choices[0].save);
        const std::string question = path ? "yes_no: ZARN/OLVE GUI DATA LOG | Selected file exists:\n" +
                                                path->string() + "\n\nDo you want to overwrite the file?"
                                          : "";
        EXPECT_EQ(fresh_ui.logged("yes_no:") ? fresh_ui.log.back() : std::string(), c.asked ? question : "");
        if (c.started) {
            EXPECT_EQ(fresh.data_log_filename, *path);
            EXPECT_EQ((fresh_ui.values[{devPanel, devlog::log_switch}]), 1);
        }
        if (c.started) {
            // A second start while logging returns 0 without offering the dialog.
            EXPECT_EQ(fresh.startdata_log(), 0);
            EXPECT_EQ(fresh_ui.choices.size(), 1U) << "no dialog while logging";
        }
    }
}

TEST_F(DataLogTest, ANameWithoutExtensionBecomesACsvFileWhosePathStaysShownAfterTheRun) {
    ui.file_answers.push_back(dir / "bench run");
    ASSERT_EQ(log.startdata_log(), 1);
    EXPECT_EQ(log.data_log_filename, dir / "bench run.csv");
    // The panel shows only the file name while logging, and "Saved to" with the full path after
    // the stop.
    EXPECT_EQ(text(logpanel::file_name), "bench run.csv");
    pass(1);
    log.stop_datalog();
    EXPECT_TRUE(fs::is_regular_file(dir / "bench run.csv"));
    EXPECT_EQ(text(logpanel::file_name), "Saved to " + (dir / "bench run.csv").string());

    // The same name again finds the file it made, and asks before it is overwritten.
    ui.file_answers.push_back(dir / "bench run");
    ui.answers.push_back(0);
    // 0 declines the overwrite, so the start returns 0.
    EXPECT_EQ(log.startdata_log(), 0);
    EXPECT_TRUE(ui.logged("Selected file exists:\n" + (dir / "bench run.csv").string()));
}

TEST_F(DataLogTest, TheStopButtonAsksAndStopsOnlyOnYes) {
    log.start_log(file);
    pass(1);
    // The first question gets No, so logging goes on with nothing saved. The second gets Yes,
    // which stops logging and saves the row.
    ui.answers = {0, 1};
    log.stopdata_log();
    EXPECT_EQ(log.log_status, 1);
    EXPECT_FALSE(fs::exists(file));
    log.stopdata_log();
    EXPECT_EQ(log.log_status, 0);
    EXPECT_EQ(read_file(file), header("09:05:07") + "3-5-2026 09:05:07AM,1.00,10.00,100.00,\n");
    const std::string question =
        "yes_no: ZARN/OLVE GUI-LOG ACTIVE | Data Log is active\nDo you want to stop logging data";
    EXPECT_EQ(ui.log, (std::vector<std::string>{question, question}));
    EXPECT_EQ((ui.values[{devPanel, devlog::log_switch}]), 0);
}

TEST_F(DataLogTest, TheLogPanelFollowsTheRun) {
    log.update_log_controls_dimmed(true);
    log.start_log(file);
    EXPECT_EQ(text(logpanel::file_name), "run.csv");
    EXPECT_EQ(text(logpanel::status_line), "Logging data...");
    pass(1);
    EXPECT_EQ(text(logpanel::live_text), "Displacement, 1.00\nPressure, 10.00\nSpeed, 100.00\n");
    // The status counter trails the tool panel's row index by one: after two passes it shows 1
    // while log_index is 2.
    EXPECT_EQ(text(logpanel::status_line), "Logging...0");
    pass(2);
    EXPECT_EQ(text(logpanel::status_line), "Logging...1");
    EXPECT_EQ(ui.text_of(ctrl(devPanel, devlog::log_item)), "Logging...1");
    EXPECT_EQ((ui.values[{toolPanel, toollog::log_index}]), 2);

    seconds(60);
    pass(3);
    // The first save shows Truncate mode and sets log_total to the three rows saved. "Saving
    // log..." stays two seconds later and clears on the pass three seconds after the save.
    EXPECT_EQ(text(logpanel::status_line2), "Saving log...");
    EXPECT_EQ(text(logpanel::mode_text), "Truncate");
    EXPECT_EQ(text(logpanel::saved_text), "Saved log file, index 0\nTruncate");
    EXPECT_EQ((ui.values[{toolPanel, toollog::log_index}]), 0);
    EXPECT_EQ((ui.values[{toolPanel, toollog::log_total}]), 3);
    seconds(2);
    pass(4);
    EXPECT_EQ(text(logpanel::status_line2), "Saving log...");
    seconds(1);
    pass(5);
    EXPECT_EQ(text(logpanel::status_line2), "");
    EXPECT_EQ(text(logpanel::status_line), "Logging...4");
    EXPECT_EQ((ui.values[{toolPanel, toollog::log_total}]), 5);

    log.stop_datalog();
    // After the stop the mode reads Append, the total is 0, and the panel shows where the file
    // went.
    EXPECT_EQ(text(logpanel::mode_text), "Append");
    EXPECT_EQ(text(logpanel::status_line), "Log stopped");
    EXPECT_EQ(text(logpanel::file_name), "Saved to " + file.string());
    EXPECT_EQ((ui.values[{toolPanel, toollog::log_total}]), 0);
}

TEST_F(DataLogTest, ControlsAreDimmedByRunPortAndEndurance) {
    struct Case {
        const char* name;
        bool logging;
        bool port_open;
        bool endurance;
        bool start_dimmed;
        bool endurance_dimmed;
        bool list_dimmed;
    };
    const Case cases[] = {
        {"logging", true, true, true, true, true, true},
        {"stopped, port open, interval", false, true, false, false, true, false},
        {"stopped, port open, endurance", false, true, true, false, false, false},
        {"stopped, no port, endurance", false, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stops any run and sets the interval kind before updating. The start controls
        // dim while logging or with no port. The endurance fields dim while logging, with an
        // interval choice, or with no port.
        log.stop_datalog();
        log.set_log_time(c.endurance ? kEnduranceInterval : 1, 1, 1, 1);
        if (c.logging) log.start_log(file);
        log.update_log_controls_dimmed(c.port_open);
        log.set_log_buttons_visible();
        auto dimmed = [&](int control) { return ui.dimmed[{logPanel, control}]; };
        EXPECT_EQ(dimmed(logpanel::start_button), c.start_dimmed);
        EXPECT_EQ(dimmed(logpanel::interval_ring), c.start_dimmed);
        EXPECT_EQ(dimmed(logpanel::save_period), c.start_dimmed);
        for (int f : {logpanel::endurance_period, logpanel::endurance_unit, logpanel::endurance_on_time})
            EXPECT_EQ(dimmed(f), c.endurance_dimmed);
        EXPECT_EQ(dimmed(logpanel::channel_list), c.list_dimmed);
        EXPECT_EQ((ui.visible[{logPanel, logpanel::start_button}]), !c.logging);
        EXPECT_EQ((ui.visible[{logPanel, logpanel::stop_button}]), c.logging);
        EXPECT_EQ((ui.values[{logPanel, logpanel::status_lamp}]), c.logging ? 1 : 0);
    }
}

TEST_F(DataLogTest, TheIntervalChoiceSetsTheLogTimeOrTheEnduranceCycle) {
    struct Case {
        int value, period, unit, on_time;
        int log_time, endurance, cycle_min, cycle_max, index;
    };
    // The cases run in order on one log, so state carries over. Endurance with period 2 and unit
    // 60 gives cycle_min 120, and 30 s on makes cycle_max 150; later values keep those bounds.
    // Both 7 and -1 leave the index at 8, and -1 also keeps log_time at 7.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},     {5, 9, 9, 9, 5, 0, 0, 0, 2},
        {600, 0, 0, 0, 600, 0, 0, 0, 7}, {kEnduranceInterval, 2, 60, 30, 2, 1, 120, 150, 8},
        {7, 0, 0, 0, 7, 0, 120, 150, 8}, {-1, 0, 0, 0, 7, 0, 120, 150, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        log.set_log_time(c.value, c.period, c.unit, c.on_time);
        EXPECT_EQ(log.log_time, c.log_time);
        EXPECT_EQ(log.log_endurance, c.endurance);
        EXPECT_EQ(log.log_cycle_min, c.cycle_min);
        EXPECT_EQ(log.log_cycle_max, c.cycle_max);
        EXPECT_EQ(log.log_data_interval_index, c.index);
    }
}

TEST_F(DataLogTest, TheIntervalStaysAsItIsWhileLogging) {
    log.set_log_time(10, 0, 0, 0);
    log.start_log(file);
    // While logging, neither call changes the 10 s interval or its ring index 3.
    log.set_log_time(kEnduranceInterval, 1, 1, 1);
    log.set_log_control_index();
    EXPECT_EQ(log.log_time, 10);
    EXPECT_EQ(log.log_endurance, 0);
    EXPECT_EQ(log.log_data_interval_index, 3);
}

TEST_F(DataLogTest, TheOptionsResetTheIntervalToEntryOne) {
    log.update_log_controls_dimmed(true);
    log.set_log_time(kEnduranceInterval, 2, 60, 30);
    EXPECT_FALSE((ui.dimmed[{logPanel, logpanel::endurance_period}]));
    // Outside a run this resets to ring entry 1 with log_time 1, leaves endurance, and dims the
    // endurance fields again.
    log.set_log_control_index();
    EXPECT_EQ(log.log_data_interval_index, 1);
    EXPECT_EQ(log.log_time, 1);
    EXPECT_EQ(log.log_endurance, 0);
    EXPECT_EQ((ui.values[{logPanel, logpanel::interval_ring}]), 1);
    EXPECT_TRUE((ui.dimmed[{logPanel, logpanel::endurance_period}]));
}

TEST_F(DataLogTest, ALogFileOpensInTheSpreadsheetProgramThroughTheDesktop) {
    const fs::path existing = dir / "old.csv";
    write_file(existing, "x\n");
    struct Case {
        const char* name;
        std::optional<fs::path> chosen;
        bool desktop_works;
        int result;
        bool error;
    };
    const Case cases[] = {
        {"opened", existing, true, 1, false},
        // A desktop that refuses, or none at all (the terminal tool's).
        {"the desktop refuses", existing, false, -1, true},
        {"missing file", dir / "none.csv", true, 0, false},
        {"cancelled", std::nullopt, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.log.clear();
        ui.choices.clear();
        ui.opened.clear();
        ui.desktop_works = c.desktop_works;
        ui.file_answers.push_back(c.chosen);
        // Returns 1 when the file opens, -1 when the desktop refuses, and 0 for a missing file or
        // a cancel. Only an existing file is handed to the desktop.
        EXPECT_EQ(log.log_setfile_click(), c.result);
        ASSERT_EQ(ui.choices.size(), 1U);
        EXPECT_EQ(ui.choices[0].title, "ZARN GUI DATA LOG-Select or enter file name");
        EXPECT_EQ(ui.choices[0].start_folder, dir.path());
        EXPECT_EQ(ui.choices[0].pattern, "*.csv");
        EXPECT_EQ(ui.opened,
                  c.chosen == existing ? std::vector<fs::path>{existing} : std::vector<fs::path>{});
        const std::string error =
            "message: SYSTEM ERROR | ERROR: Could not open the log file in the spreadsheet program\n" +
            existing.string();
        EXPECT_EQ(ui.logged("message:") ? ui.log.back() : std::string(), c.error ? error : "");
    }
    // No temp.bat is left in the folder after any case.
    EXPECT_FALSE(fs::exists(dir / "temp.bat"));
}

TEST_F(DataLogTest, TheLogFolderOpensThroughTheDesktop) {
    // Returns 1 and hands the log folder to the desktop. With no working desktop it returns -1 and
    // shows an error naming the folder.
    EXPECT_EQ(log.explorelog_click(), 1);
    EXPECT_EQ(ui.opened, std::vector<fs::path>{dir.path()});
    EXPECT_TRUE(ui.log.empty());

    ui.desktop_works = false;
    EXPECT_EQ(log.explorelog_click(), -1);
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"message: SYSTEM ERROR | ERROR: Could not open the log folder\n" +
                                       dir.path().string()});
}

}  // namespace
}  // namespace zarn
