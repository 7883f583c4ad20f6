/*
 * Checks the pressure display units on a System built in a temporary copy of the data folder.
 * Switching to unit 1 rescales a bound pressure control, labels the spec panel PSI and writes the
 * choice to zarnolve.ini, and a unit the setter does not take is ignored. A units line already in
 * the options file takes effect when the options are loaded.
 */
#include <gtest/gtest.h>

#include "app/system.h"
#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

// A program folder of its own, so the options file lands there.
class UnitsTest : public ::testing::Test {
protected:
    UnitsTest() {
        // Each test gets its own copy of the data folder, so rewriting the options file never
        // touches the shared data.
        std::filesystem::copy(data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        system = std::make_unique<System>(ui, clock, nullptr, dir.path());
        system->load_definitions();
    }
    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    std::unique_ptr<System> system;
};

TEST_F(UnitsTest, SwitchingToPsiShowsPressuresInPsiAndRewritesTheOptionsFile) {
    ASSERT_EQ(system->options.options_load_file(), 1);
    Variable& pressure = *system->variables.find(141);
    // Binding quick panel control 30 to variable 141 gives set_display_units a place to show the
    // rescaled value, which the scripted UI then records.
    pressure.scaled_controls[0] = {quickPanel, 30};
    pressure.value = 1700;
    system->set_display_units(1);
    EXPECT_EQ(system->variables.display_units, 1);
    EXPECT_EQ((ui.values[{quickPanel, 30}]), 3046);  // 0..6091 psi over the counts, rounded up
    EXPECT_NE(read_file(dir / "zarnolve.ini").find("display_units=1"), std::string::npos);
    EXPECT_EQ(ui.text_of(ctrl(specPanel, spec::unit_text)), "PSI");

    // 7 is not taken: the units stay at 1.
    system->set_display_units(7);
    EXPECT_EQ(system->variables.display_units, 1);
}

TEST_F(UnitsTest, TheUnitsOfTheOptionsFileApplyAtLoad) {
    write_file(dir / "zarnolve.ini", "[User settings]\r\ndisplay_units=1\r\nlog_data_interval_index=7\r\n");
    EXPECT_EQ(system->options.options_load_file(), 0);
    EXPECT_EQ(system->variables.display_units, 1);
    // The file's interval index of 7 is not kept; after the load it reads 1.
    EXPECT_EQ(system->options.log_data_interval_index, 1);
}

}  // namespace
}  // namespace zarn::test
