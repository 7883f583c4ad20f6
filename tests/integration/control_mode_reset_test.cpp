/*
 * Checks ControlModeReset, which compares the control mode in variable 20 with the mode the model
 * code in text variable 7 gives, and rewrites the mode and related settings. start() seeds the
 * controller, connects and reads 7 and 20 into the table. It then marks the frame log, so that
 * steps() and its first/last views cover only the frames the reset itself sends. Each step is
 * written "n=v" for a write or "read n".
 */
#include "model/control_mode_reset.h"

#include <gtest/gtest.h>

#include "support/frame_steps.h"
#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;

class ControlModeResetSession : public SimFixture {
protected:
    void start(int mode, const std::string& model_code) {
        controller().set_value(20, mode);
        controller().set_value(21, 60);
        controller().set_text(7, model_code);
        connect();
        system.tx.read_pump_variable(7);
        system.tx.read_pump_variable(20);
        // Frames logged before this index belong to the connect and the two reads, and steps()
        // leaves them out.
        frames_before = controller().counters().frame_log.size();
    }
    Steps steps() { return frame_steps(controller().counters().frame_log, frames_before); }
    // Clamps n to the number of steps, so asking for more than were sent returns them all.
    Steps first(size_t n) {
        Steps all = steps();
        all.resize(std::min(n, all.size()));
        return all;
    }
    // Takes the final n steps, or all of them when fewer were sent.
    Steps last(size_t n) {
        Steps all = steps();
        return Steps(all.end() - std::min(n, all.size()), all.end());
    }
    ControlModeReset reset{{system.variables, system.tx, system.display, system.access, system.cam_position,
                            system.messages, ui}};
    size_t frames_before = 0;
};

TEST_F(ControlModeResetSession, CamCalibrationModeAtStartGetsTheModelCodesModeAndConfiguration) {
    start(11, "ZX045XA-BCDL-000-GL0-123456");
    reset.check_control_mode_11();
    // Here variable 21 goes from the seeded 60 to 45. The button test's model code instead keeps
    // 21 at 60.
    EXPECT_EQ(first(7), (Steps{"20=9", "21=45", "27=1", "28=0", "29=1", "57=2050", "20=9"}));
    // Everything read back, stored, then the cam counts read.
    EXPECT_EQ(last(2), (Steps{"read 53", "read 54"}));
    EXPECT_EQ(controller().value(20), 9);
    EXPECT_EQ(controller().value(21), 45);
    EXPECT_EQ(system.variables.find(20)->value, 9);
}

TEST_F(ControlModeResetSession, AnOperatingModeIsLeftAlone) {
    start(2, "ZX045XA-BCDL-000-GL0-123456");
    reset.check_control_mode_11();
    EXPECT_EQ(steps(), Steps{});
}

TEST_F(ControlModeResetSession, AModelCodeThatIsNotValidChangesOnlyTheMode) {
    // An invalid code still moves mode 11, to 1, but writes nothing else: the next frame is a
    // read, and 21 keeps its seeded 60.
    start(11, "NOT SET");
    reset.check_control_mode_11();
    const Steps s = steps();
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0], "20=1");
    EXPECT_EQ(s[1].rfind("read ", 0), 0u) << s[1];
    EXPECT_EQ(controller().value(21), 60);
}

TEST_F(ControlModeResetSession, TheButtonShowsBothModesAndResetsOnlyAfterTwoOks) {
    start(2, "ZX060PA-BCDR-000-EL0-123456");
    const std::string shown =
        "Control Mode Settings:\nPump=2, Pressure\n\nModel Code=9, Load Sensing & Press\n\n"
        "Press OK to reset Control Mode to Model Code setting.\n";
    // The answers feed the two confirmations in turn. OK then cancel returns 0 with no frame sent,
    // and the first prompt, second-to-last in the log, shows both the pump's mode and the code's
    // mode.
    ui.answers = {1, 0};
    EXPECT_EQ(reset.rstcmd20_click(), 0);
    EXPECT_EQ(steps(), Steps{});
    ASSERT_GE(ui.log.size(), 2u);
    EXPECT_EQ(ui.log[ui.log.size() - 2], "confirm: RESET CONTROL MODE | " + shown);

    ui.answers = {1, 1};
    EXPECT_EQ(reset.rstcmd20_click(), 1);
    EXPECT_EQ(first(7), (Steps{"20=9", "21=60", "27=0", "28=1", "29=0", "57=200", "20=9"}));

    // Moving the mark past the reset's frames limits the next check to this click. With a single
    // queued OK, the click returns 0 and sends nothing.
    frames_before = controller().counters().frame_log.size();
    ui.answers = {1};
    EXPECT_EQ(reset.rstcmd20_click(), 0);
    EXPECT_EQ(steps(), Steps{});
}

}  // namespace
}  // namespace zarn::test
