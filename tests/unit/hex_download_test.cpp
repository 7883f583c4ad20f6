/*
 * Runs the hex-file download against a scripted loader in place of the serial port. The loader
 * collects every record written after a colon, answers each from a shared script, and models an
 * output queue so the drain wait can be measured. The fixture copies the program's data into a
 * temporary folder and builds a System whose port opener creates a fresh ScriptedLoader on each
 * open. Tests then cover file detection, the whole-file check, the binary form of records, how
 * replies are judged and counted, and what silence does to an unattended transfer.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/system.h"
#include "download/intel_hex.h"
#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

using Records = std::vector<std::vector<std::uint8_t>>;

// A loader that answers each complete record from a script ("" = no answer).
// The script and the records outlive the port, which a reconnection replaces.
class ScriptedLoader : public SerialPort {
public:
    ScriptedLoader(Clock& clock, Records& records, std::deque<std::string>& answers)
        : records(records), answers(answers), clock_(clock) {}
    Records& records;
    std::deque<std::string>& answers;

    int open(const PortSettings&) override { return 0; }
    void close() override {}
    bool is_open() const override { return true; }
    void set_timeout(double s) override { timeout_ = s; }
    int write_byte(std::uint8_t b) override {
        // Each write sets the queue to queued_per_byte rather than adding to it.
        queued_ = queued_per_byte;
        // A byte outside a record that is not a colon is dropped, except that 0x00 queues READY
        // for the program to read.
        if (current_.empty() && b != ':') {
            if (b == 0x00) input_.insert(input_.end(), {'R', 'E', 'A', 'D', 'Y', '\r', '\n'});
            return 1;
        }
        current_.push_back(b);
        // A record is complete at its byte count plus six: the colon, the count, two address
        // bytes, the type and the checksum around the data. The size test comes first, so byte 1
        // is only read once it exists and byte 4 is read after it.
        if (current_.size() >= 5 && current_.size() == static_cast<size_t>(current_[1]) + 6) {
            records.push_back(current_);
            current_.clear();
            if (records.back()[4] == 1) return 1;  // the end record gets no answer
            // An empty script entry is consumed like any other but adds no bytes, so the program
            // sees silence for that record; once the script is used up every record gets RxOK.
            std::string a = answers.empty() ? "RxOK\r\n" : answers.front();
            if (!answers.empty()) answers.pop_front();
            input_.insert(input_.end(), a.begin(), a.end());
        }
        return 1;
    }
    int read_byte() override {
        if (input_.empty()) {
            // Running out of input advances the virtual clock by the set timeout before reporting
            // kSerialTimeout, so timeouts cost simulated time only.
            clock_.delay(timeout_);
            return kSerialTimeout;
        }
        int b = input_.front();
        input_.pop_front();
        return b;
    }
    int read(std::uint8_t*, int) override { return 0; }
    void flush_input() override { input_.clear(); }
    void flush_output() override {}
    // Each byte written leaves `queued_per_byte` bytes in the output queue, which drain one per
    // look, or never when `stuck`.
    int output_queue_length() override {
        ++looks;
        // While the queue is not stuck, each look returns the length and then lowers it, so three
        // queued bytes read as 3, 2, 1 and then 0: four looks per byte.
        if (queued_ > 0 && !stuck) return queued_--;
        return queued_;
    }
    bool gone() const override { return false; }
    int queued_per_byte = 0;
    bool stuck = false;
    int looks = 0;

private:
    Clock& clock_;
    double timeout_ = 0.2;
    int queued_ = 0;
    std::vector<std::uint8_t> current_;
    std::deque<char> input_;
};

// A blank line sits between the data records. The image holds an extended address record, two
// 16-byte data records at 0x0000 and 0x0010, and the end record.
const char* kSmallImage =
    ":020000040000FA\r\n"
    ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
    "\r\n"
    ":10001000101112131415161718191A1B1C1D1E1F68\r\n"
    ":00000001FF\r\n";

class HexDownloadTest : public ::testing::Test {
protected:
    // system is declared last, so the temporary folder, clock, UI, record list and script it uses
    // already exist when it is built; copy_of_data runs during that construction and needs dir
    // ready.
    HexDownloadTest() : system(ui, clock, opener(), copy_of_data()) {
        system.load_definitions();
        system.ports.clear();
        system.ports.set(1, "loader");
        // Opening the link calls the opener, which sets loader; any later open replaces it with a
        // new loader.
        system.link.open_com_config(1, 38400);
        system.link.comport = 1;
        system.link.set_com_time(0.2);
        // The status file is written into the temporary folder.
        system.download.dlstatusfile = dir / "dlstatus.txt";
    }
    std::filesystem::path copy_of_data() {
        std::filesystem::copy(data_dir(), dir / "program", std::filesystem::copy_options::recursive);
        return dir / "program";
    }
    PortOpener opener() {
        return [this](const std::string&) {
            auto port = std::make_unique<ScriptedLoader>(clock, records, answers);
            loader = port.get();
            return port;
        };
    }
    std::filesystem::path hex(const std::string& bytes) {
        write_file(dir / "image.hex", bytes);
        return dir / "image.hex";
    }
    // Loads the file and runs the record transfer alone.
    void transfer(const std::string& bytes) {
        ASSERT_EQ(system.download.select_hexfile(hex(bytes)), 1);
        system.download.autoload = 1;
        system.download.transfer_hexfile_cubeready();
    }

    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    Records records;
    std::deque<std::string> answers;
    ScriptedLoader* loader = nullptr;
    System system;
};

// With a drain limit, each byte of a record waits for the port's output queue to empty, up to
// the limit; a queue that does not empty in time is counted and the byte goes anyway.
TEST_F(HexDownloadTest, TheDrainLimitWaitsForThePortsOutputBeforeEachByte) {
    struct Case {
        int queued_per_byte;
        bool stuck;
        int timeouts;  // one per data byte of the records when the queue never drains
    };
    // The small image's records after their colon: 7 + 21 + 21 + 5 bytes.
    for (const Case& c : {Case{3, false, 0}, Case{2, true, 54}}) {
        SCOPED_TRACE(c.stuck);
        records.clear();
        HexDownload& d = system.download;
        ASSERT_EQ(d.select_hexfile(hex(kSmallImage)), 1);
        d.autoload = 1;
        d.nodsp = 1;  // no loader answer is judged
        d.download_devpanel = 1;
        ui.answers = {0};  // the engineer path: do not keep the settings
        d.drain_limit = 0.01;
        // In the first case three queued bytes drain in four looks. In the second, two bytes stay
        // forever, so each of the 54 bytes waits out the 0.01 s limit and adds one to
        // drain_timeout_count.
        loader->queued_per_byte = c.queued_per_byte;
        loader->stuck = c.stuck;
        loader->looks = 0;
        d.transfer_canbus_hexfile(0);
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(d.drain_timeout_count, c.timeouts);
        // Without the queue the port is never looked at; with it, until it is empty.
        EXPECT_GE(loader->looks, c.stuck ? 54 * 10 : 54 * 4);
    }
}

TEST_F(HexDownloadTest, OnlyFilesStartingWithATwoByteRecordAreHexFiles) {
    struct Case {
        const char* bytes;
        int is_hex;
    };
    // is_hex_file looks only at the start of the file. ':02' passes even with garbage after it,
    // ':10' does not, and ':0' or an empty file fails; a missing file returns 0 after an error
    // message.
    for (Case c : {Case{":020000040000FA\r\n", 1}, Case{":10000000000102", 0}, Case{":0", 0}, Case{"", 0},
                   Case{":02garbage", 1}}) {
        EXPECT_EQ(system.download.is_hex_file(hex(c.bytes)), c.is_hex) << c.bytes;
    }
    EXPECT_EQ(system.download.is_hex_file(dir / "missing.hex"), 0);
    EXPECT_TRUE(ui.logged("message: SYSTEM ERROR-CANNOT OPEN FILE | " + (dir / "missing.hex").string()));
}

TEST_F(HexDownloadTest, BlankLinesAreNeitherLoadedNorCounted) {
    EXPECT_EQ(system.download.select_hexfile(hex(kSmallImage)), 1);
    EXPECT_EQ(system.download.hex_lines.size(), 4u);
    // The panel's line-count field gets the number of loaded records, not of file lines.
    EXPECT_EQ((ui.values[{downloadPanel, download::line_count}]), 4);
    EXPECT_TRUE(system.download.hex_report.valid);
    // The summary counts the 32 data bytes of the two data records and gives their address span.
    EXPECT_EQ(system.download.hex_report.summary(), "4 records, 32 bytes at 0x00000-0x0001F");
}

TEST_F(HexDownloadTest, TheWholeFileCheckNamesEachBrokenRecord) {
    // Problems come in line order, with lines numbered from 1, and the missing end record is
    // reported last.
    const std::vector<std::string> lines = {":020000040000FA", ":10000000000102030405060708090A0B0C0D0E0F77",
                                            ":0400000001020304", ":1000100010"};
    const IntelHexReport r = check_intel_hex(lines);
    EXPECT_FALSE(r.valid);
    ASSERT_EQ(r.problems.size(), 4u);
    EXPECT_EQ(r.problems[0], "line 2: checksum 77 should be 78");
    EXPECT_EQ(r.problems[1], "line 3: its length does not match its byte count");
    EXPECT_EQ(r.problems[3], "the end record (:00000001FF) is missing");
}

TEST_F(HexDownloadTest, RecordsGoOutAsBinaryAndTheEndRecordIsNotAnswered) {
    system.download.unattended = true;
    transfer(kSmallImage);
    ASSERT_EQ(records.size(), 4u);
    // Each record goes out as 0x3A for the colon followed by its hex pairs as single bytes,
    // without the line ending.
    EXPECT_EQ(records[0], (std::vector<std::uint8_t>{0x3A, 0x02, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFA}));
    EXPECT_EQ(records[3], (std::vector<std::uint8_t>{0x3A, 0x00, 0x00, 0x00, 0x01, 0xFF}));
}

TEST_F(HexDownloadTest, RepliesAreJudgedByTheirLetters) {
    struct Case {
        const char* reply;
        bool restart;
        int advanced, wrong, unknown;
    };
    // RxOK, ReceiveOK and oK advance to the next line; Wrong, rxwr and wg count as wrong; an empty
    // reply or KX is unknown. With restart set, oK and wg become unknown while RXOK still
    // advances.
    const Case cases[] = {
        {"RxOK\r\n", false, 1, 0, 0},  {"ReceiveOK\r\n", false, 1, 0, 0}, {"oK\r\n", false, 1, 0, 0},
        {"Wrong\r\n", false, 0, 1, 0}, {"rxwr\r\n", false, 0, 1, 0},      {"", false, 0, 0, 1},
        {"KX\r\n", false, 0, 0, 1},    {"oK\r\n", true, 0, 0, 1},         {"RXOK\r\n", true, 1, 0, 0},
        {"wg\r\n", false, 0, 1, 0},    {"wg\r\n", true, 0, 0, 1},
    };
    HexDownload& d = system.download;
    for (const Case& c : cases) {
        // The counters are reset each case because one HexDownload serves them all.
        d.line_index = d.total_wrong = d.total_unknown = d.consecutive_wrong = d.consecutive_unknown = 0;
        EXPECT_TRUE(d.judge_reply(c.reply, c.restart));
        EXPECT_EQ(d.line_index, c.advanced) << c.reply;
        EXPECT_EQ(d.total_wrong, c.wrong) << c.reply;
        EXPECT_EQ(d.total_unknown, c.unknown) << c.reply;
    }
}

TEST_F(HexDownloadTest, ThreeWrongAnswersInARowCountSixAndTheSixthAsks) {
    HexDownload& d = system.download;
    // A single wrong reply counts 1, but three in a row bring total_wrong to 6.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.judge_reply("Wrong", false));
    EXPECT_EQ(d.total_wrong, 6);
    EXPECT_TRUE(ui.log.empty());
    for (int i = 0; i < 2; ++i) d.judge_reply("Wrong", false);
    EXPECT_TRUE(ui.log.empty());
    // The sixth wrong reply in a row asks a yes/no question; answering 1 clears the run and leaves
    // line_index at 0, so the same line goes again.
    ui.answers = {1};
    EXPECT_TRUE(d.judge_reply("Wrong", false));
    EXPECT_TRUE(ui.logged("yes_no: COMMUNICATION ERROR | Wrong received from DSP after several attempts"));
    EXPECT_EQ(d.consecutive_wrong, 0);
    EXPECT_EQ(d.line_index, 0);
    ui.answers = {0};
    // With a 0 answer, the sixth unknown reply in a row makes judge_reply return false, and the
    // message gives the reply's byte count and text.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.judge_reply("??", false));
    EXPECT_FALSE(d.judge_reply("??", false));
    EXPECT_TRUE(ui.logged("Unknown string received from DSP after several attempts\n2 bytes returned:??"));
}

TEST_F(HexDownloadTest, SilenceAfterSixTriesEndsTheTransferWhenNobodyIsThere) {
    system.download.unattended = true;
    answers.assign(20, "");
    // Every answer is silence, so each record is sent again. With nobody to ask, the run of
    // silences ends the transfer and clears download_active.
    transfer(kSmallImage);
    EXPECT_EQ(system.download.download_active, 0);
    EXPECT_EQ(records.size(), 6u);  // the first record and five repeats; the sixth silence ends it
    EXPECT_EQ(ui.panel_texts.back(), "\nDownloading hex file terminated");
}

}  // namespace
}  // namespace zarn::test
