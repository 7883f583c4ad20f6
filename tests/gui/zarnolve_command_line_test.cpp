#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

std::string zarnolve() { return (bin_dir() / "zarnolve").string(); }

// Asked where there is no display (a service laptop's terminal over SSH, a build machine), the
// desktop program answers --help and --version before it opens the desktop, which would end it.
TEST(ZarnolveCommandLine, HelpAndVersionNeedNoDisplay) {
    const std::vector<std::string> no_display = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"};
    RunResult version = run_program({zarnolve(), "--version"}, no_display);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "zarnolve Rev E Ver 1.0.6 8-28-14 PNX-10003-A\n");

    RunResult help = run_program({zarnolve(), "--help"}, no_display);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage: zarnolve [--sim] [WORD...]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  --sim        talk to the built-in simulated controller\n"), std::string::npos);
}

}  // namespace
}  // namespace zarn::test
