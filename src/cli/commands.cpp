/*
 * Runs commands that each check their arguments, connect to the controller themselves and then
 * act: listing ports, probing, reading and writing variables, storing, reading every setting and
 * sending a raw frame, plus an offline conversion between raw counts and engineering values.
 * Results go to out and messages to err, and each returns kExitOk, kExitFailed or kExitUsage.
 * Argument errors return kExitUsage before connect is called, so a bad command line opens no port.
 */
#include "cli/commands.h"

#include <cmath>
#include <ostream>

#include "link/byte_text.h"
#include "runtime/ascii.h"
#include "runtime/text_format.h"
#include "ui/text_utils.h"
#include "variables/scaling.h"

namespace zarn::cli {

namespace {

// The --port device path wins when given; otherwise the COMn name of the port the link uses.
std::string port_label(const CommandContext& c) {
    if (!c.port_device.empty()) return c.port_device;
    return PortMap::name(c.system.link.comport);
}

// Finds the controller as the program does at start and checks it answers.
bool connect(CommandContext& c) {
    System& s = c.system;
    if (s.connection.open_and_connect32()) return true;
    bool any_port = false;
    for (int port = 1; port <= SerialLink::kMaxPort; ++port) any_port = any_port || s.link.portarray[port];
    // The search has already said "CONTROLLER NOT FOUND"; say why when no port opened at all.
    if (!any_port)
        c.err << "No serial port could be opened" << (c.port_device.empty() ? "" : ": " + c.port_device)
              << "\n";
    return false;
}

bool check_number(CommandContext& c, int number) {
    if (VariableTable::valid_number(number)) return true;
    c.err << "Variable number " << number << " is outside 0 to " << kVariableCount - 1 << "\n";
    return false;
}

// The find result is dereferenced unchecked, so callers pass only numbers that check_number
// accepted.
void print_variable(CommandContext& c, int number) {
    const Variable& v = *c.system.variables.find(number);
    if (v.kind == kind_text)
        c.out << number << "=" << without_line_end(v.text) << "\n";
    else
        c.out << number << "=" << v.value << "\n";
}

// True only when the port itself is gone; a port still there whose controller has gone silent is
// not caught here.
bool lost(CommandContext& c) {
    if (!c.system.link.port_gone()) return false;
    c.err << "COMMUNICATION LOST: the serial port " << port_label(c) << " went away\n";
    return true;
}

}  // namespace

// Says exactly one of two things: that the port went away, or, when it is still there, that the
// controller stopped answering on it.
void report_lost_link(CommandContext& c) {
    if (!lost(c))
        c.err << "COMMUNICATION LOST: the controller stopped answering on " << port_label(c) << "\n";
}

int cmd_ports(CommandContext& c) {
    c.out << c.system.connection.scan_open_ports() << "\n";
    return kExitOk;
}

int cmd_probe(CommandContext& c) {
    Connection& connection = c.system.connection;
    // Raised only around the search, so a standard OLVE controller is looked for too, and lowered
    // again before the result is checked, found or not.
    connection.test_for_stdolve = 1;
    const bool found = connect(c);
    connection.test_for_stdolve = 0;
    if (!found) return kExitFailed;
    c.out << port_label(c) << " " << without_line_end(c.system.variables.find(2)->text) << "\n";
    connection.check_ZARN_pump(true);
    // ZARN wins over KX07, and OLVE is printed when neither flag is set.
    c.out << (connection.ZARN_pump ? "ZARN" : connection.KX07_controller ? "KX07" : "OLVE") << "\n";
    return kExitOk;
}

int cmd_get(CommandContext& c, const std::vector<int>& numbers) {
    // Every number is checked before connecting, so one bad number ends with kExitUsage and
    // nothing read.
    for (int n : numbers)
        if (!check_number(c, n)) return kExitUsage;
    if (!connect(c)) return kExitFailed;
    int status = kExitOk;
    for (int n : numbers) {
        if (c.system.tx.read_pump_variable(n) != 1) {
            c.err << "Variable " << n << " could not be read: no whole reply\n";
            // A missing reply on a link that still works marks the run failed but goes on: for get
            // 3 4 where only 3 gets no whole reply, 4 is still printed and the exit status is 1.
            if (c.system.link.port_gone() || !c.system.tx.controller_answers()) {
                report_lost_link(c);
                return kExitFailed;
            }
            status = kExitFailed;
            continue;
        }
        print_variable(c, n);
    }
    return status;
}

int cmd_set(CommandContext& c, int number, int value) {
    if (!check_number(c, number)) return kExitUsage;
    if (value < 0 || value > 65535) {
        c.err << "Value " << value << " is outside 0 to 65535\n";
        return kExitUsage;
    }
    // The kind comes from the local definitions, so a text variable is refused before connecting.
    if (c.system.variables.find(number)->kind == kind_text) {
        c.err << "Variable " << number << " holds a text: use set-text\n";
        return kExitUsage;
    }
    if (!connect(c)) return kExitFailed;
    c.system.tx.send_command_data(number, value);
    return lost(c) ? kExitFailed : kExitOk;
}

int cmd_set_text(CommandContext& c, int number, const std::string& text) {
    if (!check_number(c, number)) return kExitUsage;
    const Variable& v = *c.system.variables.find(number);
    // An undefined variable passes; the length bound applies only to text variables: with
    // max_value 16, a 17-character text is refused.
    if (v.defined() && v.kind != kind_text) {
        c.err << "Variable " << number << " holds a number: use set\n";
        return kExitUsage;
    }
    // A text variable's max_value is the longest text the controller keeps.
    if (v.kind == kind_text && static_cast<long long>(text.size()) > v.max_value) {
        c.err << "The text has " << text.size() << " characters: variable " << number << " holds at most "
              << v.max_value << "\n";
        return kExitUsage;
    }
    for (char ch : text) {
        // The cast makes bytes above 127 fail the upper bound instead of reading as negative, so
        // only 32 to 126 pass.
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) {
            c.err << "The text may hold printable characters only\n";
            return kExitUsage;
        }
    }
    if (!connect(c)) return kExitFailed;
    c.system.tx.set_variable_string(number, text);
    return lost(c) ? kExitFailed : kExitOk;
}

