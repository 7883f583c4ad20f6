/*
 * Sends one frame built from hex words typed on the command line and prints whatever comes back as
 * hex. check_raw validates every word and the count before run_raw fills the frame, sends it,
 * reads the reply and prints it.
 */
#include "cli/raw_command.h"

#include <ostream>

#include "cli/link_reports.h"
#include "link/byte_text.h"
#include "runtime/ascii.h"

namespace zarn::cli {

namespace {

// "31", "0x31", "0X31": 0..255, or -1.
int parse_hex_byte(const std::string& text) {
    // Examples: "0x3F" becomes "3F", which is 63. "7" is 7. "123" is -1. "0x" is too short to lose
    // its prefix and fails the hex test.
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 2) return -1;
    for (char& ch : digits) ch = ascii_upper(ch);
    if (!ishex(digits)) return -1;
    return hextodec(digits);
}

int check_raw(CommandContext& c, const std::vector<std::string>& bytes) {
    for (const std::string& b : bytes) {
        if (parse_hex_byte(b) < 0) {
            c.err << "Not a hexadecimal byte: " << b << "\n";
            return kExitUsage;
        }
    }
    // The frame holds at most kIntBufferSize-1 bytes, which leaves at least one -1 entry after
    // them.
    if (bytes.size() >= kIntBufferSize) {
        c.err << "At most " << kIntBufferSize - 1 << " bytes fit in one frame\n";
        return kExitUsage;
    }
    return kExitOk;
}

int run_raw(CommandContext& c, const std::vector<std::string>& bytes) {
    IntBuffer frame;
    // Every slot after the typed bytes stays -1.
    frame.fill(-1);
    for (size_t i = 0; i < bytes.size(); ++i) frame[i] = parse_hex_byte(bytes[i]);
    c.system.link.comwritebuf(frame);
    IntBuffer reply;
    // Whatever comes until the line is quiet for one read time-out.
    const int n = c.system.link.comread(999, reply);
    // A vanished port is a failure. An empty reply is not: it prints an empty line and a note on
    // stderr.
    if (report_port_gone(c)) return kExitFailed;
    std::string line;
    for (int i = 0; i < n; ++i) line += (i ? " " : "") + dectohex2(reply[i]);
    c.out << line << "\n";
    if (n == 0) c.err << "(no reply)\n";
    return kExitOk;
}

}  // namespace

CommandRun declare_raw(CLI::App& app) {
    auto bytes = std::make_shared<std::vector<std::string>>();
    app.add_option("BYTE", *bytes)->required();
    return bind_steps(bytes, check_raw, run_raw);
}

}  // namespace zarn::cli
