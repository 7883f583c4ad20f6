#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/system.h"

namespace zarn::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Each command prints its results on `out` and its messages through the
// System's user interface; the result is the exit status.
struct CommandContext {
    System& system;
    std::ostream& out;
    std::ostream& err;
    // The device path given with --port, printed instead of COMn.
    std::string port_device;
};

int cmd_ports(CommandContext& c);
int cmd_probe(CommandContext& c);
int cmd_get(CommandContext& c, const std::vector<int>& numbers);
int cmd_set(CommandContext& c, int number, int value);
int cmd_set_text(CommandContext& c, int number, const std::string& text);
int cmd_store(CommandContext& c);
int cmd_read_all(CommandContext& c);
int cmd_raw(CommandContext& c, const std::vector<std::string>& bytes);
// A raw count in both unit systems, or an engineering value as a raw count;
// every other variable holds its factory default. No controller is needed.
int cmd_convert_raw(CommandContext& c, int number, int raw);
int cmd_convert_eng(CommandContext& c, int number, double eng, int units);

// The link is gone, or the controller no longer answers on a port that is still there.
void report_lost_link(CommandContext& c);

// "31", "0x31", "0X31": 0..255, or -1.
int parse_hex_byte(const std::string& text);

}  // namespace zarn::cli
