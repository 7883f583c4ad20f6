// The main window's first status line across live passes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <cmath>

#include "desktop_fixture.h"

namespace zarn {
namespace {

class ConnectionLineTest : public testing::DesktopFixture {
protected:
    // Moves the virtual clock to the next whole second (12.3 becomes 13.0, and 13.0 becomes 14.0),
    // runs one live pass, then processes events so the status labels repaint.
    void pass() {
        clock.advance_to(std::floor(clock.timer()) + 1.0);
        program->turn(false);
        QCoreApplication::processEvents();
    }
    QString line1() { return find<QLabel>("status_line1")->text(); }
};

TEST_F(ConnectionLineTest, ASavedSettingsFileStaysNamedWhileTheLivePassesGoOn) {
    DesktopProgram& p = start("", true);
    pass();
    ASSERT_EQ(line1(), "Pump connected on COM 1");

    const std::filesystem::path file = dir / "pump.pmp";
    p.system().settings.pump_settings_filename = file;
    ASSERT_TRUE(p.system().settings.save_pump_parameters());
    // Two passes after the save check that the file name outlasts more than one update rather than
    // appearing once.
    pass();
    pass();
    EXPECT_EQ(line1().toStdString(), "Settings File:" + file.string());
}

}  // namespace
}  // namespace zarn
