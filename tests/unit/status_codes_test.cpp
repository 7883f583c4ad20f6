/*
 * Checks StatusCodes against a small code table that the fixture writes, where each code line
 * gives a number, a name, an inverted flag and a last field that keeps a code out of the log when
 * it is 0. Each test feeds status words through pass, which decodes one block and runs one status
 * pass. It then reads the active flags, the log, the main panel's status lines and the device
 * panel text. Later tests load other files to check the count of bad lines, read_problem, the quit
 * question and the decoded raw words.
 */
#include "monitor/status_codes.h"

#include <gtest/gtest.h>

#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

class StatusCodesTest : public ::testing::Test {
protected:
    StatusCodesTest() : messages(ui, clock), lines(ui), codes(ui, clock, messages, flags, lines) {
        // Codes 0 to 3: Supply OK is the only inverted one, Quiet code the only one whose last
        // field is 0, and Not used is never counted as an error.
        write_file(dir / "canstatus.csv",
                   "* codes\r\n1\r\n0,Command fault,0,1\r\n1,Not used,0,1\r\n2,Supply OK,1,1\r\n3,Quiet "
                   "code,0,0\r\n");
        // A return of 0 means no bad line; later tests show the return counts bad or surplus
        // lines.
        EXPECT_EQ(codes.init_status_code_read_file(dir / "canstatus.csv"), 0);
        lines.set_line(1, "Pump connected on COM 1");
    }
    // A block whose status word (at position 1) is `word`.
    void pass(int word) {
        // The high byte goes first, so 0x000C gives {0, 0, 0, 12}, and decode with index 1 takes
        // bytes 2 and 3 as the word.
        const std::vector<int> block = {0, 0, word >> 8, word & 0xFF};
        codes.decode(block, 1);
        // A first argument of 1 lets the pass report, while 3 does not (see
        // NothingIsReportedWhileNotConnected); the second, 3, is the port number that the
        // rewritten connection line shows.
        codes.atod_data_process_status_codes(1, 3);
    }
    // Reads the text of a main panel control by its id.
    std::string line(int n) { return ui.text_of(ctrl(mainPanel, n)); }

    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    Messages messages;
    ProgramFlags flags;
    StatusLines lines;
    StatusCodes codes;
};

TEST_F(StatusCodesTest, BitsDecodeWithInvertedAndUnloggedCodes) {
    // 0x000C sets bits 2 and 3: the inverted Supply OK reads inactive and Quiet code active, yet
    // Quiet code neither logs nor warns, so the line says OK.
    pass(0x0004 | 0x0008);  // supply bit set: OK; quiet code active
    EXPECT_EQ(codes.system_status[0].active, 0);
    EXPECT_EQ(codes.system_status[2].active, 0);
    EXPECT_EQ(codes.system_status[3].active, 1);
    EXPECT_TRUE(codes.status_log.empty());
    EXPECT_EQ(line(mainp::status_line2), "Controller status:OK");
    EXPECT_EQ(codes.system_status[1].logged, 0);
    // The device panel shows each word as decimal, four hex digits and sixteen bits: 12, 000C and
    // ...1100.
    EXPECT_EQ(ui.text_of(ctrl(devPanel, dev::status_text)),
              "Byte 0: Dec=12 Hex=000C Bits=0000000000001100\n");
}

TEST_F(StatusCodesTest, CodesAreLoggedWhenTheyComeAndGo) {
    // 0x0003 sets bits 0 and 1 and leaves bit 2 clear, so codes 0 and 1 and the inverted code 2
    // are active; Not used is not counted, which gives 2.
    pass(0x0001 | 0x0002);  // command fault, "Not used", supply low (bit clear)
    EXPECT_EQ(codes.active_count, 2);
    EXPECT_EQ(line(mainp::status_line2), "WARNING! 2 ERRORS REPORTED!");
    EXPECT_EQ(line(mainp::status_line3), "*-*-*-*CHECK SYSTEM STATUS*-*-*-*");
    // 0x0005 sets bit 2, which ends code 2: one error is left, and code 2 gets a DE-ACTIVATED
    // entry.
    pass(0x0001 | 0x0004);
    EXPECT_EQ(line(mainp::status_line2), "WARNING! 1 ERROR REPORTED!");
    // With only bit 2 set, no code is active: the status line returns to OK and the connection
    // line now carries port 3.
    pass(0x0004);
    EXPECT_EQ(line(mainp::status_line2), "Controller status:OK");
    EXPECT_EQ(line(mainp::status_line1), "Pump connected on COM 3");
    // Each change is logged as a dashed separator and then an entry, in the order the passes met
    // them: both activations of the first pass, then code 2 ending, then code 0.
    const std::vector<std::string> expected = {
        "----------", "Controller status code 0:Command fault\nACTIVATED at 12:00:00PM 12-12-2025",
        "----------", "Controller status code 2:Supply OK\nACTIVATED at 12:00:00PM 12-12-2025",
        "----------", "Controller status code 2:Supply OK\nDE-ACTIVATED at 12:00:00PM 12-12-2025",
        "----------", "Controller status code 0:Command fault\nDE-ACTIVATED at 12:00:00PM 12-12-2025",
    };
    EXPECT_EQ(codes.status_log, expected);
}

