/*
 * End-to-end tests of the high-speed data log and the function generator, run as zarnctl processes
 * against a zarnsim on a pseudo-terminal. The main case sets up four channels, starts a 1 Hz
 * square wave on displacement, records raw counts to a CSV file, then reads the same recording
 * again scaled and checks every scaled line against its raw line. Other cases check that a sample
 * count below the rate is refused before any file is written, and that switching the amplitude
 * type keeps the percents over the new span.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "runtime/text_format.h"
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// Splits at each '\n'; a last line without a newline is kept, and a final newline adds no empty
// line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// zarnctl against zarnsim on a pseudo-terminal, in real time and paced at 38400 baud.
class ZarnctlDspLog : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{zarnsim(), "--state", (dir / "nvram.txt").string()});
        ASSERT_EQ(sim->first_line().rfind("/dev/", 0), 0u) << sim->first_line();
    }
    RunResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {zarnctl(), "--port", sim->first_line()});
        return run_program(args, {});
    }

    TempDir dir;
    std::unique_ptr<BackgroundProgram> sim;
};

TEST_F(ZarnctlDspLog, ASquareWaveIsRecordedReadAndWrittenRawAndScaled) {
    // The count follows time times rate: 2 s at 1000 per second gives 2000 samples instead of the
    // 1500 asked, and 4000 bytes per channel is 2 bytes a sample.
    RunResult setup =
        ctl({"dsplog", "setup", "--signals", "1,20,6,9", "--count", "1500", "--rate", "1000", "--time", "2"});
    ASSERT_EQ(setup.status, 0) << setup.err;
    EXPECT_EQ(setup.out,
              "sample time=2\nsample rate=1000\nsample count=2000\nchannel 1=1 Displacement Cmd\n"
              "channel 2=20 Valve Current\nchannel 3=6 Pressure Fdbk\nchannel 4=9 CoilCtrl Ton\n"
              "bytes per channel=4000\n");
    // The displacement span runs from 100 to 4000 counts, so 50 % is 100 + 0.5 × 3900 = 2050 and
    // 10 % is 100 + 390 = 490.
    RunResult generator =
        ctl({"funcgen", "set", "--type", "1", "--freq", "1", "--amplitude", "10", "--offset", "50"});
    ASSERT_EQ(generator.status, 0) << generator.err;
    EXPECT_EQ(generator.out,
              "type=1 Square\nfrequency=1.00Hz (period 1000 ms)\namplitude=10.00 % (490 counts)\n"
              "offset=50.00 % (2050 counts)\namplitude type=displacement\n");
    // Variable 40 is set to 3 before the recording is started.
    ASSERT_EQ(ctl({"set", "40", "3"}).status, 0);

    const std::string raw_file = (dir / "raw.csv").string();
    RunResult start = ctl({"dsplog", "start", "--wait", "3", "--raw", "--out", raw_file});
    ASSERT_EQ(start.status, 0) << start.err;
    // The wait is counted down on the error output from 3 seconds to 0.
    EXPECT_NE(start.err.find("Wait time to read data: 3 sec"), std::string::npos) << start.err;
    EXPECT_NE(start.err.find("Wait time to read data: 0 sec"), std::string::npos) << start.err;
    EXPECT_EQ(start.out,
              "Wrote " + raw_file +
                  ": 2000 samples of Displacement Cmd, Valve Current, Pressure Fdbk, CoilCtrl Ton (raw "
                  "counts)\n");
    const std::vector<std::string> raw = lines_of(read_file(raw_file));
    // A title line, a line of channel names and 2000 samples.
    ASSERT_EQ(raw.size(), 2002U);
    EXPECT_EQ(raw[0].rfind("Hi Speed Data Log created ", 0), 0U) << raw[0];
    EXPECT_EQ(raw[1], "Displacement Cmd,Valve Current,Pressure Fdbk,CoilCtrl Ton");
    std::set<int> commands;
    // Only the first column is read; the square wave is 2050 ± 390, so its only values are 1660
    // and 2440.
    for (size_t i = 2; i < raw.size(); ++i) commands.insert(std::stoi(raw[i]));
    EXPECT_EQ(commands, (std::set<int>{1660, 2440}));

    // The same recording read again, scaled: each line the raw line's counts scaled.
    const std::string scaled_file = (dir / "scaled.csv").string();
    RunResult read = ctl({"dsplog", "read", "--out", scaled_file});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::vector<std::string> scaled = lines_of(read_file(scaled_file));
    // The scaled file has one more line, ",,,,", after the names, so raw line i matches scaled
    // line i + 1.
    ASSERT_EQ(scaled.size(), 2003U);
    EXPECT_EQ(scaled[2], ",,,,");
    for (size_t i = 2; i < raw.size(); ++i) {
        int w[4] = {};
        ASSERT_EQ(scan(raw[i], "%d,%d,%d,%d", w[0], w[1], w[2], w[3]), 4) << raw[i];
        // For example, raw 2440,x,410,y scales to (2440 - 100) / 39 = 60.00 and 280 / 2063 × 0 =
        // 0.00; the fourth column stays a count.
        ASSERT_EQ(scaled[i + 1], strformat("%.2f,%.2f,%.2f,%d", (w[0] - 100) / 39.0, w[1] / 100.0,
                                           280.0 / 2063 * (w[2] - 410), w[3]))
            << "sample " << i - 2;
    }
}

// 2000 samples at 4000 a second is less than one second of data, so the read is refused with
// status 1.
TEST_F(ZarnctlDspLog, ACountBelowTheRateIsRefused) {
    ASSERT_EQ(ctl({"dsplog", "setup", "--count", "2000", "--rate", "4000"}).status, 0);
    RunResult read = ctl({"dsplog", "read", "--out", (dir / "x.csv").string()});
    EXPECT_EQ(read.status, 1);
    EXPECT_NE(read.err.find("sample count must be greater than sample rate"), std::string::npos) << read.err;
    // Refused before any output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.csv"));
}

TEST_F(ZarnctlDspLog, TheAmplitudeTypeKeepsThePercentsOverTheNewSpan) {
    ASSERT_EQ(ctl({"funcgen", "set", "--amplitude", "10", "--offset", "50"}).status, 0);
    RunResult pressure = ctl({"funcgen", "set", "--amplitude-type", "pressure"});
    ASSERT_EQ(pressure.status, 0) << pressure.err;
    // A ZARN controller's pressure span is 410 to 2473: 410 + 10 % of 2063 = 616.3 and + 50 % = 1441.5,
    // cut to counts, which are (616 - 410) / 2063 = 9.985 % and 49.976 %.
    EXPECT_NE(pressure.out.find("amplitude=9.99 % (616 counts)\noffset=49.98 % (1441 counts)\n"
                                "amplitude type=pressure\n"),
              std::string::npos)
        << pressure.out;
    // Percents given with the type are over its span.
    RunResult back = ctl({"funcgen", "set", "--amplitude-type", "displacement", "--offset", "100"});
    // 100 % of the displacement span is its top, 4000 counts.
    EXPECT_NE(back.out.find("offset=100.00 % (4000 counts)\namplitude type=displacement\n"),
              std::string::npos)
        << back.out;
    // torque is not an amplitude type, so status 2.
    EXPECT_EQ(ctl({"funcgen", "set", "--amplitude-type", "torque"}).status, 2);
}

}  // namespace
}  // namespace zarn::test
