#include <gtest/gtest.h>

#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

// The tune against the simulated pump, whose displacement settles off its command by 0.01 %
// per count of bias away from its null: live passes every 0.1 s and the tick every second, as
// the program runs them.
class VbiasConvergence : public SimFixture {
protected:
    void start(double null, double drift) {
        controllers.clear();
        sim::SimConfig config;
        config.vbias_null = null;
        config.vbias_drift_per_s = drift;
        add_controller("sim", 1, config);
        for (auto [number, value] :
             std::initializer_list<std::pair<int, int>>{{20, 1}, {28, 1}, {43, 22600}, {143, 1}, {184, 1}})
            controller().set_value(number, value);
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        ASSERT_TRUE(system.vbias.open());
        system.vbias.start();
    }
    // Until the tune closed, or for `limit` seconds.
    void run(int limit) {
        int second = 0;
        while (system.vbias.is_open() && second < limit) {
            const double next = std::floor(clock.timer()) + 1.0;
            while (clock.timer() < next && system.vbias.is_open()) {
                ASSERT_EQ(system.live.live_pass(), 1);
                clock.delay(0.1);
            }
            system.vbias.tick();
            ++second;
        }
    }
};

TEST_F(VbiasConvergence, TheBiasIsSteppedUntilThePumpHoldsHalfDisplacementAndThenSaved) {
    // 400 counts below the null: 46 %; three steps bring it to 49 %, within 1 %.
    start(23000.0, 0.0);
    const double began = clock.timer();
    run(60);
    const double seconds = clock.timer() - began;
    EXPECT_FALSE(system.vbias.is_open());
    EXPECT_TRUE(system.vbias.tuned());
    EXPECT_EQ(system.vbias.bias_steps(), 3);
    EXPECT_EQ(controller().value(43), 22900);
    EXPECT_EQ(controller().value(143), 22900);
    EXPECT_EQ(controller().value(184), 22900);
    EXPECT_EQ(controller().value(20), 1);
    EXPECT_LT(seconds, 40);
    EXPECT_NEAR(system.vbias.measured(), 49.0, 0.05);
}

TEST_F(VbiasConvergence, ANullDriftingFasterThanTheStepsIsNeverCaughtAndDoNotSaveRestoresTheBias) {
    // 50 counts a second against 100 counts every 5 s.
    start(23000.0, 50.0);
    run(120);
    EXPECT_TRUE(system.vbias.is_open());
    EXPECT_FALSE(system.vbias.tuned());
    EXPECT_GT(system.vbias.bias_steps(), 20);
    EXPECT_EQ(system.vbias.lamp(), VbiasAutotune::kLampOff5);
    EXPECT_TRUE(system.vbias.close(false));
    EXPECT_EQ(controller().value(43), 22600);
}

}  // namespace
}  // namespace zarn::test
