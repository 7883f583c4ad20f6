/*
 * Checks the scripted user interface used by tests. Each kind of question takes the next answer
 * from its own queue: answers for button questions, text_answers for text entry and file_answers
 * for file choices. A question asked when its queue is empty records a non-fatal test failure that
 * names the question. Answers still queued when the object goes away also fail the test. With
 * answer_unscripted_with_no set, unscripted questions get a no, zero or empty answer instead.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(ScriptedUi, AnswersInTheOrderOfTheScript) {
    ScriptedUi ui;
    ui.answers = {1, 0, 3};
    ui.text_answers = {"7731", std::nullopt};
    ui.file_answers = {std::filesystem::path("/tmp/a.pmp")};
    // yes_no takes its answer from the same queue as confirm and four_buttons, where 0 reads as
    // no; four_buttons returns the scripted number as it is.
    EXPECT_EQ(ui.confirm("Store", "Store?", 2), 1);
    EXPECT_FALSE(ui.yes_no("Exit", "Exit?"));
    EXPECT_EQ(ui.four_buttons("Port", "What now?", "Auto", "Manual", "Offline", "EXIT"), 3);
    EXPECT_EQ(ui.enter_text("Access", "Code", "", 19), std::optional<std::string>("7731"));
    // A nullopt in text_answers scripts an entry that returns no text.
    EXPECT_EQ(ui.enter_text("Access", "Code", "", 19), std::nullopt);
    EXPECT_EQ(ui.select_file({.title = "Open"}), std::optional<std::filesystem::path>("/tmp/a.pmp"));
}

TEST(ScriptedUi, AQuestionBeyondTheScriptFailsTheTest) {
    ScriptedUi ui;
    // The unscripted confirm still returns 0, and the failure text carries the kind of question,
    // its title and its text.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(ui.confirm("Store", "Store the settings?", 2), 0),
                            "asked beyond the script: confirm: Store | Store the settings?");
    EXPECT_NONFATAL_FAILURE(ui.enter_text("Access", "Code", "", 19), "asked beyond the script");
    EXPECT_NONFATAL_FAILURE(ui.select_folder("Folder", "/tmp"), "asked beyond the script");
}

TEST(ScriptedUi, AnswersLeftWhenItGoesFailTheTest) {
    // The check on leftover answers runs when the ScriptedUi is destroyed, so the whole lifetime
    // sits in a lambda that EXPECT_NONFATAL_FAILURE can watch; only one of the two button answers
    // is used.
    const auto leave_two_answers = [] {
        ScriptedUi ui;
        ui.answers = {1, 1};
        ui.text_answers = {"7731"};
        ui.confirm("Store", "Store?", 2);
    };
    EXPECT_NONFATAL_FAILURE(leave_two_answers(),
                            "the script has answers left: 1 to questions, 1 texts, 0 files");
}

TEST(ScriptedUi, AFuzzedRunIsAnsweredNoBeyondTheScript) {
    ScriptedUi ui;
    ui.answer_unscripted_with_no = true;
    EXPECT_EQ(ui.confirm("Store", "Store?", 2), 0);
    EXPECT_FALSE(ui.yes_no("Exit", "Exit?"));
    EXPECT_EQ(ui.enter_text("Access", "Code", "", 19), std::nullopt);
}

}  // namespace
}  // namespace zarn
