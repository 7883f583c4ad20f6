/*
 * Checks the high-speed log's signal table and the free functions built on it. These cover which
 * signals each recording channel may pick, how two received bytes become a sample, and how a
 * sample becomes an engineering value and a plot percent. They also cover the five left-scale
 * labels, the function generator's percent, count and period conversions, and the CSV text written
 * for a log. Most expectations are worked numbers, so a change to a table entry or a rounding step
 * fails a case that names its signal or input.
 */
#include <gtest/gtest.h>

#include "dsplog/dsp_log_file.h"
#include "dsplog/dsp_scaling.h"
#include "dsplog/dsp_signals.h"
#include "dsplog/funcgen_conversions.h"

namespace zarn {
namespace {

TEST(DspSignals, TheRecordsCarryTheTablesNamesSpansAndColours) {
    // Record indices are signal numbers minus one. Record 9 is signal 10, the temperature whose
    // -40..125 span over counts 137..2389 the scaling test uses, and record 19 is signal 20, the
    // valve current whose count_max of 275 gives its 0..2.75 plot span.
    const DspSignalRecords records = dsp_signal_records();
    EXPECT_EQ(records[0].name, "Displacement Cmd");
    EXPECT_EQ(records[9].name, "Case Temperature");
    EXPECT_EQ(records[9].range_min[0], -40);
    EXPECT_EQ(records[9].eng_max, 125);
    EXPECT_EQ(records[9].count_min, 137);
    EXPECT_EQ(records[9].count_max, 2389);
    EXPECT_EQ(records[9].percent_offset, 40);
    EXPECT_EQ(records[2].range_max[1], 4060);
    EXPECT_EQ(records[10].range_max[1], 257);
    EXPECT_EQ(records[14].eng_max, 6138);
    EXPECT_EQ(records[16].eng_min, -100);
    EXPECT_EQ(records[19].name, "Valve Current");
    EXPECT_EQ(records[19].count_max, 275);
    EXPECT_EQ(records[0].trace_color, 0x0099FF);
    EXPECT_EQ(records[8].trace_color, 0xCCCCFF);
    EXPECT_EQ(records[19].trace_color, 0xFF9900);
    // This holds for every record in the table: none carries an engineering offset or a first unit
    // name.
    for (const PumpChannel& ch : records) {
        EXPECT_EQ(ch.eng_offset, 0) << ch.name;
        EXPECT_TRUE(ch.unit_name[0].empty()) << ch.name;
    }
}

TEST(DspSignals, ChannelsOneToThreeAndFourOfferSeparateSignals) {
    // Channels 1 to 3 share one list and channel 4 takes the rest of 1..20, with no signal in
    // both. A signal from one side is therefore refused on the other, as (2, 9) and (4, 1) show;
    // signals 0 and 21 and channel 5 are refused too.
    const std::vector<int> first{1, 2, 3, 5, 6, 7, 10, 11, 12, 13, 14, 16, 17, 18, 20};
    EXPECT_EQ(selectable_signals(1), first);
    EXPECT_EQ(selectable_signals(3), first);
    EXPECT_EQ(selectable_signals(4), (std::vector<int>{4, 8, 9, 15, 19}));
    EXPECT_FALSE(channel_may_record(2, 9));
    EXPECT_FALSE(channel_may_record(4, 1));
    EXPECT_FALSE(channel_may_record(1, 0));
    EXPECT_FALSE(channel_may_record(1, 21));
    EXPECT_FALSE(channel_may_record(5, 1));
}

TEST(DspSignals, CountsAndSignalsAreKeptToTheirRanges) {
    struct Case {
        int given, kept;
    };
    // Sample counts are held to 2000..5000: 1500 becomes 2000, 6000 becomes 5000, and values in
    // between are kept.
    for (Case c : {Case{1500, 2000}, Case{1999, 2000}, Case{2000, 2000}, Case{3500, 3500}, Case{5000, 5000},
                   Case{5001, 5000}, Case{6000, 5000}})
        EXPECT_EQ(clamp_sample_count(c.given), c.kept) << c.given;

    struct SignalCase {
        int channel, given, kept;
    };
    // A signal the channel may not record is replaced by that channel's default rather than
    // clamped. Channels 1 and 2 fall back to their own number, channel 3 to signal 6 and channel 4
    // to signal 9, whether the given signal is 0, 21 or -1.
    for (SignalCase c :
         {SignalCase{1, 0, 1}, SignalCase{2, 21, 2}, SignalCase{3, 0, 6}, SignalCase{4, 21, 9},
          SignalCase{4, -1, 9}, SignalCase{2, 5, 5}, SignalCase{1, 20, 20}, SignalCase{3, 1, 1}})
        EXPECT_EQ(clamp_channel_signal(c.channel, c.given), c.kept) << c.channel << " " << c.given;
}

TEST(DspSamples, TheSignedSwitchLeavesTheUnsignedSignalsAlone) {
    struct Case {
        int high, low;
        bool signed_data;
        int signal;
        int sample;
    };
    // A sample is the high byte times 256 plus the low byte. With the switch on, signed signals
    // map 32768 and above to the value minus 65535, so 0xFFFF gives 0 and 0x8000 gives -32767,
    // while 0x7FFF and 3338 pass unchanged. Signals 4, 8, 9 and 20 stay unsigned even with the
    // switch on.
    const Case cases[] = {
        {0xFF, 0xFF, true, 3, 0},      {0xFF, 0xFF, true, 4, 65535}, {0xFF, 0xFF, false, 3, 65535},
        {0x80, 0x00, true, 7, -32767}, {0x7F, 0xFF, true, 7, 32767}, {0x80, 0x00, true, 20, 32768},
        {0x80, 0x00, true, 8, 32768},  {0x90, 0x00, true, 9, 36864}, {0x01, 0x02, false, 1, 258},
        {0x0D, 0x0A, true, 2, 3338},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode_dsp_sample(static_cast<std::uint8_t>(c.high), static_cast<std::uint8_t>(c.low),
                                    c.signed_data, c.signal),
                  c.sample)
            << c.high << "," << c.low << " signal " << c.signal;
}

TEST(DspSamples, EachSignalIsScaledByItsRule) {
    struct Case {
        int signal, raw, pump_size, style;
        double value;
        int percent;
    };
    // The returned percent is truncated, not rounded: 1.37 of 2.75 is 49.8 and gives 49, and
    // 136.125 of 495 is 27.5 and gives 27. Signal 5 uses the 590 counts above 410 of a 2063-count
    // span, so its 80.08 of 280 is 28.6 and gives 28.
    const Case cases[] = {
        {20, 137, 0, 0, 1.37, 49},  // hundredths, plotted over 0 to 2.75
        {3, 65535, 0, 0, 0.0, 50},  // signed: 65535 - 65535
        {1, 2050, 0, 0, 50.0, 50},  // (2050 - 100) / 39
        {2, 4000, 0, 0, 100.0, 100},
        {1, 2050, 0, 1, 0.0, 50},  // (2050 - 2050) / 19.5, plotted (100 + 0) / 2
        {1, 100, 0, 1, -100.0, 0},
        {16, 1100, 100, 0, 136.125, 27},  // 495 Nm full scale: 495 x 1100 / 4000
        {16, 1100, 75, 0, 102.025, 27},   // 371 Nm
        {17, 1100, 130, 0, 218.075, 31},  // 693 Nm over eng_min -100: 793 x 1100 / 4000; 100 / 693 x it
        {10, 1263, 0, 0, 82.5, 74},       // 165 / 2252 x 1126; 100 / 165 x (40 + 82.5)
        {5, 1000, 0, 0, 280.0 * 590 / 2063, 28},
        {9, 900, 0, 0, 0.04, 0},  // the fixed points
        {9, 37500, 0, 0, 2.58, 100},
        {9, 18750, 0, 0, 0.04 + 2.54 * 17850 / 36600, 48},
    };
    const DspSignalRecords records = dsp_signal_records();
    for (const Case& c : cases) {
        // Every expected value differs from -1, so a call that never writes the output fails its
        // case.
        double value = -1;
        const int percent = calc_dsplog_plot_data(records, c.raw, c.signal, {c.pump_size, c.style}, value);
        EXPECT_NEAR(value, c.value, 1e-9) << "signal " << c.signal << " raw " << c.raw;
        EXPECT_EQ(percent, c.percent) << "signal " << c.signal << " raw " << c.raw;
    }
}

TEST(DspSamples, TheLeftScaleFollowsTheSignalAndTheChannelThatRecordsIt) {
    const DspSignalRecords records = dsp_signal_records();
    // The labels split the plotted span into four equal steps. The valve current's 0..2.75 gives
    // steps of 0.6875, printed with two decimals as 0.69, 1.38 and 2.06; the title comes from the
    // record's name and the colour is the one passed in.
    const ScaleLabels valve = dsplog_left_scale(records, 20, 0, 0xFF9900);
    EXPECT_EQ(valve.labels, (std::array<std::string, 5>{"0.00", "0.69", "1.38", "2.06", "2.75"}));
    EXPECT_EQ(valve.title, "<Valve Current-");
    EXPECT_EQ(valve.color, 0xFF9900);
    // Signal 9's fixed points 0.04 and 2.58 are the ends, so the middle label is their mean, 1.31.
    const ScaleLabels fixed = dsplog_left_scale(records, 9, 0, 0xFFFFFF);
    EXPECT_EQ(fixed.labels[0], "0.04");
    EXPECT_EQ(fixed.labels[2], "1.31");
    EXPECT_EQ(fixed.labels[4], "2.58");
    EXPECT_EQ(dsplog_left_scale(records, 5, 0, 0).labels,
              (std::array<std::string, 5>{"0", "70", "140", "210", "280"}));
    // The third argument is the displacement style. Style 1 labels -100..100 in whole numbers and
    // style 0 labels 0..100 with one decimal, matching the style cases of the scaling test.
    EXPECT_EQ(dsplog_left_scale(records, 1, 1, 0).labels,
              (std::array<std::string, 5>{"-100", "-50", "0", "50", "100"}));
    EXPECT_EQ(dsplog_left_scale(records, 1, 0, 0).labels,
              (std::array<std::string, 5>{"0.0", "25.0", "50.0", "75.0", "100.0"}));
}

TEST(FunctionGenerator, PercentsBecomeCountsOverTheSpanOfTheAmplitudeType) {
    struct Case {
        int type;
        bool zarn;
        double percent;
        int counts;
    };
    // Counts are the lower end plus the percent of the span's width, truncated. Type 0 without the
    // flag spans 100..4000, so 10 % is 100 + 390 = 490; type 1 spans 410..2990 (10 % is 668), or
    // 410..2473 with the zarn flag.
    const Case cases[] = {
        {0, false, 10, 490},  {0, false, 50, 2050}, {1, false, 10, 668},
        {1, false, 50, 1700}, {1, true, 100, 2473}, {1, false, 100, 2990},
        {0, true, 100, 4000}, {0, false, 0, 100},   {0, false, 33.3, 1398},  // 100 + 1298.7, truncated
    };
    for (const Case& c : cases) {
        const FuncgenSpan span = funcgen_span(c.type, c.zarn);
        EXPECT_EQ(funcgen_counts(c.percent, span), c.counts) << c.type << " " << c.percent;
    }
    // funcgen_percent inverts the span: 1000 counts of type 0 are 900 of 3900, about 23.08 %.
    EXPECT_DOUBLE_EQ(funcgen_percent(490, funcgen_span(0, false)), 10.0);
    EXPECT_DOUBLE_EQ(funcgen_percent(2473, funcgen_span(1, true)), 100.0);
    EXPECT_DOUBLE_EQ(funcgen_percent(1700, funcgen_span(1, false)), 50.0);
    EXPECT_DOUBLE_EQ(funcgen_percent(1000, funcgen_span(0, false)), 900 * 100.0 / 3900);
    // amplitude_type_index maps 2 to 1 and both 0 and 1 to 0.
    EXPECT_EQ(amplitude_type_index(2), 1);
    EXPECT_EQ(amplitude_type_index(1), 0);
    EXPECT_EQ(amplitude_type_index(0), 0);
}

TEST(FunctionGenerator, FrequenciesBecomePeriodsRoundedTowardTheSecond) {
    struct Case {
        double hertz;
        int period;
    };
    // The roundings are mixed: 0.3 Hz gives 3334 ms and 0.7 Hz gives 1429, while 3 Hz gives 333
    // and 7 Hz gives 142. The expected periods therefore cannot all be derived as 1000 / hertz
    // rounded one way.
    for (Case c : {Case{4, 250}, Case{0.3, 3334}, Case{3, 333}, Case{1, 1000}, Case{0.5, 2000},
                   Case{0.1, 10000}, Case{7, 142}, Case{0.7, 1429}})
        EXPECT_EQ(period_ms_for_frequency(c.hertz), c.period) << c.hertz;
    EXPECT_DOUBLE_EQ(frequency_for_period(250), 4.0);
    EXPECT_DOUBLE_EQ(frequency_for_period(3334), 1000.0 / 3334);
    // A zero period yields 0 Hz rather than a division by zero.
    EXPECT_DOUBLE_EQ(frequency_for_period(0), 0.0);
}

TEST(DspLogFile, ScaledAndRawFilesHoldTheirLinesExactly) {
    // There are four columns of two samples each, raw and scaled side by side; content holds only
    // pointers, so these vectors must outlive the call.
    const std::vector<int> s1{100, 4000}, s2{2050, 0}, s3{65535, 7}, s4{36864, 1};
    const std::vector<double> v1{0.0, 100.0}, v2{50.0, -2.5649}, v3{0.0, 1.005}, v4{0.0, 0.0};
    DspCsvContent content;
    content.created = "1:30:15PM";
    content.names = {"Displacement Cmd", "Actual Displacement", "Pressure Fdbk", "CoilCtrl Ton"};
    content.samples = 2;
    content.raw_samples = {&s1, &s2, &s3, &s4};
    content.scaled = {&v1, &v2, &v3, &v4};
    // In the scaled file a line of commas follows the names and values carry two decimals (-2.5649
    // prints as -2.56). The fourth column, CoilCtrl Ton, still prints its raw counts 36864 and 1.
    EXPECT_EQ(dsplog_csv_text(content),
              "Hi Speed Data Log created 1:30:15PM\n"
              "Displacement Cmd,Actual Displacement,Pressure Fdbk,CoilCtrl Ton\n"
              ",,,,\n"
              "0.00,50.00,0.00,36864\n"
              "100.00,-2.56,1.00,1\n");
    // Setting raw switches every column to raw counts and drops the line of commas.
    content.raw = true;
    EXPECT_EQ(dsplog_csv_text(content),
              "Hi Speed Data Log created 1:30:15PM\n"
              "Displacement Cmd,Actual Displacement,Pressure Fdbk,CoilCtrl Ton\n"
              "100,2050,65535,36864\n"
              "4000,0,7,1\n");
}

}  // namespace
}  // namespace zarn
