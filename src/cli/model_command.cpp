/*
 * Gives the model-check command, with no check step: run_model_check checks the code with
 * pump_model_code_valid and prints the size text and any control text; only a valid code also
 * prints its control mode, and an invalid one exits failed after printing what was found.
 */
#include "cli/model_command.h"

#include <ostream>
#include <string>

#include "model/model_code.h"

namespace zarn::cli {

namespace {

struct ModelCheckArgs {
    std::string code;
};

int run_model_check(CommandContext& c, const ModelCheckArgs& args) {
    const ModelCodeCheck check = pump_model_code_valid(args.code);
    c.out << check.size_text << "\n";
    if (!check.control_text.empty()) c.out << check.control_text << "\n";
    // The size and control lines are printed before this test, so an invalid code still shows what
    // was read from it.
    if (!check.valid) return kExitFailed;
    c.out << "Control mode " << check.control_mode << ": " << control_mode_name(check.control_mode) << "\n";
    return kExitOk;
}

}  // namespace

CommandRun declare_model_check(CLI::App& app) {
    auto args = std::make_shared<ModelCheckArgs>();
    app.add_option("CODE", args->code, "the model code, long form (with -) or compact")->required();
    return bind_steps(args, nullptr, run_model_check);
}

}  // namespace zarn::cli
