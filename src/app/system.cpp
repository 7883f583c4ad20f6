#include "app/system.h"

#include "runtime/text_format.h"

namespace zarn {

System::System(UserInterface& ui_, Clock& clock_, PortOpener opener, std::filesystem::path program_dir_)
    : ui(ui_),
      clock(clock_),
      messages(ui_, clock_),
      variables(ui_, clock_),
      link(ui_, clock_, ports, std::move(opener)),
      tx(link, variables, ui_, clock_, messages),
      connection(link, tx, ui_, clock_, messages),
      program_dir(std::move(program_dir_)) {
    variables.canvars_filename = program_dir / "canvars.csv";
    variables.request_exit = [this] { program_running = 0; };
}

bool System::load_definitions() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(variables.canvars_filename, ec)) {
        ui.message_box("FATAL ERROR",
                       strformat("Variiable defintion file was not found\n%s\n\nZARN GUI cannot run",
                                 variables.canvars_filename.string().c_str()));
        program_running = 0;
        return false;
    }
    variables.init_variables();
    return program_running != 0;
}

}  // namespace zarn