TEST_F(StatusCodesTest, TheConnectionLineIsRewrittenOnlyWhileItTellsOfAConnectedPump) {
    struct Case {
        const char* shown;
        const char* after;
    };
    // Only the first text is a connected-pump line; the settings-file line and the lost-connection
    // line must come out unchanged.
    const Case cases[] = {
        {"Pump connected on COM 1", "Pump connected on COM 3"},
        {"Settings File:/home/a/pump.pmp", "Settings File:/home/a/pump.pmp"},
        {"Connection LOST", "Connection LOST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        lines.set_line(1, c.shown);
        lines.set_line(3, "left as it was");
        // Bit 2 set means no code is active, so in each case the pass brings nothing new.
        pass(0x0004);
        EXPECT_EQ(line(mainp::status_line1), c.after);
    }
    // Only the rewrite empties the message line; a pass with nothing new leaves it.
    EXPECT_EQ(line(mainp::status_line3), "left as it was");
}

TEST_F(StatusCodesTest, SimulationIgnoresTheStatusWord) {
    // With simulation on, the ticks in simulated take the place of the bits, and the word passed
    // in is not read.
    codes.testing_status_codes = 1;
    codes.simulated[0] = 1;
    codes.simulated[2] = 1;
    pass(0x0000);
    EXPECT_EQ(codes.system_status[0].active, 1);
    EXPECT_EQ(codes.system_status[2].active, 0);  // inverted: ticking it clears it
    EXPECT_EQ(codes.system_status[3].active, 0);
}

TEST_F(StatusCodesTest, NothingIsReportedWhileNotConnected) {
    // Bit 0 set would activate code 0, but a first argument of 3 keeps the pass from logging it.
    codes.decode(std::vector<int>{0, 0, 0, 1}, 1);
    codes.atod_data_process_status_codes(3, 3);
    EXPECT_TRUE(codes.status_log.empty());
}

TEST_F(StatusCodesTest, ErasingNeedsAccessAndSavingWritesEveryLine) {
    // Code 0 active and code 2 inactive give a log of two lines: the separator and the activation.
    pass(0x0001 | 0x0004);
    // The argument 1 does not give the access that erasing needs, so a message is shown and the
    // log keeps both lines.
    codes.erase_status_log(1);
    EXPECT_TRUE(ui.logged("message: ZARN/OLVE GUI Status Log | Access does not allow eraseing log"));
    EXPECT_EQ(codes.status_log.size(), 2u);

    // The scripted save dialog answers with this path; each log line is written followed by a
    // newline.
    ui.file_answers = {dir / "status.txt"};
    codes.save_status_log();
    EXPECT_EQ(read_file(dir / "status.txt"),
              "----------\nController status code 0:Command fault\nACTIVATED at 12:00:00PM 12-12-2025\n");
    EXPECT_EQ(ui.panel_texts.back(), "Status Log saved to \n" + (dir / "status.txt").string());

    // The answer 1 confirms the erase that the argument 2 is allowed to ask for.
    ui.answers = {1};
    codes.erase_status_log(2);
    EXPECT_TRUE(codes.status_log.empty());
    codes.save_status_log();
    // An empty log is not saved; a message says so instead.
    EXPECT_TRUE(ui.logged("message: OLVE CAN GUI Status Log | No text to save"));
}

TEST_F(StatusCodesTest, LinesBeyondTheTableAreErrors) {
    std::string body = "1\r\n";
    // Seventy code lines for a 64-entry table: the six left over count as errors and status_count
    // stops at 64.
    for (int i = 0; i < 70; ++i) body += std::to_string(i) + ",Code " + std::to_string(i) + ",0,1\r\n";
    write_file(dir / "long.csv", body);
    EXPECT_EQ(codes.init_status_code_read_file(dir / "long.csv"), 6);
    EXPECT_EQ(codes.status_count, 64);
    // "0,Short" has two fields, not four, so it counts as one bad line and entry 0 keeps an empty
    // name, while the good line after it still loads.
    write_file(dir / "bad.csv", "1\r\n0,Short\r\n1,Fine,0,1\r\n");
    EXPECT_EQ(codes.init_status_code_read_file(dir / "bad.csv"), 1);
    EXPECT_TRUE(codes.system_status[0].name.empty());
    EXPECT_EQ(codes.system_status[1].name, "Fine");
}

TEST_F(StatusCodesTest, AFileThatCannotBeOpenedAsksWhetherToEndTheProgram) {
    const std::filesystem::path missing = dir / "missing.csv";
    // The answer 1 to the quit question clears program_running; the call still returns 1 and sets
    // read_problem.
    ui.answers = {1};
    EXPECT_EQ(codes.init_status_code_read_file(missing), 1);
    EXPECT_TRUE(
        ui.logged("yes_no: CANT OPEN FAULT FILE-TERMINATE? | File name:\n" + missing.string() + "\nQuit?"));
    EXPECT_EQ(flags.program_running, 0);
    EXPECT_EQ(codes.read_problem, "cannot open " + missing.string());
}

TEST_F(StatusCodesTest, AFileThatCannotBeReadWholeSaysWhyAndAsksNothingWhenTold) {
    EXPECT_EQ(codes.read_problem, "");
    // With this off, a missing file only sets read_problem and returns 1: no dialog, and the
    // program keeps running.
    codes.ask_to_quit_without_file = false;
    const std::filesystem::path missing = dir / "missing.csv";
    EXPECT_EQ(codes.init_status_code_read_file(missing), 1);
    EXPECT_EQ(codes.read_problem, "cannot open " + missing.string());
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(flags.program_running, 1);

    write_file(dir / "bad.csv", "1\r\n0,Short\r\n1,Fine,0,1\r\n");
    EXPECT_EQ(codes.init_status_code_read_file(dir / "bad.csv"), 1);
    EXPECT_EQ(codes.read_problem, "1 bad line in " + (dir / "bad.csv").string());
    // A file without any code line returns 0 bad lines yet still sets read_problem.
    write_file(dir / "empty.csv", "* no codes\r\n1\r\n");
    EXPECT_EQ(codes.init_status_code_read_file(dir / "empty.csv"), 0);
    EXPECT_EQ(codes.read_problem, "no status code in " + (dir / "empty.csv").string());
    // A folder opens on POSIX but cannot be read; Windows does not open it: no code is taken,
    // and that is an error too.
    std::filesystem::create_directory(dir / "folder.csv");
    EXPECT_EQ(codes.init_status_code_read_file(dir / "folder.csv"), 1);
#ifdef _WIN32
    EXPECT_EQ(codes.read_problem, "cannot open " + (dir / "folder.csv").string());
#else
    EXPECT_EQ(codes.read_problem, "error reading " + (dir / "folder.csv").string());
#endif
    // The failed read leaves no code from the earlier file.
    EXPECT_EQ(codes.status_count, 0);

    // A good load clears read_problem again.
    EXPECT_EQ(codes.init_status_code_read_file(dir / "canstatus.csv"), 0);
    EXPECT_EQ(codes.read_problem, "");
}

TEST_F(StatusCodesTest, DecodingKeepsTheRawStatusWords) {
    EXPECT_TRUE(codes.status_words.empty());
    // Two words per block make decode read bytes 2 to 5 as 0x1234 and 0xABCD, high byte first.
    codes.status_byte_numbytes = 2;
    codes.decode(std::vector<int>{0, 0, 0x12, 0x34, 0xAB, 0xCD}, 1);
    EXPECT_EQ(codes.status_words, (std::vector<int>{0x1234, 0xABCD}));
    // A block that ends early carries only the words it holds.
    codes.decode(std::vector<int>{0, 0, 0x00, 0x08}, 1);
    EXPECT_EQ(codes.status_words, (std::vector<int>{0x0008}));
}

TEST_F(StatusCodesTest, TheShippedFileHasSixteenCodesOneInvertedTwoUnused) {
    // These counts pin down the contents of the table that ships with the program.
    EXPECT_EQ(codes.init_status_code_read_file(data_dir() / "canstatus.csv"), 0);
    EXPECT_EQ(codes.status_count, 16);
    int inverted = 0, unused = 0;
    // The sums run over every entry of system_status, not only the loaded ones.
    for (const StatusCode& c : codes.system_status) {
        inverted += c.inverted;
        unused += c.name == "Not used";
    }
    EXPECT_EQ(inverted, 1);
    EXPECT_EQ(unused, 2);
}

}  // namespace
}  // namespace zarn::test
