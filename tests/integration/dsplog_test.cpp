/*
 * Tests the high-speed data log and its function generator against the simulator. SetUp connects
 * once. The tests then seed controller variables, let generator().update_dsplog_controls(1) read
 * and correct them, and drive the generator's edits, the log's start and block read, and the CSV
 * writer. Each channel comes back as a byte block of big-endian 16-bit samples. word() decodes
 * these so the test can rebuild both CSV files and compare them character for character.
 */
#include <gtest/gtest.h>

#include "runtime/text_format.h"
#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

class DspLogSession : public SimFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
    }
    void set_controller(std::initializer_list<std::pair<int, int>> values) {
        for (const auto& [number, value] : values) controller().set_value(number, value);
    }
    // Reads the local table's value, so a test can check that a correction reached the table as
    // well as the controller.
    int table(int number) { return system.variables.find(number)->value; }
    // A 1 Hz square wave of 10 % around 50 % on the displacement command, recorded at 1000 samples
    // a second for 2 s: displacement command, valve current, pressure feedback, coil on-time.
    void record_square_wave() {
        // The generator's settings go in 120 to 124 and the log's in 461 to 467. The update call
        // then reads both sets before any log starts.
        set_controller({{40, 3}, {120, 1}, {121, 1000}, {122, 490}, {123, 2050}, {124, 1}});
        set_controller({{461, 3}, {462, 1000}, {463, 2000}, {464, 1}, {465, 20}, {466, 6}, {467, 9}});
        generator().update_dsplog_controls(1);
    }
    static int word(const std::vector<std::uint8_t>& block, int j) {
        // High byte first: bytes 0x08 and 0x02 give 8 × 256 + 2 = 2050.
        return block[2 * j] * 256 + block[2 * j + 1];
    }
    DspLog& log() { return system.dsp.log; }
    FunctionGenerator& generator() { return system.dsp.generator; }
};

TEST_F(DspLogSession, TheRefreshKeepsCountAndSignalsInRangeOnTheController) {
    set_controller({{460, 1}, {463, 1500}, {464, 0}, {465, 21}, {466, 0}, {467, 21}});
    generator().update_dsplog_controls(1);
    // Each out-of-range seed comes back corrected on both sides: 460 from 1 to 0, 463 from 1500 to
    // 2000, 464 from 0 to 1, 465 from 21 to 2, 466 from 0 to 6 and 467 from 21 to 9.
    for (auto [number, value] : {std::pair{460, 0}, {463, 2000}, {464, 1}, {465, 2}, {466, 6}, {467, 9}}) {
        EXPECT_EQ(controller().value(number), value) << number;
        EXPECT_EQ(table(number), value) << number;
    }
    // Asking for 6000 samples stores 5000, and the byte count to read becomes 10000, two bytes per
    // sample.
    generator().set_sample_count(6000);
    EXPECT_EQ(controller().value(463), 5000);
    EXPECT_EQ(log().get_bytes_to_read(), 10000);
    ASSERT_TRUE(generator().set_channel_signal(4, 19));
    EXPECT_EQ(controller().value(467), 19);
    // Refused signals leave the controller's channel values unchanged. The last refusal posts a
    // message listing channel 2's allowed signals.
    EXPECT_FALSE(generator().set_channel_signal(4, 1));
    EXPECT_FALSE(generator().set_channel_signal(2, 9));
    EXPECT_EQ(controller().value(467), 19);
    EXPECT_EQ(controller().value(465), 2);
    EXPECT_EQ(ui.log.back(),
              "message: ZARN/OLVE GUI | Log channel 2 records signals 1 to 20 but 4, 8, 9, 15 and 19, not 9");
}

TEST_F(DspLogSession, AnOverCenterPumpsDisplacementScaleRunsFromMinus100) {
    EXPECT_EQ(log().left_scale(1).labels[0], "0.0");
    // Read from the controller at connecting, and changed on a page.
    controller().set_value(27, 1);
    system.connection.connect_read_variables();
    EXPECT_EQ(system.live.displacement_adj_style, 1);
    EXPECT_EQ(log().left_scale(1).labels[0], "-100");
    system.adjust.adjust_variable(27, 0, ControlRef{});
    EXPECT_EQ(system.live.displacement_adj_style, 0);
    EXPECT_EQ(log().left_scale(2).labels[0], "0.0");
}

