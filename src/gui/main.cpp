#include <QApplication>
#include <string>

#include "app/program_paths.h"
#include "gui/program/desktop_program.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("ZARN/OLVE GUI");
    // The window stays up while the last dialog closes; the run loop decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    std::string command_line;
    bool use_sim = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sim") use_sim = true;
        command_line += (command_line.empty() ? "" : " ") + argument;
    }
    zarn::DesktopProgram program({.program_dir = zarn::find_program_dir(argv[0]),
                                  .command_line = command_line,
                                  .use_sim = use_sim,
                                  .pace_sim = true});
    const int started = program.start();
    if (started != 1) return started;
    return program.run();
}
