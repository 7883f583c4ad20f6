/*
 * Turns the command line into StartOptions, each flag set by whether its letters appear anywhere
 * in the line.
 */
#include "app/start_options.h"

#include "runtime/text_utils.h"

namespace zarn {

StartOptions parse_command_line(const std::string& command_line) {
    auto has = [&](const char* option) { return strfind_ul(command_line, option); };
    StartOptions o;
    o.sdbg = has("sdbg");
    o.dev = has("dev");
    o.eng = has("eng");
    o.qzp = has("qzp");
    o.varpnl = has("varpnl");
    o.nodsp = has("nodsp");
    o.use601 = has("601");
    o.askcon = has("askcon");
    o.no_connect = has("-c");
    o.dbg53 = has("dbg53");
    // "-v" counts only together with "dev"; alone it leaves few_variables false.
    o.few_variables = has("-v") && o.dev;
    o.ptmode = has("ptmode");
    o.startupmode = has("startupmode");
    return o;
}

}  // namespace zarn
