/*
 * Tests the function generator's wave shapes and the command counts it produces from variables 120
 * to 124 when variable 40 selects it. Through a live fixture it also tests the DSP log recording.
 * Variable 460 starts and stops a recording, and writing 469+channel returns that channel's block
 * of 2000 two-byte samples, which block() reassembles and checks.
 */
#include <gtest/gtest.h>

#include <set>

#include "sim/dsp_log_protocol.h"
#include "sim/function_generator.h"
#include "simulator_live_fixture.h"

namespace zarn::test {
namespace {

TEST(SimulatorFunctionGenerator, TheWavesRunFromMinusOneToOne) {
    struct Case {
        int type;
        double phase, value;
    };
    // A type, a phase in periods and the expected value. The phase wraps, so type 0 at 1.25 equals
    // type 0 at 0.25.
    const Case cases[] = {{0, 0.25, 1.0}, {0, 0.75, -1.0}, {0, 1.25, 1.0}, {1, 0.1, 1.0},
                          {1, 0.6, -1.0}, {2, 0.0, -1.0},  {2, 0.25, 0.0}, {2, 0.5, 1.0},
                          {2, 0.75, 0.0}, {3, 0.0, -1.0},  {3, 0.75, 0.5}, {4, 0.25, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(sim::generator_wave(c.type, c.phase), c.value, 1e-12) << c.type << " " << c.phase;
}

TEST(SimulatorFunctionGenerator, ItDrivesTheCommandOnlyAsTheCommandSource) {
    sim::VariableStore store;
    for (auto [number, value] : {std::pair{40, 0}, {120, 0}, {121, 1000}, {122, 490}, {123, 2050}, {124, 1}})
        store.set_value(number, value);
    // With 40 = 0 the generator drives nothing; with 40 = 3, below, it does.
    EXPECT_FALSE(sim::generator_command(store, 0.25));
    store.set_value(40, 3);
    // Sine at a quarter period: the offset plus the amplitude's 390 counts above the foot.
    EXPECT_EQ(sim::generator_command(store, 0.25)->counts, 2440);
    EXPECT_FALSE(sim::generator_command(store, 0.25)->pressure);
    // Three quarters of a period puts the sine at its low end: 2050 - 390 = 1660.
    EXPECT_EQ(sim::generator_command(store, 0.75)->counts, 1660);
    store.set_value(124, 2);
    store.set_value(122, 668);
    store.set_value(123, 1700);
    EXPECT_EQ(sim::generator_command(store, 1.25)->counts, 1958);
    EXPECT_TRUE(sim::generator_command(store, 1.25)->pressure);
    store.set_value(123, 2900);  // kept within the pressure span
    EXPECT_EQ(sim::generator_command(store, 1.25)->counts, 2990);
}

class SimulatorDspLog : public SimulatorLiveFixture {
protected:
    void SetUp() override {
        start(shipped());
        pin();
        set_values({{40, 3}, {120, 1}, {121, 1000}, {122, 490}, {123, 2050}, {124, 1}});
        set_values({{462, 1000}, {463, 2000}, {464, 1}, {465, 2}, {466, 6}, {467, 9}});
    }
    // Everything that comes, as long as it keeps coming.
    LiveBytes receive_all() {
        LiveBytes all;
        for (LiveBytes part = receive(); !part.empty(); part = receive())
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    std::vector<int> block(int channel) {
        write(469 + channel, 1);
        const LiveBytes bytes = receive_all();
        std::vector<int> samples;
        // Samples are high byte first; for example, 0x09 then 0x88 gives 2440. The j+1 bound drops
        // any odd trailing byte.
        for (size_t j = 0; j + 1 < bytes.size(); j += 2) samples.push_back(bytes[j] * 256 + bytes[j + 1]);
        // 4000 bytes make 2000 samples.
        EXPECT_EQ(bytes.size(), 4000U);
        return samples;
    }
};

TEST_F(SimulatorDspLog, ARecordingHoldsTheCountOfSamplesOfEachSelectedSignal) {
    write(460, 1);
    wait(2.5);
    const std::vector<int> command = block(1);
    // A 1 Hz square wave of 10 % around 50 %: 60 % and 40 % as variable 41 counts them.
    EXPECT_EQ(std::set<int>(command.begin(), command.end()), (std::set<int>{1660, 2440}));
    // The first 500 samples are the high half of the period and the rest are the low half.
    EXPECT_EQ(command[0], 2440);
    EXPECT_EQ(command[499], 2440);
    EXPECT_EQ(command[500], 1660);
    EXPECT_EQ(command[1999], 1660);
    const std::vector<int> actual = block(2);
    EXPECT_LT(actual[0], actual[499]) << "the stroke follows the command up";
    EXPECT_GT(actual[500], actual[999]) << "and down again";
    const std::vector<int> pressure = block(3);
    // 200·2063/280 is 1473 in integer arithmetic, so the target is 1883, with 40 counts of slack.
    EXPECT_NEAR(pressure[0], 410 + 200 * 2063 / 280, 40);
    for (int counts : block(4)) {
        EXPECT_GE(counts, 900);
        EXPECT_LE(counts, 37500);
    }
    EXPECT_EQ(simulator->value(470), 1);
}

// Stopped after 0.5 s: sample 499 still holds data, and from 501 on the block is zero.
TEST_F(SimulatorDspLog, AStoppedRecordingLeavesTheRestOfTheBlockZero) {
    write(460, 1);
    wait(0.5);
    write(460, 0);
    wait(2.0);
    const std::vector<int> command = block(1);
    EXPECT_NE(command[499], 0);
    EXPECT_EQ(command[501], 0);
    EXPECT_EQ(command[1999], 0);
}

TEST_F(SimulatorDspLog, BeforeAnyRecordingTheBlockIsZeros) {
    const std::vector<int> command = block(1);
    EXPECT_EQ(std::set<int>(command.begin(), command.end()), std::set<int>{0});
}

}  // namespace
}  // namespace zarn::test
