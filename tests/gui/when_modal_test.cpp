/*
 * Checks the modal-dialog helpers used by the desktop tests. when_modal registers an answer that
 * runs on the next modal dialog, and expect_all_dialogs_answered fails for an answer whose dialog
 * never came. A question left unanswered past the set limit is closed and fails the test instead
 * of blocking it. The suite makes the Qt application once before any dialog is built. A test that
 * ends with its answer still waiting cannot fail inside itself, so the last test reruns this
 * binary on a disabled test and reads the failure from its output.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "gui/program/qt_user_interface.h"
#include "qt_application.h"
#include "support/process.h"

namespace zarn {
namespace {

using testing::when_modal;

class WhenModalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensure_application(); }
};

TEST_F(WhenModalTest, AnAnswerWhoseDialogNeverCameFailsTheTest) {
    // EXPECT_NONFATAL_FAILURE passes only when the block records one nonfatal failure with this
    // text. The 50 ms wait lets events run with no dialog appearing.
    EXPECT_NONFATAL_FAILURE(
        {
            when_modal([](QWidget* dialog) { dialog->close(); });
            QTest::qWait(50);
            testing::expect_all_dialogs_answered();
        },
        "no modal dialog came up");
}

TEST_F(WhenModalTest, AnAnsweredDialogLeavesNothingBehind) {
    bool asked = false;
    // The answer runs inside box.exec(), so exec returns Ok only because the handler clicked the
    // button named OK.
    when_modal([&](QWidget* dialog) {
        asked = true;
        testing::button_named(dialog, "OK")->click();
    });
    QMessageBox box(QMessageBox::Question, "Exit", "Exit?", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.exec(), QMessageBox::Ok);
    EXPECT_TRUE(asked);
    testing::expect_all_dialogs_answered();
}

// A question nobody answers is ended and fails the test, whether it is the program's own or a
// message box.
TEST_F(WhenModalTest, AQuestionNobodyAnswersFailsTheTestInsteadOfHangingIt) {
    // The limit is lowered so both unanswered questions end quickly, and it is set back to 30000
    // at the end of the test.
    testing::set_unanswered_question_limit(200);
    QtUserInterface ui;
    EXPECT_NONFATAL_FAILURE(ui.confirm("TUNING MODE", "Enter tuning mode?", 1),
                            "a question came up that nobody answered: \"TUNING MODE\": Enter tuning mode?");
    QMessageBox box(QMessageBox::Question, "Exit", "Exit?", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_NONFATAL_FAILURE(box.exec(), "nobody answered: \"Exit\"");
    testing::set_unanswered_question_limit(30000);
}

// Run only inside the next test: it expects a dialog that never comes.
TEST_F(WhenModalTest, DISABLED_ExpectsADialogThatNeverComes) {
    when_modal([](QWidget* dialog) { dialog->close(); });
}

TEST_F(WhenModalTest, ATestEndingBeforeItsDialogCameIsReportedFailed) {
    // Reruns this same binary, found through /proc/self/exe, on the disabled test alone with the
    // offscreen platform, and reads its output.
    test::RunResult run = test::run_program(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
         "--gtest_filter=WhenModalTest.DISABLED_ExpectsADialogThatNeverComes"},
        {"QT_QPA_PLATFORM=offscreen"}, 120);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("no modal dialog came up"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[  FAILED  ] WhenModalTest.DISABLED_ExpectsADialogThatNeverComes ("),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace zarn
