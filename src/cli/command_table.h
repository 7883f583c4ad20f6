#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "cli/command_context.h"
#include "cli/command_link.h"

namespace zarn::cli {

// What a command does once its words are parsed, in this order; an empty step is skipped.
struct CommandRun {
    // Before the definition files are read.
    std::function<void(System&)> prepare;
    // The command's checks of its arguments, before any connection: an exit status other than
    // kExitOk ends the run there.
    std::function<int(CommandContext&)> check;
    // After the link the command needs has been made.
    std::function<int(CommandContext&)> run;
};

// The steps of a command that keeps no arguments: only the run.
inline CommandRun run_only(int (*run)(CommandContext&)) {
    CommandRun steps;
    steps.run = run;
    return steps;
}

// The steps of a command whose parsed arguments are held in `args`; `check` may be null.
template <class Args>
CommandRun bind_steps(std::shared_ptr<Args> args,
                      int (*check)(CommandContext&, const std::type_identity_t<Args>&),
                      int (*run)(CommandContext&, const std::type_identity_t<Args>&)) {
    CommandRun steps;
    if (check) steps.check = [args, check](CommandContext& c) { return check(c, *args); };
    steps.run = [args, run](CommandContext& c) { return run(c, *args); };
    return steps;
}

struct Command {
    const char* name;
    const char* help;
    Link link;
    // Declares the command's arguments and options on its subcommand; what they hold is read
    // by the steps returned.
    CommandRun (*declare)(CLI::App& app);
    // Asked on a terminal before a command that changes the controller connects, unless --yes;
    // null for a command that changes nothing or asks its own question.
    const char* question = nullptr;
};

// Every command, in the order the help lists them.
const std::vector<Command>& command_table();

// The command's steps with its link made between the check and the run, and its question
// asked before the link when the context asks first; the exit status.
int run_command(const Command& command, const CommandRun& steps, CommandContext& c);

}  // namespace zarn::cli
