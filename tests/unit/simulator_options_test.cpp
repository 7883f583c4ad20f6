/*
 * Tests parse_zarnsim_options, which turns command-line arguments into a ZarnsimOptions holding a
 * simulator config, fault settings and status-fault names, and also tests zarnsim_usage. Each test
 * is a table of cases. Every case parses into a fresh options object, with the same folder
 * argument, and checks either the resulting fields or the exact error text. The cases show that
 * options with values take both the "--name value" and "--name=value" forms, that flags refuse any
 * value, and that the empty-argument case gives the defaults.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sim/zarnsim_options.h"

namespace zarn::test {
namespace {

using sim::ZarnsimOptions;

// --standard drops the line baud to 9600 unless --baud is given, whether before or after it.
// keep_model is set only when --model appears. The model otherwise defaults to 1.
TEST(SimulatorOptions, StandardModelAndBaudSetTheController) {
    struct Case {
        std::vector<std::string> args;
        bool standard;
        int line_baud;
        int model;
        bool keep_model;
    } cases[] = {
        {{}, false, 38400, 1, false},
        {{"--standard"}, true, 9600, 1, false},
        {{"--standard", "--baud", "38400"}, true, 38400, 1, false},
        {{"--baud=19200", "--standard"}, true, 19200, 1, false},
        {{"--model", "8"}, false, 38400, 8, true},
        {{"--model=2", "--standard"}, true, 9600, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ZarnsimOptions options;
        std::string error;
        // A failed parse leaves its reason in error, which the assertion prints.
        ASSERT_TRUE(sim::parse_zarnsim_options(c.args, "/opt/zarn", options, error)) << error;
        EXPECT_EQ(options.config.standard_controller, c.standard);
        EXPECT_EQ(options.config.line_baud(), c.line_baud);
        EXPECT_EQ(options.config.model, c.model);
        EXPECT_EQ(options.config.keep_model, c.keep_model);
        // The version stays empty whatever model is chosen.
        EXPECT_TRUE(options.config.version.empty()) << "the version no longer follows the model";
    }
}

// Every message starts "zarnsim: " and names the option. The reasons are: a missing value, a value
// that is not a number, a value out of range, a value given to a flag, or an unknown option. A
// prefix such as --stand does not match --standard.
TEST(SimulatorOptions, BadValuesAreRefusedWithTheOptionNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--model", "ZARN"}, "zarnsim: --model: not a number: ZARN"},
        {{"--model"}, "zarnsim: --model needs a value"},
        {{"--baud", "0"}, "zarnsim: --baud: value out of range"},
        {{"--standard=yes"}, "zarnsim: --standard takes no value"},
        {{"--no-pace=0"}, "zarnsim: --no-pace takes no value"},
        {{"--stand"}, "zarnsim: unknown option --stand"},
        {{"--load", "-5"}, "zarnsim: --load: value out of range"},
        {{"--load", "high"}, "zarnsim: --load: not a number: high"},
        {{"--fault"}, "zarnsim: --fault needs a value"},
        {{"--frame-log"}, "zarnsim: --frame-log needs a value"},
        {{"--frame-log="}, "zarnsim: --frame-log: value out of range"},
        {{"--fault="}, "zarnsim: --fault: value out of range"},
        {{"--boot-handshake=1"}, "zarnsim: --boot-handshake takes no value"},
        {{"--refuse-download=yes"}, "zarnsim: --refuse-download takes no value"},
        {{"--refuse-record", "-1"}, "zarnsim: --refuse-record: value out of range"},
        {{"--refuse-record", "first"}, "zarnsim: --refuse-record: not a number: first"},
        {{"--refuse-record"}, "zarnsim: --refuse-record needs a value"},
        {{"--reset-seconds", "-1"}, "zarnsim: --reset-seconds: value out of range"},
        {{"--erase-seconds", "soon"}, "zarnsim: --erase-seconds: not a number: soon"},
        {{"--delay", "-0.1"}, "zarnsim: --delay: value out of range"},
        {{"--delay", ".3s"}, "zarnsim: --delay: not a number: .3s"},
        {{"--short-every", "-1"}, "zarnsim: --short-every: value out of range"},
        {{"--short-every", "2.5"}, "zarnsim: --short-every: not a number: 2.5"},
        {{"--short-every"}, "zarnsim: --short-every needs a value"},
        {{"--short-bytes", "-1"}, "zarnsim: --short-bytes: value out of range"},
        {{"--short-bytes=two"}, "zarnsim: --short-bytes: not a number: two"},
        {{"--garble-every", "-3"}, "zarnsim: --garble-every: value out of range"},
        {{"--garble-every", "x"}, "zarnsim: --garble-every: not a number: x"},
        {{"--garble-mask", "0"}, "zarnsim: --garble-mask: value out of range"},
        {{"--garble-mask", "0x00"}, "zarnsim: --garble-mask: value out of range"},
        {{"--garble-mask", "256"}, "zarnsim: --garble-mask: value out of range"},
        {{"--garble-mask", "0x100"}, "zarnsim: --garble-mask: value out of range"},
        {{"--garble-mask", "-1"}, "zarnsim: --garble-mask: value out of range"},
        {{"--garble-mask", "0x"}, "zarnsim: --garble-mask: not a number: 0x"},
        {{"--garble-mask", "0xG1"}, "zarnsim: --garble-mask: not a number: 0xG1"},
        {{"--garble-mask", "ff"}, "zarnsim: --garble-mask: not a number: ff"},
        {{"--garble-mask"}, "zarnsim: --garble-mask needs a value"},
        {{"--silent-after", "-1"}, "zarnsim: --silent-after: value out of range"},
        {{"--silent-after", "soon"}, "zarnsim: --silent-after: not a number: soon"},
        {{"--silent-after"}, "zarnsim: --silent-after needs a value"},
        {{"--block-bytes-change", "+6"}, "zarnsim: --block-bytes-change: not a number: +6"},
        {{"--block-bytes-change", "six"}, "zarnsim: --block-bytes-change: not a number: six"},
        {{"--block-bytes-change"}, "zarnsim: --block-bytes-change needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ZarnsimOptions options;
        std::string error;
        // The exact text is compared, so any change to the wording breaks these cases.
        EXPECT_FALSE(sim::parse_zarnsim_options(c.args, "/opt/zarn", options, error));
        EXPECT_EQ(error, c.error);
    }
}

// The default load is 150 bar, and zero is accepted. --fault may repeat, and its names are kept in
// the order given, spaces included.
TEST(SimulatorOptions, LoadAndStatusFaultsSetThePump) {
    struct Case {
        std::vector<std::string> args;
        double load;
        std::vector<std::string> faults;
    } cases[] = {
        {{}, 150.0, {}},
        {{"--load", "220.5"}, 220.5, {}},
        {{"--fault", "Over pressure", "--fault=Speed sensor fault", "--load=0"},
         0.0,
         {"Over pressure", "Speed sensor fault"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ZarnsimOptions options;
        std::string error;
        ASSERT_TRUE(sim::parse_zarnsim_options(c.args, "/opt/zarn", options, error)) << error;
        EXPECT_EQ(options.config.load_bar, c.load);
        EXPECT_EQ(options.status_faults, c.faults);
    }
}

// By default the loader has no handshake and refuses nothing, with an erase time of 0 s and a
// reset time of 5 s.
TEST(SimulatorOptions, LoaderOptionsSetTheHandshakeTimesAndFaults) {
    struct Case {
        std::vector<std::string> args;
        bool handshake;
        sim::StartRefusal refusal;
        std::map<int, int> refused_records;
        double erase_seconds;
        double reset_seconds;
    } cases[] = {
        {{}, false, sim::StartRefusal::kNone, {}, 0.0, 5.0},
        {{"--boot-handshake", "--reset-seconds", "2.5"}, true, sim::StartRefusal::kNone, {}, 0.0, 2.5},
        {{"--refuse-download", "--erase-seconds=3"}, false, sim::StartRefusal::kCommandFail, {}, 3.0, 5.0},
        {{"--refuse-record", "3", "--refuse-record=0", "--refuse-record", "3", "--reset-seconds=0"},
         false,
         sim::StartRefusal::kNone,
         {{0, 1}, {3, 2}},
         0.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ZarnsimOptions options;
        std::string error;
        ASSERT_TRUE(sim::parse_zarnsim_options(c.args, "/opt/zarn", options, error)) << error;
        EXPECT_EQ(options.config.boot_handshake, c.handshake);
        EXPECT_EQ(options.faults.boot.refuse_start, c.refusal);
        EXPECT_EQ(options.faults.boot.refuse_record, c.refused_records);
        EXPECT_EQ(options.config.boot_erase_seconds, c.erase_seconds);
        EXPECT_EQ(options.config.boot_reset_seconds, c.reset_seconds);
    }
}

// The defaults are no delay, two bytes per short reply, a garble mask of 0x01, and every count at
// 0. --silent-after=0 gives the same result as leaving it out.
TEST(SimulatorOptions, LineFaultOptionsSetTheFaults) {
    struct Case {
        std::vector<std::string> args;
        double delay;
        int short_every;
        int short_bytes;
        int garble_every;
        int garble_mask;
        int silent_after;
    } cases[] = {
        {{}, 0.0, 0, 2, 0, 0x01, 0},
        {{"--delay", "0.3"}, 0.3, 0, 2, 0, 0x01, 0},
        {{"--delay=2.5"}, 2.5, 0, 2, 0, 0x01, 0},
        {{"--delay", "1"}, 1.0, 0, 2, 0, 0x01, 0},
        {{"--short-every", "3"}, 0.0, 3, 2, 0, 0x01, 0},
        {{"--short-every=1", "--short-bytes", "0"}, 0.0, 1, 0, 0, 0x01, 0},
        {{"--short-bytes=5"}, 0.0, 0, 5, 0, 0x01, 0},
        {{"--garble-every", "4"}, 0.0, 0, 2, 4, 0x01, 0},
        {{"--garble-every=2", "--garble-mask", "0x80"}, 0.0, 0, 2, 2, 0x80, 0},
        {{"--garble-mask=0XfF"}, 0.0, 0, 2, 0, 0xFF, 0},
        {{"--garble-mask", "64"}, 0.0, 0, 2, 0, 64, 0},
        {{"--garble-mask", "0x1"}, 0.0, 0, 2, 0, 0x01, 0},
        {{"--silent-after", "5"}, 0.0, 0, 2, 0, 0x01, 5},
        {{"--silent-after=0"}, 0.0, 0, 2, 0, 0x01, 0},
        {{"--silent-after", "2", "--delay", "0.05", "--short-every", "2", "--short-bytes", "1",
          "--garble-every", "3", "--garble-mask", "0x10"},
         0.05,
         2,
         1,
         3,
         0x10,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ZarnsimOptions options;
        std::string error;
        ASSERT_TRUE(sim::parse_zarnsim_options(c.args, "/opt/zarn", options, error)) << error;
        const sim::SimFaults& f = options.faults;
        EXPECT_EQ(f.delay, c.delay);
        EXPECT_EQ(f.short_every, c.short_every);
        EXPECT_EQ(f.short_bytes, c.short_bytes);
        EXPECT_EQ(f.garble_every, c.garble_every);
        EXPECT_EQ(f.garble_mask, c.garble_mask);
        EXPECT_EQ(f.silent_after, c.silent_after);
        // The options set no fault of the other kinds.
        EXPECT_EQ(f.short_next, 0);
        EXPECT_EQ(f.garble_next, 0);
        EXPECT_FALSE(f.garble_all);
        EXPECT_FALSE(f.silent);
        EXPECT_EQ(f.hang_up_after, 0);
        // --block-bytes-change has its own test below; none of these cases set it.
        EXPECT_EQ(f.block_size_change, 0);
    }
}

// Any integer is accepted, negative ones included, and it does not disturb other line faults given
// with it.
TEST(SimulatorOptions, BlockBytesChangeMakesTheLiveBlocksLongerOrShorter) {
    struct Case {
        std::vector<std::string> args;
        int change;
    } cases[] = {
        {{}, 0},
        {{"--block-bytes-change", "6"}, 6},
        {{"--block-bytes-change=-2"}, -2},
        {{"--block-bytes-change", "-34", "--short-every", "3"}, -34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ZarnsimOptions options;
        std::string error;
        ASSERT_TRUE(sim::parse_zarnsim_options(c.args, "/opt/zarn", options, error)) << error;
        EXPECT_EQ(options.faults.block_size_change, c.change);
    }
}

// Each option is looked for together with its argument letter, so renaming the placeholder in the
// usage text fails this test.
TEST(SimulatorOptions, TheUsageNamesEveryLineFault) {
    const std::string usage = sim::zarnsim_usage();
    for (const char* option : {"--delay S", "--drop-every N", "--drop-probability P", "--garble-every N",
                               "--garble-mask M", "--short-every N", "--short-bytes K", "--silent-after N",
                               "--hang-up-after N", "--block-bytes-change N"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace zarn::test
