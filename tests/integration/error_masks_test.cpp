/*
 * Runs the error-mask buttons against a simulated controller and checks, step by step, the frames
 * each sends. The fixture sets variable 20 on the controller to 9, connects, reads 20 so the table
 * holds it, and then snapshots the frame log. frame_steps renders the later frames as "read N" and
 * "N=V" steps. A No answer to the confirmation must send nothing.
 */
#include "model/error_masks.h"

#include <gtest/gtest.h>

#include "support/frame_steps.h"
#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;

class ErrorMaskButtons : public SimFixture {
protected:
    // The read of 20 runs before the snapshot, so the value that the detection-off sequence later
    // restores is already in the table and its frames are not counted.
    void SetUp() override {
        controller().set_value(20, 9);
        connect();
        system.tx.read_pump_variable(20);
        frames_before = controller().counters().frame_log.size();
    }
    Steps steps() { return frame_steps(controller().counters().frame_log, frames_before); }
    ErrorMasks masks{
        {system.variables, system.tx, system.display, system.adjust, system.messages, ui, clock}};
    size_t frames_before = 0;
};

// After Yes, the control-mode masks are read back in order: 423 first, then 281 to 286.
TEST_F(ErrorMaskButtons, MasksFromTheControlModeAreAskedForThenReadBack) {
    ui.answers = {0};
    EXPECT_EQ(masks.defmask_button(), 0);
    EXPECT_EQ(steps(), Steps{});

    ui.answers = {1};
    EXPECT_EQ(masks.defmask_button(), 1);
    EXPECT_EQ(steps(),
              (Steps{"read 423", "read 281", "read 282", "read 283", "read 284", "read 285", "read 286"}));
}

// Each mask is cleared before its limits are written. Variable 20 is then switched to 100 so that
// 423 can be read, and restored to the 9 read in SetUp, which the final check confirms.
TEST_F(ErrorMaskButtons, DetectionOffClearsEveryMaskThenPassesThroughModeHundredAndBack) {
    ui.answers = {0};
    EXPECT_EQ(masks.alloff_button(), 0);
    EXPECT_EQ(steps(), Steps{});

    ui.answers = {1};
    EXPECT_EQ(masks.alloff_button(), 1);
    // Each mask with its limits as a clear mask has them; 285 has none.
    EXPECT_EQ(steps(), (Steps{"281=0",  "280=0",                          //
                              "282=0",  "400=0",    "401=4095", "280=0",  //
                              "283=0",  "402=0",    "403=4095", "280=0",  //
                              "284=0",  "404=0",    "405=4095", "280=0",  //
                              "285=0",                                    //
                              "286=0",  "406=0",    "407=4095",           //
                              "20=100", "read 423", "20=9"}));
    EXPECT_EQ(controller().value(20), 9);
}

}  // namespace
}  // namespace zarn::test
