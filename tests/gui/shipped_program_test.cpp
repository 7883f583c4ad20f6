#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "gui/program/desktop_program.h"
#include "gui/program/main_window.h"
#include "qt_application.h"
#include "sim/simulator.h"
#include "support/test_support.h"

namespace zarn {
namespace {

using namespace std::chrono_literals;

// Nobody sits at this program: a dialog that comes up fails the test and is closed, so that a
// question (no controller found, a lost link) ends the test instead of hanging it. The look is
// posted from a thread of its own, since the program's own waits may leave no timer running.
class NoDialogs {
public:
    NoDialogs()
        : watcher_([this] {
              while (!stop_) {
                  std::this_thread::sleep_for(200ms);
                  QMetaObject::invokeMethod(qApp, &close_any_dialog, Qt::QueuedConnection);
              }
          }) {}
    ~NoDialogs() {
        stop_ = true;
        watcher_.join();
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    }

private:
    static void close_any_dialog() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        const QLabel* message = dialog->findChild<QLabel*>("message");
        ADD_FAILURE() << "a dialog came up: " << dialog->windowTitle().toStdString() << " | "
                      << (message ? message->text().toStdString() : std::string());
        std::fflush(stdout);  // seen even when a hang ends the run
        dialog->done(0);
    }

    std::atomic<bool> stop_ = false;
    std::thread watcher_;
};

class ShippedProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensure_application(); }
    void SetUp() override {
        std::filesystem::copy(test::data_dir(), dir / "program", std::filesystem::copy_options::recursive);
        zarn::test::set_env("XDG_DATA_HOME", (dir / "data").string());
        zarn::test::unset_env("ZARNOLVE_PORTS");
    }
    // Turns the run loop as the program does, waiting for events, until `done` or the deadline.
    template <typename Done>
    bool run_until(DesktopProgram& p, Done done) {
        const QDeadlineTimer deadline(120s);
        while (!done() && !deadline.hasExpired()) p.turn(true);
        return done();
    }

    test::TempDir dir;
};

TEST_F(ShippedProgramTest, WithTheRealClockAndThePacedSimulatorItStartsShowsLiveDataAndWritesASetting) {
    NoDialogs no_dialogs;
    DesktopProgram p(
        {.program_dir = dir / "program", .command_line = "--sim", .use_sim = true, .pace_sim = true});
    ASSERT_EQ(p.start(), 1);
    System& s = p.system();
    ASSERT_EQ(s.connection.connection_status, 1);
    EXPECT_TRUE(p.window()->windowTitle().contains("simulated controller"));
    EXPECT_EQ(p.window()->findChild<QLabel*>("status_line1")->text(), "Pump connected on COM 1");

    const long reads = s.live.data_reads;
    EXPECT_TRUE(run_until(p, [&] { return s.live.data_reads > reads + 1; })) << "no live pass";
    EXPECT_EQ(s.live.data_errors, 0);

    // Pressure control, then 150 bar typed into the pressure command.
    auto* mode = p.window()->findChild<QComboBox*>("var20");
    mode->setCurrentIndex(mode->findData(2));
    emit mode->activated(mode->currentIndex());
    auto* command = p.window()->findChild<QDoubleSpinBox*>("var141");
    ASSERT_TRUE(command->isEnabled());
    command->setFocus();
    command->selectAll();
    QTest::keyClicks(command, "150");
    QTest::keyClick(command, Qt::Key_Return);
    // 150 bar on the simulated controller's scale of counts 410 to 2473 for 0 to 350 bar:
    // 410 + 150 * 2063 / 350 = 1294.1.
    EXPECT_EQ(s.variables.find(141)->value, 1294);
    EXPECT_TRUE(run_until(p, [&] { return p.simulator()->value(141) == 1294; }));
    EXPECT_EQ(p.simulator()->value(20), 2);
    EXPECT_TRUE(run_until(p, [&] { return s.live.data_reads > reads + 3; })) << "live data stopped";
}

}  // namespace
}  // namespace zarn
