/*
 * Starts the program. It answers --help or --version without creating the Qt application, then
 * starts Qt and joins the arguments into one command line. That line and the simulator choice go
 * to DesktopProgram, whose start result decides whether the run loop is entered.
 */
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program_paths.h"
#include "app/version.h"
#include "gui/program/desktop_program.h"

namespace {

constexpr const char* kUsage =
    "Usage: zarnolve [--sim] [WORD...]\n"
    "The service and tuning program for ZARN and OLVE pump controllers.\n"
    "\n"
    "  --sim        talk to the built-in simulated controller\n"
    "  --help       print this text and end\n"
    "  --version    print the program's version and end\n"
    "\n"
    "Start words for service staff: -c (do not connect at start), askcon (ask for the port),\n"
    "startupmode (choose the start-up mode), eng, dev, varpnl, qzp, sdbg, dbg53, nodsp, 601, ptmode.\n";

// --help and --version are answered before the desktop is opened, so that they work where
// there is no display.
bool answered_without_desktop(int argc, char** argv) {
    // The scan stops at the first of these it finds. -h is also accepted, though the usage text
    // lists only --help.
    for (int i = 1; i < argc; ++i) {
        // For example, "--version --help" prints only the usage text, because --help is tested
        // first for each argument.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zarnolve %s %s\n", zarn::versiontext, zarn::part_number);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answered_without_desktop(argc, argv)) return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName("ZARN/OLVE GUI");
    // The window stays up while the last dialog closes; the run loop decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    std::string command_line;
    bool use_sim = false;
    // Every argument, --sim included, is joined with single spaces, so the start words reach the
    // program as one string. For example, "--sim eng" sets use_sim to true and command_line to
    // "--sim eng".
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sim") use_sim = true;
        command_line += (command_line.empty() ? "" : " ") + argument;
    }
    zarn::DesktopProgram program({.program_dir = zarn::find_program_dir(argv[0]),
                                  .command_line = command_line,
                                  .use_sim = use_sim,
                                  .pace_sim = true});
    // Only a result of 1 goes on into the run loop; any other value is returned as the exit
    // status.
    const int started = program.start();
    if (started != 1) return started;
    return program.run();
}
