// zarnctl model-check: the model panel's texts for a code, with no controller on the line.
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/programs.h"

namespace zarn::test {
namespace {

// Runs model-check with no port, so each result comes from the code text alone.
RunResult model_check(const std::string& code) { return run_program({zarnctl(), "model-check", code}); }

TEST(ZarnctlModelCheck, ValidCodePrintsTheFieldsAndTheControlMode) {
    // Lowercase letters are accepted and print in uppercase.
    RunResult r = model_check("zx045xa-bcdl-000-gl0-1234");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Pump Size:045\nPump flow:X\nPump rotation:L\n"
              "Control 1:G\nControl 2:L\nControl 3:0\n"
              "Control mode 9: Load Sensing & Press\n");
    EXPECT_EQ(r.err, "");
}

TEST(ZarnctlModelCheck, InvalidCodePrintsWhatIsWrongAndFails) {
    // Each bad field is marked INVALID on its own line, control 2 also lists the letters it takes,
    // and no mode line follows.
    RunResult r = model_check("ZX027PABCDR000EQS");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Pump Size:027 INVALID\nPump flow:P\nPump rotation:R\n"
              "Control 1:E\nControl 2:Q, INVALID, Valid=DLPTXY0\nControl 3:S\n");

    // The code is too short to fill the fields, so only the incomplete-number message prints.
    RunResult short_code = model_check("ZX0");
    EXPECT_EQ(short_code.status, 1);
    EXPECT_EQ(short_code.out, "\nINCOMPLETE MODEL NUMBER ENTERED\n");
}

}  // namespace
}  // namespace zarn::test
