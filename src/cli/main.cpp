// zarnctl: the command-line tool for scripted service and production work.
#include <CLI/CLI.hpp>
#include <iostream>
#include <vector>

#include "app/program_paths.h"
#include "app/system.h"
#include "app/version.h"
#include "cli/command_table.h"
#include "cli/terminal.h"
#include "cli/terminal_ui.h"
#include "cli/utf8_arguments.h"
#include "ports/port_setup.h"
#include "runtime/clock.h"
#include "runtime/utf8_path.h"

#ifdef ZARN_CLI_QT
// Qt's serial port wants an application object.
#include <QCoreApplication>
#endif

using namespace zarn;

namespace {

// CLI11 says only "A subcommand is required" when the command word is unknown: name it.
int usage_error(CLI::App& cli, const CLI::ParseError& e) {
    // Only when no command word matched and CLI11 reports the missing subcommand: the first
    // leftover word not starting with '-' is named as the unknown command.
    if (cli.get_subcommands().empty() && e.get_name() == "RequiredError") {
        for (const std::string& word : cli.remaining()) {
            if (word.empty() || word[0] == '-') continue;
            std::cerr << "zarnctl: unknown command '" << word << "'\n"
                      << "Run with --help for more information.\n";
            return cli::kExitUsage;
        }
        // Nothing left over means no command word was typed at all.
        if (cli.remaining().empty()) {
            std::cerr << "zarnctl: a command is required\n"
                      << "Run with --help for more information.\n";
            return cli::kExitUsage;
        }
    }
    // --help and --version come as parse errors whose exit code is 0; cli.exit prints the message
    // or help, and any nonzero code becomes the usage exit.
    const int code = cli.exit(e);
    return code == 0 ? cli::kExitOk : cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ZARN_CLI_QT
    // Created before anything else so the Qt serial port has its application object when the port
    // opens.
    QCoreApplication app(argc, argv);
#endif
    use_utf8_console();
    std::vector<std::string> args = utf8_arguments(argc, argv);

    CLI::App cli{"Service tool for ZARN and OLVE pump controllers", "zarnctl"};
    cli.require_subcommand(1);
    std::string port;
    bool use_sim = false;
    std::string home;
    int access_level = 1;
    bool yes = false;
    cli.add_option("--port", port, "COMn (through the port map) or a device path");
    cli.add_flag("--sim", use_sim, "talk to the built-in simulated controller");
    cli.add_option("--home", home, "the program folder with the definition files");
    cli.add_option("--access", access_level, "the access level for the settings-file rules (default 1)")
        ->check(CLI::Range(0, 5));
    cli.add_flag("--yes", yes, "answer yes to every question: change the controller without asking");
    cli.set_version_flag("--version", std::string("zarnctl ") + versiontext + " " + part_number);

    const std::vector<cli::Command>& commands = cli::command_table();
    std::vector<CLI::App*> words;
    std::vector<cli::CommandRun> runs;
    // words and runs are filled in the order of the command table, so one index picks the command,
    // its subcommand and its run.
    for (const cli::Command& command : commands) {
        words.push_back(cli.add_subcommand(command.name, command.help));
        runs.push_back(command.declare(*words.back()));
    }

    try {
        // CLI11 takes the arguments last first, without the program's name.
        std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
        cli.parse(std::move(reversed));
    } catch (const CLI::ParseError& e) {
        return usage_error(cli, e);
    }
    if (use_sim && !port.empty()) {
        std::cerr << "--port and --sim exclude each other\n";
        return cli::kExitUsage;
    }
    // With one subcommand required, the first one that was given is the chosen command.
    size_t chosen = 0;
    while (chosen < words.size() && !*words[chosen]) ++chosen;
    if (chosen == words.size()) return cli::kExitUsage;
    const cli::CommandRun& run = runs[chosen];

    // Without --home the program folder is found from the path the program was started with,
    // args[0].
    const std::filesystem::path program_dir =
        home.empty() ? find_program_dir(path_from_utf8(args[0])) : path_from_utf8(home);
    RealClock clock;
    TerminalUi ui(std::cerr, std::cin, stdin_is_terminal(), stderr_is_terminal());
    if (yes) ui.answer_by_default();
    PortSetup setup(clock, program_dir);
    System system(ui, clock, setup.opener(), program_dir);
    // No message windows for the command line; journal problems are written to stderr instead.
    system.messages.show_messages = 0;
    system.journal.program = "zarnctl";
    system.journal.problem.subscribe([](const std::string& text) { std::cerr << text << "\n"; });

    std::string error;
    // The ports are set up before prepare and load_definitions, which may need them.
    if (!setup.configure(system.ports, use_sim, port, system.options.options_filename(), &error)) {
        std::cerr << error << "\n";
        return cli::kExitFailed;
    }
    if (run.prepare) run.prepare(system);
    if (!system.load_definitions()) return cli::kExitFailed;

    system.access.access_level = access_level;
    // Questions are asked only on a terminal and without --yes.
    cli::CommandContext context{system, std::cout, std::cerr, setup.shown_device(),
                                stdin_is_terminal() && !yes};
    return cli::run_command(commands[chosen], run, context);
}
