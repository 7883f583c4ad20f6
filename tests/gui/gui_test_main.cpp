#include <gtest/gtest.h>

#include "qt_application.h"

namespace {

// Checks at the end of every test, before its result is printed, that each expected
// dialog came up and was answered.
class DialogsAnswered : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { zarn::testing::expect_all_dialogs_answered(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test ends reach the listeners last to first: appended after the printer, the check runs
    // before it, so that a test failed by it is printed as failed.
    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogsAnswered);
    return RUN_ALL_TESTS();
}