TEST_F(DspLogSession, TheGeneratorsEditsReachTheControllerInCounts) {
    controller().set_value(33, 2);  // an OLVE controller: pressure counts run to 2990
    system.connection.check_ZARN_pump(true);
    ASSERT_EQ(system.connection.ZARN_pump, 0);
    set_controller({{121, 1000}, {122, 490}, {123, 2050}, {124, 1}});
    generator().update_dsplog_controls(1);
    // Counts map to percent as (counts - 100) / 39, so 490 gives 10.0 and 2050 gives 50.0. A
    // period of 1000 in 121 shows as 1.00Hz.
    EXPECT_DOUBLE_EQ(generator().get_dbl_122(), 10.0);
    EXPECT_DOUBLE_EQ(generator().get_dbl_123(), 50.0);
    EXPECT_EQ(generator().frequency_text(), "1.00Hz");

    // The type change keeps the percents and rewrites both counts over the pressure span.
    generator().set_amplitude_type(1);
    // On this controller pressure counts run from 410 to 2990. So 50 % is 410 + 0.5 × 2580 = 1700,
    // and 10 % is 410 + 258 = 668.
    EXPECT_EQ(controller().value(122), 668);
    EXPECT_EQ(controller().value(123), 1700);
    EXPECT_EQ(controller().value(124), 2);
    EXPECT_DOUBLE_EQ(generator().get_dbl_123(), 50.0);
    ASSERT_TRUE(generator().set_offset_percent(100));
    EXPECT_EQ(controller().value(123), 2990);

    // Variable 121 holds the period in milliseconds: 3 Hz gives 333 and 0.3 Hz gives 3334.
    ASSERT_TRUE(generator().set_frequency(0.3));
    EXPECT_EQ(controller().value(121), 3334);
    ASSERT_TRUE(generator().set_frequency(3));
    EXPECT_EQ(controller().value(121), 333);

    // Bad entries are refused and write nothing.
    EXPECT_FALSE(generator().set_frequency(0));
    EXPECT_FALSE(generator().set_frequency(0.05));  // 20000 ms, beyond the period's 10000
    EXPECT_FALSE(generator().set_amplitude_percent(101));
    EXPECT_EQ(controller().value(121), 333);
    EXPECT_EQ(controller().value(122), 668);
}

TEST_F(DspLogSession, OnAZarnControllerAFullPressureOffsetIs2473Counts) {
    controller().set_value(33, 1);
    system.connection.check_ZARN_pump(true);
    ASSERT_EQ(system.connection.ZARN_pump, 1);
    set_controller({{124, 2}});
    generator().update_dsplog_controls(1);
    ASSERT_TRUE(generator().set_offset_percent(100));
    EXPECT_EQ(controller().value(123), 2473);
    ASSERT_TRUE(generator().set_amplitude_percent(10));
    EXPECT_EQ(controller().value(122), 410 + 206);  // 10 % of 2063, truncated
}

TEST_F(DspLogSession, TheReadAndBothFilesHoldTheControllersBlocksByteForByte) {
    record_square_wave();
    // Returns kReadWhole with four 4000-byte blocks of 2000 samples each, and the run switch 460
    // back at 0.
    ASSERT_EQ(log().start_log(3, false), DspLog::kReadWhole);
    std::array<std::vector<std::uint8_t>, 4> blocks;
    for (int k = 0; k < 4; ++k) {
        blocks[k] = controller().dsp_log_block(k);
        ASSERT_EQ(blocks[k].size(), 4000U);
        EXPECT_EQ(log().data[k].bytes, blocks[k]) << "channel " << k + 1;
    }
    EXPECT_EQ(controller().value(460), 0);
    EXPECT_EQ(log().dsplog_read, 1);

    const std::filesystem::path raw_file = dir / "raw.csv";
    const std::filesystem::path scaled_file = dir / "scaled.csv";
    ASSERT_TRUE(log().write_csv(raw_file, true));
    ASSERT_TRUE(log().write_csv(scaled_file, false));
    const std::string head = "Hi Speed Data Log created " + clock.get_time_now() +
                             "\nDisplacement Cmd,Valve Current,Pressure Fdbk,CoilCtrl Ton\n";
    std::string raw = head;
    // The scaled file has one extra line of empty fields after the header, which the raw file
    // lacks.
    std::string scaled = head + ",,,,\n";
    for (int j = 0; j < 2000; ++j) {
        const int w[4] = {word(blocks[0], j), word(blocks[1], j), word(blocks[2], j), word(blocks[3], j)};
        raw += strformat("%d,%d,%d,%d\n", w[0], w[1], w[2], w[3]);
        // (counts - 100) / 39 %, hundredths of an ampere, 280 bar over 410 to 2473 counts.
        scaled += strformat("%.2f,%.2f,%.2f,%d\n", (w[0] - 100) / 39.0, w[1] / 100.0,
                            280.0 / 2063 * (w[2] - 410), w[3]);
    }
    EXPECT_EQ(read_file(raw_file), raw);
    EXPECT_EQ(read_file(scaled_file), scaled);
    // The square wave itself: 60 % and 40 % of stroke.
    EXPECT_NE(scaled.find("\n60.00,"), std::string::npos);
    EXPECT_NE(scaled.find("\n40.00,"), std::string::npos);
}