int cmd_store(CommandContext& c) {
    if (!connect(c)) return kExitFailed;
    c.system.tx.save_to_novram();
    return lost(c) ? kExitFailed : kExitOk;
}

int cmd_read_all(CommandContext& c) {
    if (!connect(c)) return kExitFailed;
    const int result = c.system.tx.read_pump_variables(1);
    if (result == Transactions::kLinkLost) {
        report_lost_link(c);
        return kExitFailed;
    }
    // Variable 0 is skipped; only bulk-read variables that came from the controller print, so a
    // partial read still shows what arrived and exits 1.
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *c.system.variables.find(n);
        if (v.read_in_bulk() && v.from_controller) print_variable(c, n);
    }
    // The settings that did not come whole were named by the read itself.
    return result == Transactions::kReadComplete ? kExitOk : kExitFailed;
}

namespace {

// The scaled variable to convert, with every variable at its factory default.
Variable* scaled_variable(CommandContext& c, int number) {
    if (!check_number(c, number)) return nullptr;
    VariableTable& vars = c.system.variables;
    Variable* v = vars.find(number);
    if (!v->defined() || (v->scale_type != 1 && v->scale_type != 2)) {
        c.err << "Variable " << number << " has no scale\n";
        return nullptr;
    }
    // Every value is reset to its factory default before conversion, so the result does not rest
    // on anything read or set before.
    for (int n = 0; n < kVariableCount; ++n) vars.find(n)->value = vars.find(n)->default_value;
    return v;
}

}  // namespace

int cmd_convert_raw(CommandContext& c, int number, int raw) {
    Variable* v = scaled_variable(c, number);
    if (!v) return kExitFailed;
    // The raw count is stored and update_variable_controls works out scaled_value for both unit
    // systems, printed as N=raw value0 unit0 value1 unit1 at the variable's precision.
    v->value = raw;
    c.system.display.update_variable_controls(number);
    c.out << number << "=" << raw;
    for (int k = 0; k < 2; ++k)
        c.out << " " << format_real(v->scaled_value[k], v->precision) << " " << v->unit_name[k];
    c.out << "\n";
    return kExitOk;
}

int cmd_convert_eng(CommandContext& c, int number, double eng, int units) {
    if (!std::isfinite(eng)) {
        c.err << "--eng " << eng << " is not a finite number\n";
        return kExitUsage;
    }
    if (units != 0 && units != 1) {
        c.err << "--units is 0 (bar, Nm) or 1 (psi, lbf.in)\n";
        return kExitUsage;
    }
    if (!scaled_variable(c, number)) return kExitFailed;
    c.system.variables.display_units = units;
    c.out << set_scaled_variable_value(c.system.variables, number, eng) << "\n";
    return kExitOk;
}

int parse_hex_byte(const std::string& text) {
    std::string digits = text;
    // The prefix is dropped only from texts longer than two characters, so "0x" alone goes to the
    // hex check as it is; "0x1f" becomes "1F" and gives 31, while "123" is refused for its length.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 2) return -1;
    for (char& ch : digits) ch = ascii_upper(ch);
    if (!ishex(digits)) return -1;
    return hextodec(digits);
}

int cmd_raw(CommandContext& c, const std::vector<std::string>& bytes) {
    std::vector<int> values;
    for (const std::string& b : bytes) {
        int v = parse_hex_byte(b);
        if (v < 0) {
            c.err << "Not a hexadecimal byte: " << b << "\n";
            return kExitUsage;
        }
        values.push_back(v);
    }
    // At most kIntBufferSize - 1 bytes, so at least one slot of the frame keeps the -1 the fill
    // puts after the given bytes.
    if (values.size() >= kIntBufferSize) {
        c.err << "At most " << kIntBufferSize - 1 << " bytes fit in one frame\n";
        return kExitUsage;
    }
    if (!connect(c)) return kExitFailed;
    IntBuffer frame;
    frame.fill(-1);
    for (size_t i = 0; i < values.size(); ++i) frame[i] = values[i];
    c.system.link.comwritebuf(frame);
    IntBuffer reply;
    // Whatever comes until the line is quiet for one read time-out.
    const int n = c.system.link.comread(999, reply);
    if (lost(c)) return kExitFailed;
    std::string line;
    // Each reply byte as two hex digits with spaces between; an empty reply still prints an empty
    // line and exits kExitOk.
    for (int i = 0; i < n; ++i) line += (i ? " " : "") + dectohex2(reply[i]);
    c.out << line << "\n";
    if (n == 0) c.err << "(no reply)\n";
    return kExitOk;
}

}  // namespace zarn::cli
