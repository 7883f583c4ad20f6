/*
 * Checks that the pump-size gains and the model-code flow command reach a simulated controller as
 * the expected sequence of variable writes. ModelWrites sets pump size (21), option (33) and model
 * code (7) on the simulator, connects, and reads them back into the system. It then marks the
 * frame log so steps() lists only frames sent after the mark, and the mark has to be reset before
 * each further call that is compared.
 */
#include <gtest/gtest.h>

#include "model/command_source.h"
#include "model/pump_gains.h"
#include "support/frame_steps.h"
#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;

class ModelWrites : public SimFixture {
protected:
    void start(int pump_size, int option, const std::string& model_code) {
        controller().set_value(21, pump_size);
        controller().set_value(33, option);
        controller().set_text(7, model_code);
        connect();
        for (int n : {7, 21, 33}) system.tx.read_pump_variable(n);
        frames_before = controller().counters().frame_log.size();
    }
    Steps steps() { return frame_steps(controller().counters().frame_log, frames_before); }
    size_t frames_before = 0;
};

TEST_F(ModelWrites, GainsOfThePumpSizeWithAndWithoutTheBiasGroup) {
    start(28, 0, "ZX028PA-BCDR-000-EP0-123456");
    // An argument of -45 returns the gains without sending any frame.
    EXPECT_EQ(set_kikp_from_pump_size(system.tx, system.variables, -45).gain161, 400);
    EXPECT_EQ(steps(), Steps{});

    set_kikp_from_pump_size(system.tx, system.variables, 0);
    EXPECT_EQ(steps(),
              (Steps{"44=200", "186=200", "144=200", "160=250", "161=300", "68=27300", "145=15", "146=800",
                     "148=3", "151=500", "154=200", "252=200", "253=400", "45=8", "44=200"}));

    // Re-mark here so the bias-group run is compared on its own frames only.
    frames_before = controller().counters().frame_log.size();
    set_kikp_from_pump_size(system.tx, system.variables, 1);
    EXPECT_EQ(steps(), (Steps{"44=200", "186=200", "144=200", "160=250", "161=300", "68=27300", "43=19100",
                              "143=19100", "184=19100", "234=19100", "145=15", "146=800", "148=3", "151=500",
                              "154=200", "252=200", "253=400", "45=8", "44=200"}));
}

TEST_F(ModelWrites, FlowCommandOverCanOnlyWithTheOptionAndACanControlLetter) {
    start(60, 1, "ZX060PA-BCDR-000-WP0-123456");
    const double before = clock.timer();
    // The flow-command sequence has to take at least 0.25 s on the fixture's clock.
    set_Qcmd_from_model_code(system.tx, system.variables, clock);
    EXPECT_EQ(steps(), (Steps{"40=8", "140=8", "180=8"}));
    EXPECT_GE(clock.timer() - before, 0.25);

    // Once option 33 is cleared and read back, the same CAN code writes 1 instead of 8 to 40, 140
    // and 180.
    controller().set_value(33, 0);
    system.tx.read_pump_variable(33);
    frames_before = controller().counters().frame_log.size();
    set_Qcmd_from_model_code(system.tx, system.variables, clock);
    EXPECT_EQ(steps(), (Steps{"40=1", "140=1", "180=1"}));
}

}  // namespace
}  // namespace zarn::test