TEST_F(DspLogSession, ABlockCutShortKeepsWhatCameAndSaysSo) {
    record_square_wave();
    controller().faults.short_next = 1;
    // The next block is cut to 1000 bytes, so channel 1 keeps 500 samples: sample 499 is filled
    // and sample 500 is 0. The read reports kReadShort and puts the byte counts in info_text,
    // while channel 2 still gets its 4000 bytes.
    controller().faults.short_bytes = 1000;
    ASSERT_EQ(log().start_log(3, false), DspLog::kReadShort);
    EXPECT_EQ(log().data[0].bytes.size(), 1000U);
    EXPECT_NE(log().data[0].samples[499], 0);
    EXPECT_EQ(log().data[0].samples[500], 0);
    EXPECT_EQ(log().data[1].bytes.size(), 4000U);
    EXPECT_NE(log().info_text.find("Plot 1 maxbytes=4000 bytes_read=1000 bytes_to_read=4000"),
              std::string::npos)
        << log().info_text;
}

TEST_F(DspLogSession, ACountBelowTheRateIsRefusedBeforeAnyBlockIsAskedFor) {
    // A count of 2000 below a rate of 3000 is refused with the message. Variable 470 stays 0,
    // showing no block was requested.
    set_controller({{462, 3000}, {463, 2000}});
    generator().update_dsplog_controls(1);
    EXPECT_EQ(log().read_log(), DspLog::kReadRefused);
    EXPECT_EQ(ui.log.back(),
              "message: ERROR | sample count=2000\nsample rate=3000\nsample count must be greater than "
              "sample rate ");
    EXPECT_EQ(controller().value(470), 0);
}

TEST_F(DspLogSession, AFileThatCannotBeCreatedIsSaidWithItsPath) {
    record_square_wave();
    ASSERT_EQ(log().start_log(0, false), DspLog::kReadWhole);
    // The missing folder makes creation fail. write_csv returns false, the message begins with the
    // path, and no file appears.
    const std::filesystem::path path = dir / "missing folder" / "plotlog_0.csv";
    EXPECT_FALSE(log().write_csv(path, false));
    EXPECT_EQ(
        ui.log.back().rfind("message: SYSTEM ERROR | SYSTEM ERROR-CANNOT OPEN FILE\n" + path.string(), 0), 0U)
        << ui.log.back();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DspLogSession, LiveDataWaitsWhileThePanelIsOpenAndTheSwitchCanBeRefused) {
    system.connection.get_data_on = 1;
    // Opening the panel stops live data and the log's run switch. A declined confirmation returns
    // kNotStarted without starting the log, and closing the panel turns live data back on.
    log().open_panel();
    EXPECT_EQ(system.connection.get_data_on, 0);
    EXPECT_EQ(controller().value(460), 0);
    ui.answers.push_back(0);
    EXPECT_EQ(log().start_log(5, true), DspLog::kNotStarted);
    EXPECT_EQ(ui.log.back(), "confirm: START DSP LOG | Wait time to read data: 5 sec\nStart DSP Data Log?");
    EXPECT_EQ(controller().value(460), 0);
    EXPECT_TRUE(log().close_panel());
    EXPECT_EQ(system.connection.get_data_on, 1);
}

TEST_F(DspLogSession, ConnectingShowsTheLogsSettingsWithoutWritingThem) {
    int shown = 0;
    generator().settings_shown.subscribe([&] { ++shown; });
    // The connect reads the log's settings and shows them once. The run switch and a sample count
    // of 2000 appear locally, while the controller keeps 1500 and receives no write frame.
    set_controller({{460, 1}, {463, 1500}});
    const int writes_before = controller().counters().write_frames;
    system.connection.connect_read_variables();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(log().run_switch, 1);
    EXPECT_EQ(log().sample_count(), 2000);
    EXPECT_EQ(controller().counters().write_frames, writes_before);
    EXPECT_EQ(controller().value(463), 1500);
}

}  // namespace
}  // namespace zarn::test
