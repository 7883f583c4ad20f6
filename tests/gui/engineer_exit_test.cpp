#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "desktop_fixture.h"
#include "gui/engineer/engineer_command_panel.h"
#include "gui/program/tool_panel.h"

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

// A right click on the logo shows the modifier keys held on the tool panel, at any access level;
// at level 5 in developer mode Shift opens the engineer command panel and Ctrl the tool panel.
TEST_F(EngineerExitTest, ARightClickOnTheLogoShowsTheModifierKeysOnTheToolPanel) {
    DesktopProgram& p = start("-c", false);
    auto* logo = find<QLabel>("logo");
    auto* keys = p.tool_panel()->findChild<QLabel*>("modifier_keys");
    ASSERT_NE(keys, nullptr);
    QTest::mouseClick(logo, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(keys->text(), "Shift");
    EXPECT_FALSE(p.command_panel()->isVisible());
    QTest::mouseClick(logo, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(keys->text(), "Ctrl+Alt");
    EXPECT_FALSE(p.tool_panel()->isVisible());
    QTest::mouseClick(logo, Qt::RightButton);
    EXPECT_EQ(keys->text(), "None");
    // A left click is no right click.
    QTest::mouseClick(logo, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(keys->text(), "None");
}

TEST_F(EngineerExitTest, InDeveloperModeTheLogosRightClickOpensThePanelsItsKeysName) {
    DesktopProgram& p = start("dev -c", false);
    auto* logo = find<QLabel>("logo");
    QTest::mouseClick(logo, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(p.tool_panel()->findChild<QLabel*>("modifier_keys")->text(), "Shift+Ctrl");
    EXPECT_TRUE(p.command_panel()->isVisible());
    EXPECT_TRUE(p.tool_panel()->isVisible());
}

}  // namespace
}  // namespace zarn
