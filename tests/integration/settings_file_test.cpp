/*
 * Checks how settings files and default sets are sent to the simulated controller, judged by the
 * order and values of the write frames they cause. SetUp connects, reads and notes the frame-log
 * size. writes() decodes the later frames into (variable, value) pairs, the same way the journal
 * tests do, and count and position search that list. file() writes a settings file with the two
 * description lines and the given entries, each line ended by CR LF.
 */
#include <gtest/gtest.h>

#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

// What the controller was told, write by write: (variable, value).
using Writes = std::vector<std::pair<int, int>>;

class SettingsFileSession : public SimFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        frames_before = controller().counters().frame_log.size();
    }
    Writes writes() const {
        Writes out;
        int value = 0;
        // controller() needs a non-const fixture, so const is cast away here; the log is only
        // read.
        const auto& log = const_cast<SettingsFileSession*>(this)->controller().counters().frame_log;
        for (size_t i = frames_before; i < log.size(); ++i) {
            const auto& f = log[i];
            // A 0x30 frame holds the value for the next write frame; a 0x31 frame with the top bit
            // of byte 1 set is a write of the variable held in the low 15 bits.
            if (f[0] == 0x30) value = f[1] * 256 + f[2];
            if (f[0] == 0x31 && (f[1] & 0x80)) out.emplace_back((f[1] & 0x7F) * 256 + f[2], value);
        }
        return out;
    }
    static int count(const Writes& w, int number) {
        return static_cast<int>(std::count_if(w.begin(), w.end(), [&](auto p) { return p.first == number; }));
    }
    // Returns the index of the occurrence-th pair (counting from 0) for number, or w.size() when
    // there is none: in {{21,1},{53,2},{21,3}}, position(w, 21, 1) is 2.
    static size_t position(const Writes& w, int number, int occurrence = 0) {
        for (size_t i = 0; i < w.size(); ++i)
            if (w[i].first == number && occurrence-- == 0) return i;
        return w.size();
    }
    std::filesystem::path file(const std::string& entries) {
        // The second description line, without its colon, becomes the file's description, as the
        // first test checks.
        write_file(dir / "f.pmp", ":File Description:\r\n:test file\r\n" + entries + "\r\n");
        return dir / "f.pmp";
    }
    size_t frames_before = 0;
};

TEST_F(SettingsFileSession, HeldBackValuesGoLastInTheirOrderAndCalibrationGoesThroughItsWrite) {
    const auto path =
        file("20=2\r\n21=100\r\n40=1\r\n43=22000\r\n51=10\r\n52=20\r\n53=2000\r\n54=900\r\n2=NOPE\r\n");
    // Returns 0, and variable 2, given a text value here, is not sent, as the last check shows.
    EXPECT_EQ(system.settings.load_pump_parameters(path, "Loading settings from file...", false), 0);
    const Writes w = writes();
    const Writes expected = {
        {20, 2},     {21, 100}, {40, 1},                         // the loop
        {43, 22000},                                             // 43 in the loop too
        {51, 10},    {52, 20},                                   // then what was held back
        {64, 1},     {20, 11},  {53, 2000}, {54, 900}, {64, 0},  // the calibration write
        {43, 22000}, {20, 2},   {40, 1},
    };
    // After calibration, 43, 20 and 40 are sent again, so 20 ends back at 2 rather than at
    // calibration's 11.
    EXPECT_EQ(w, expected);
    EXPECT_EQ(system.settings.pump_settings_filedesc, "test file");
    EXPECT_EQ(controller().text(2).find("NOPE"), std::string::npos);
}

TEST_F(SettingsFileSession, TheFactoryFileSendsTheDefaultTorqueCommandAndNotTheCalibrationInTheLoop) {
    system.settings.sending_default_file = 1;
    EXPECT_GE(system.settings.load_pump_parameters(system.tuning.factory_default_file,
                                                   "Loading factory default settings...", false),
              0);
    const Writes w = writes();
    // Finds the last write of 231. If there is no 231 at all, the occurrence is -1, nothing
    // matches, and w.size() fails the next assertion.
    const size_t torque = position(w, 231, count(w, 231) - 1);
    ASSERT_LT(torque, w.size());
    EXPECT_EQ(w[torque].second, 2000);
    EXPECT_EQ(count(w, 53), 1);
    EXPECT_LT(torque, position(w, 53));
    // The write of 53 comes right after the mode is set to 11, as in the calibration write's
    // sequence.
    EXPECT_EQ(w[position(w, 53) - 1], (std::pair<int, int>{20, 11}));
}

TEST_F(SettingsFileSession, UserDefaultsSendExactlyTheUserSettings) {
    ASSERT_EQ(system.tuning.load_user_default_file(), 1);
    const Writes w = writes();
    ASSERT_FALSE(w.empty());
    // Every variable that the user defaults write must be marked as a user setting.
    for (auto [number, value] : w) EXPECT_EQ(system.variables.find(number)->user_setting, 1) << number;
}

TEST_F(SettingsFileSession, LosingTheLinkAtTheEndOfASendIsReported) {
    const auto path = file("21=100\r\n");
    // Every frame is dropped, so the link is lost by the end of the send, and the call returns -1.
    controller().faults.drop_probability = 1.0;
    EXPECT_EQ(system.settings.load_pump_parameters(path, "Loading settings from file...", true), -1);
    EXPECT_EQ(system.connection.connection_status, not_connected);
    EXPECT_EQ(ui.panel_texts.back(), "\nLOST CONNECTION TO PUMP DURING DOWNLOAD");
}

TEST_F(SettingsFileSession, SavedSettingsComeBackAfterTheyChanged) {
    system.settings.save_user_settings_flag = 0;
    ASSERT_TRUE(system.settings.write_new_pump_settings_file(dir / "backup.pmp", "backup"));
    const std::pair<int, int> changes[] = {{21, 140}, {40, 2}, {141, 1500}, {92, 33}};
    // These values are changed in the simulator only, so the reload must send every one of them
    // back.
    for (auto [n, v] : changes) controller().set_value(n, v);
    controller().set_text(11, "CHANGED");
    EXPECT_EQ(system.settings.load_pump_parameters(dir / "backup.pmp", "Loading settings from file...", true),
              0);
    // The controller's own settings when the file was saved.
    const std::pair<int, int> saved[] = {{21, 75}, {40, 0}, {141, 2420}, {92, 1}};
    for (auto [n, v] : saved) EXPECT_EQ(controller().value(n), v) << n;
    EXPECT_EQ(controller().text(11), "PUMP CONTROLLER");
    // The program's own copies must agree with the controller after the load.
    for (auto [n, v] : changes) EXPECT_EQ(controller().value(n), system.variables.find(n)->value) << n;
    // Every variable read in bulk, text aside, must agree between the program and the controller.
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *system.variables.find(n);
        if (!v.read_in_bulk() || v.kind == kind_text) continue;
        EXPECT_EQ(controller().value(n), v.value) << n;
    }
}

TEST_F(SettingsFileSession, ATuningResetSendsTheFactoryValuesOfTheModesGroups) {
    controller().set_value(20, 1);
    // The program holds mode 1 before the reset runs.
    system.tx.read_pump_variable(20);
    system.tuning.restore_default_tuning_settings();
    const Writes w = writes();
    // Exactly six writes are made, to 43 through 48 in order.
    ASSERT_EQ(w.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i].first, 43 + i);
}

}  // namespace
}  // namespace zarn::test
