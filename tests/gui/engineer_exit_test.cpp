#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "desktop_fixture.h"
#include "gui/tool_panel.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;

// The tool panel's engineer quick exit and the main window's Exit.
class EngineerExitTest : public testing::DesktopFixture {
protected:
    QPushButton* quick_exit() { return program->tool_panel()->findChild<QPushButton*>("quick_exit_button"); }
};

TEST_F(EngineerExitTest, InDeveloperModeTheQuickExitEndsTheProgramAtOnce) {
    DesktopProgram& p = start("dev", true);
    p.tool_panel()->show();
    ASSERT_NE(quick_exit(), nullptr);
    // Settings changed and not stored: the quick exit asks nothing all the same.
    p.system().tx.setttings_changed = 1;
    quick_exit()->click();
    EXPECT_EQ(p.system().flags.program_running, 0);
    EXPECT_EQ(p.run(), 0);
}

TEST_F(EngineerExitTest, OutsideDeveloperModeTheQuickExitAsksAsExitDoes) {
    DesktopProgram& p = start("eng -c", false);
    p.tool_panel()->show();
    QString asked;
    when_modal([&](QWidget* dialog) {
        asked = dialog->findChild<QLabel*>("message")->text();
        button_named(dialog, "Cancel")->click();
    });
    quick_exit()->click();
    EXPECT_EQ(asked, "\n\nQuit program?");
    EXPECT_EQ(p.system().flags.program_running, 1);
}

TEST_F(EngineerExitTest, WhileTheDataLogRunsNeitherExitDoesAnything) {
    DesktopProgram& p = start("dev", true);
    p.tool_panel()->show();
    ASSERT_EQ(p.system().log.start_log(dir / "run.csv"), 1);
    quick_exit()->click();
    find<QPushButton>("exit_button")->click();
    EXPECT_EQ(p.system().flags.program_running, 1);
}

}  // namespace
}  // namespace zarn
