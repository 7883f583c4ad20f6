/*
 * Tests access levels granted by codes, the code dialog, level changes with their engineer panel,
 * and how controls and text variables follow the level. Each test builds an Access on a scripted
 * UI: typed codes come from text_answers and Yes/No replies from answers, and every dialog shown
 * is recorded in the UI log so the tests can check it.
 */
#include "variables/access.h"

#include <gtest/gtest.h>

#include "runtime/program_flags.h"
#include "support/scripted_ui.h"
#include "ui/panels.h"

namespace zarn {
namespace {

class AccessTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so ui, clock and flags exist before vars, display
    // and access, which take them. init_passwords must run before check_password can know any
    // listed code.
    AccessTest() : vars(ui, clock), display(vars, ui), access(ui, flags, display) {
        access.init_passwords();
        // Copies the latest wanted state of the engineer panel into engineer_panel_shown, so tests
        // can check it without a real panel.
        access.engineer_panel_wanted.subscribe([this](bool shown) { engineer_panel_shown = shown; });
    }
    ScriptedUi ui;
    VirtualClock clock;
    ProgramFlags flags;
    VariableTable vars;
    VariableDisplay display;
    Access access;
    bool engineer_panel_shown = false;
};

TEST_F(AccessTest, CodesGrantTheirLevelsInTheSpellingsListed) {
    struct Case {
        const char* code;
        int level;
    };
    // Only the listed spellings match. "Mint" and "MINT" grant level 2 but "mInt" is refused, and
    // an empty code or one with a trailing space gives kWrongCode.
    for (Case c : {Case{"mint", 2}, Case{"Mint", 2}, Case{"MINT", 2}, Case{"mInt", Access::kWrongCode},
                   Case{"checkroutines", 3}, Case{"38207", 3}, Case{"PLUMAGE", 4}, Case{"qzp", 5},
                   Case{"tolmesk", 5}, Case{"", Access::kWrongCode}, Case{"mint ", Access::kWrongCode}}) {
        EXPECT_EQ(access.check_password(c.code), c.level) << c.code;
    }
}

TEST_F(AccessTest, AWrongCodeKeepsTheDialogOpenUntilARightOneOrCancel) {
    ui.text_answers = {"guess", "plumage"};
    // The first answer is wrong, so the question is asked again. The second answer grants level 4,
    // which is what enter_pw returns.
    EXPECT_EQ(access.enter_pw(""), 4);
    EXPECT_TRUE(ui.logged("enter_text: ZARN/OLVE GUI Access Control"));
    // A wrong code, then Cancel at the same question asked again.
    ui.text_answers = {"guess", std::nullopt};
    // A nullopt answer stands for Cancel, and enter_pw then returns -1 rather than a level.
    EXPECT_EQ(access.enter_pw("PRODUCTION TEST"), -1);
}

TEST_F(AccessTest, TheDeveloperCodeOpensTheEngineerPanelAndBasicAccessClosesIt) {
    ui.text_answers = {"TOLMESK"};
    // The level asked for is 3, but the developer code grants 5. The engineer panel opens, and the
    // access ring on the main panel still shows 3.
    access.main_access_set_level(3);
    EXPECT_EQ(access.access_level, 5);
    EXPECT_EQ(access.access_engpanel, 1);
    EXPECT_TRUE(engineer_panel_shown);
    EXPECT_EQ((ui.values[{mainPanel, mainp::access_ring}]), 3);

    // 1 answers Yes to the question about dropping to Basic Access.
    ui.answers = {1};
    access.main_access_set_level(1);
    EXPECT_TRUE(ui.logged("yes_no: CHANGE ACCESS LEVEL | Change to Basic Access?"));
    EXPECT_EQ(access.access_level, 1);
    EXPECT_EQ(access.access_engpanel, 0);
    EXPECT_FALSE(engineer_panel_shown);
}

TEST_F(AccessTest, DecliningTheLowerLevelKeepsTheLevelButClosesTheEngineerPanel) {
    ui.text_answers = {"tolmesk"};
    access.main_access_set_level(2);
    // 0 declines the change, so the level stays at 5, yet the engineer panel flag is still
    // cleared.
    ui.answers = {0};
    access.main_access_set_level(0);
    EXPECT_EQ(access.access_level, 5);
    EXPECT_EQ(access.access_engpanel, 0);
}

TEST_F(AccessTest, EnteringALevelNeedsACodeOfExactlyThatLevel) {
    ui.text_answers = {"plumage"};
    // A level-4 code does not satisfy a request for level 3: the result is 0 and the level stays
    // 0.
    EXPECT_EQ(access.enter_access_level(3), 0);
    EXPECT_EQ(access.access_level, 0);
    ui.text_answers = {"checkroutines"};
    EXPECT_EQ(access.enter_access_level(3), 1);
    EXPECT_EQ(access.access_level, 3);
    // Going down from 3 to 1 succeeds here with no code left in text_answers.
    EXPECT_EQ(access.enter_access_level(1), 1);
    EXPECT_EQ(access.access_level, 1);
}

TEST_F(AccessTest, ControlsAreShownByTheirCodeForTheLevelAndOfflineByTheSeventhColumn) {
    const ControlRef field{quickPanel, 20};
    // There are seven codes: one for each level 0 to 5 and a seventh for offline mode. At level 5,
    // code 3 makes the field operable. Offline, code 2 leaves it visible and undimmed but not
    // operable.
    access.set_control_access(field.panel, field.control, {2, 3, 3, 3, 3, 3, 2});
    access.access_level = 5;
    access.limit_control_access();
    EXPECT_TRUE((ui.operable[{field.panel, field.control}]));
    flags.offline_mode = 1;
    access.limit_control_access();
    EXPECT_FALSE((ui.operable[{field.panel, field.control}]));
    EXPECT_FALSE((ui.dimmed[{field.panel, field.control}]));
    EXPECT_TRUE((ui.visible[{field.panel, field.control}]));
}

TEST_F(AccessTest, HiddenAndDimmedCodesAndUntouchedControls) {
    // Offline, control 30's seventh code 0 hides it and control 31's code 4 dims it. Control 32
    // has no entry, so nothing records its visibility.
    access.set_control_access(mainPanel, 30, {1, 1, 1, 1, 1, 1, 0});
    access.set_control_access(mainPanel, 31, {4, 4, 4, 4, 4, 4, 4});
    flags.offline_mode = 1;
    access.limit_control_access();
    EXPECT_FALSE((ui.visible[{mainPanel, 30}]));
    EXPECT_TRUE((ui.dimmed[{mainPanel, 31}]));
    EXPECT_EQ(ui.visible.count({mainPanel, 32}), 0u);
    // A control with no entry yields display_untouched.
    EXPECT_EQ(access.control_access(99, 1, 0), display_untouched);
}

TEST_F(AccessTest, ATextVariableIsEditableFromItsViewLevel) {
    Variable v;
    v.number = 11;
    v.view_level = 3;
    // Variable 11 becomes editable from its view_level of 3 upward. A hidden variable is refused,
    // and so is number 7 at the same settings, even with the level left at 5.
    for (int level = 0; level <= 5; ++level) {
        access.access_level = level;
        EXPECT_EQ(access.text_editable(v), level >= 3) << level;
    }
    v.hidden = 1;
    EXPECT_FALSE(access.text_editable(v));
    v.hidden = 0;
    v.number = 7;
    EXPECT_FALSE(access.text_editable(v));
}

TEST_F(AccessTest, AFullCodeListIgnoresFurtherCodes) {
    // The list fills after code243, so code244 and every later addition are ignored.
    for (int i = 0; i < 300; ++i) access.add_passwordlist("code" + std::to_string(i), 2);
    EXPECT_EQ(access.check_password("code243"), 2);
    EXPECT_EQ(access.check_password("code244"), Access::kWrongCode);
}

}  // namespace
}  // namespace zarn
