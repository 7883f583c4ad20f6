/*
 * Runs the desktop program as shipped, with its real clock and its own port search, against a
 * simulated standard controller on a pseudo-terminal. It checks that the program offers to start
 * an installed configuration program, starts it, and then ends. The fixture gives each test a
 * temporary copy of the program folder and points the data and program-files environment variables
 * into the same temporary directory. The configuration program is a shell script whose only effect
 * is to create a marker file, so the test waits for that file rather than for any process.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "gui/program/desktop_program.h"
#include "qt_application.h"
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A standard OLVE controller on a pseudo-terminal, found by the desktop program as shipped (the
// real clock, its own port search) with the configuration program installed where
// ZARNOLVE_PROGRAM_FILES says.
class ConfigurationProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensure_application(); }
    void SetUp() override {
        fs::copy(test::data_dir(), dir / "program", fs::copy_options::recursive);
        zarn::test::set_env("XDG_DATA_HOME", (dir / "data").string());
        // The script is installed under this folder, which is where the desktop program looks for
        // the configuration program in this test.
        zarn::test::set_env("ZARNOLVE_PROGRAM_FILES", (dir / "programs").string());
    }
    // Both variables are cleared so they do not carry over into later tests in the same process.
    void TearDown() override {
        zarn::test::unset_env("ZARNOLVE_PROGRAM_FILES");
        zarn::test::unset_env("ZARNOLVE_PORTS");
    }

    test::TempDir dir;
};

TEST_F(ConfigurationProgramTest, AnInstalledOneIsStartedForAStandardControllerAndThisProgramEnds) {
    // The configuration program leaves a mark of having run.
    const fs::path program = dir / "programs" / "OLVE GUI" / "OLVEGUI";
    fs::create_directories(program.parent_path());
    // The script only touches the marker file, and the quotes keep the path whole if the temporary
    // directory contains spaces.
    test::write_file(program, "#!/bin/sh\ntouch \"" + (dir / "started").string() + "\"\n");
    // owner_all sets the execute bit; without it the script could not be run.
    fs::permissions(program, fs::perms::owner_all);

    test::BackgroundProgram controller(
        {test::zarnsim(), "--standard", "--state", (dir / "nvram.txt").string()});
    // rfind with position 0 is a prefix test, so the simulator's first output line must be a
    // device path under /dev/.
    ASSERT_EQ(controller.first_line().rfind("/dev/", 0), 0u) << controller.first_line();
    // Maps port 1 to that device so the port search finds the simulated controller there.
    zarn::test::set_env("ZARNOLVE_PORTS", "1=" + controller.first_line());

    QString title, message;
    // Records the connection dialog's title and message text, then answers it with OK.
    testing::when_modal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        message = dialog->findChild<QLabel*>("message")->text();
        testing::button_named(dialog, "OK")->click();
    });
    DesktopProgram p({.program_dir = dir / "program", .command_line = ""});
    // start() is expected to return 0 here, where the shared desktop fixture expects 1 from a
    // normal start, because accepting the dialog ends this program.
    EXPECT_EQ(p.start(), 0);
    EXPECT_EQ(title, "STANDARD OLVE CONNECTED");
    EXPECT_EQ(message,
              "\nStandard OLVE controller connected, requires OLVEGUI\n\nOLVEGUI program was found on this "
              "PC.\n\nPress OK to run OLVEGUI");
    EXPECT_EQ(p.system().flags.program_running, 0);

    // The script runs as a separate process, so the marker is polled every 50 ms for up to 60 s
    // instead of being checked once.
    const QDeadlineTimer deadline(60s);
    while (!fs::exists(dir / "started") && !deadline.hasExpired()) QTest::qWait(50);
    ASSERT_TRUE(fs::exists(dir / "started")) << "the configuration program did not run";
}

}  // namespace
}  // namespace zarn
