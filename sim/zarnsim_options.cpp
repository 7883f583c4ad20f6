/*
 * Parses the simulator's command-line arguments into a ZarnsimOptions and supplies the matching
 * usage text. Each argument is matched by name; a value comes either after "=" in the same
 * argument or from the next argument. Values are checked for form and range, and the first bad one
 * stops parsing with a message in `error`. Single-valued options overwrite earlier ones, while
 * --fault and --refuse-record accumulate. The home folder and the state file are resolved only
 * after the loop, so they can be given in either order.
 */
#include "sim/zarnsim_options.h"

#include <charconv>

namespace zarn::sim {

namespace {

constexpr const char* kDefaultStateFile = "zarnsim-nvram.txt";

template <class T>
bool parse_number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

// A byte mask, decimal or hexadecimal after 0x.
bool parse_mask(const std::string& text, int& out) {
    // The text must be longer than the prefix, so a bare "0x" goes to parse_number and fails
    // there. For example, "0x80" gives 128, and "200" is read as decimal 200.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data() + 2, end, out, 16);
        return error == std::errc() && stop == end;
    }
    return parse_number(text, out);
}

}  // namespace

// Returns the help text as one string. The defaults it names for baud and latency are not set in
// this file, and --help only sets options.help.
std::string zarnsim_usage() {
    return "usage: zarnsim [options]\n"
           "Serves a simulated ZARN/OLVE pump controller on a pseudo-terminal and prints its device path.\n"
           "  --home DIR              program folder with canvars.csv (default: the program's folder)\n"
           "  --state FILE            non-volatile memory file (default: HOME/zarnsim-nvram.txt)\n"
           "  --baud N                line speed (default 38400, or 9600 with --standard)\n"
           "  --no-pace               answer at once instead of at the pace of the baud rate\n"
           "  --model N               controller model, variable 33: 1 ZARN, 8 KX07, 2 OLVE\n"
           "  --standard              an older standard OLVE controller (standard-protocol text reads only)\n"
           "  --power-up-text TEXT    line sent when the host first opens the line and at each restart\n"
           "  --latency S             seconds before each reply starts\n"
           "  --load BAR              the pump's load: its pressure at full displacement (default 150)\n"
           "  --vbias-null COUNTS     the bias (43) at which the pump holds its command (default 22600)\n"
           "  --vbias-drift C         counts a second the bias null drifts (default 0)\n"
           "  --fault NAME            switch on the status code of that name in canstatus.csv (repeatable)\n"
           "  --boot-handshake        start in the loader: send W every 0.1 s until a Z comes\n"
           "  --refuse-download       answer the start of a download (read of 8193) with CommandFAIL\n"
           "  --refuse-record K       answer record K of a download (0-based) with RxWR once (repeatable)\n"
           "  --erase-seconds S       seconds the loader erases before it takes records (default 0)\n"
           "  --reset-seconds S       seconds from the end record until the application answers (default 5)\n"
           "  --frame-log FILE        append every frame received to FILE, a line each, flushed as it\n"
           "                          arrives (\"31 80 15 31 write 21\")\n"
           "  --help                  this text\n"
           "Faults of the line. A reply is the controller's answer to one frame or loader record;\n"
           "frames that get no answer count for nothing. Every N-th counts all replies from the start,\n"
           "whatever the faults do to them; 0 switches a fault off.\n"
           "  --delay S               seconds added before every reply (e.g. 0.3; may be more than the\n"
           "                          host's time-out: the reply then comes after the host gave up)\n"
           "  --drop-every N          lose every N-th reply\n"
           "  --drop-probability P    lose each reply with probability P\n"
           "  --seed N                seed of the lost replies\n"
           "  --garble-every N        flip the bits of the garble mask in each byte of every N-th reply\n"
           "  --garble-mask M         the garble mask, 1 to 255, decimal or 0x hex (default 0x01)\n"
           "  --short-every N         cut every N-th reply to its first K bytes\n"
           "  --short-bytes K         the K of --short-every, 0 or more (default 2)\n"
           "  --silent-after N        fall silent on the N-th frame: it and all after it are received\n"
           "                          but never answered, and the line stays open\n"
           "  --hang-up-after N       hang up on the N-th frame and exit\n"
           "A controller whose software does not match the host's definition files:\n"
           "  --block-bytes-change N  answer data commands with live data blocks N bytes longer than\n"
           "                          their definition (0x00 after the last value), or shorter when N\n"
           "                          is negative\n"
           "Signal SIGUSR1 restarts the controller: unstored settings are lost and the power-up line is "
           "sent.\n";
}

bool parse_zarnsim_options(const std::vector<std::string>& args, const std::filesystem::path& default_home,
                           ZarnsimOptions& options, std::string& error) {
    // The options and the error start from their defaults on every call, so nothing left from an
    // earlier parse carries over.
    options = ZarnsimOptions{};
    error.clear();
    // Pacing is on unless --no-pace turns it off.
    options.config.pace = true;
    std::optional<std::filesystem::path> home;
    std::optional<std::filesystem::path> state;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        // Only arguments that start with "--" are split, at their first '='. "--baud=9600" becomes
        // the name "--baud" with the value "9600", while "-h=1" stays whole and falls through to
        // "unknown option".
        if (size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inline_value = name.substr(equals + 1);
            name.resize(equals);
        }
        // A value given inline takes precedence. Otherwise the next argument is consumed whatever
        // it looks like, so "--home --standard" takes "--standard" as the folder. A name at the
        // end of the list with no value fails with "needs a value".
        auto take_value = [&](std::string& value) {
            if (inline_value) {
                value = *inline_value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "zarnsim: " + name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Sets the error text only when the value is missing or is not a number. Range checks made
        // after a true return leave `error` empty, and the generic "out of range" message below is
        // used instead.
        auto take_number = [&](auto& out) {
            std::string value;
            if (!take_value(value)) return false;
            if (parse_number(value, out)) return true;
            error = "zarnsim: " + name + ": not a number: " + value;
            return false;
        };
        // A switch given a value is a typing error, not a switch to turn on.
        auto take_switch = [&](bool& out, bool value) {
            if (inline_value) {
                error = "zarnsim: " + name + " takes no value";
                return false;
            }
            out = value;
            return true;
        };
        std::string text;
        bool ok = true;
        // Each branch sets `ok`, and a false `ok` ends the parse at the check after the chain.
        if (name == "--help" || name == "-h") {
            ok = take_switch(options.help, true);
        } else if (name == "--no-pace") {
            ok = take_switch(options.config.pace, false);
        } else if (name == "--standard") {
            ok = take_switch(options.config.standard_controller, true);
        } else if (name == "--home") {
            ok = take_value(text);
            // An empty folder is accepted here and replaces default_home.
            home = text;
        } else if (name == "--state") {
            ok = take_value(text);
            state = text;
        } else if (name == "--frame-log") {
            // "--frame-log=" or an empty next argument is refused. It gets "value out of range"
            // because take_value itself succeeded.
            ok = take_value(text) && !text.empty();
            options.frame_log = text;
        } else if (name == "--power-up-text") {
            ok = take_value(options.config.power_up_text);
        } else if (name == "--baud") {
            // A zero or negative baud is refused, for example "--baud 0" gives "zarnsim: --baud:
            // value out of range".
            ok = take_number(options.config.baud) && options.config.baud > 0;
        } else if (name == "--model") {
            ok = take_number(options.config.model);
            // Giving --model sets keep_model, whatever value follows.
            options.config.keep_model = true;
        } else if (name == "--latency") {
            ok = take_number(options.config.latency) && options.config.latency >= 0.0;
        } else if (name == "--delay") {
            ok = take_number(options.faults.delay) && options.faults.delay >= 0.0;
        } else if (name == "--drop-every") {
            ok = take_number(options.faults.drop_every) && options.faults.drop_every >= 0;
        } else if (name == "--drop-probability") {
            double& p = options.faults.drop_probability;
            // The bounds are inclusive: 0 never drops a reply by chance and 1 drops every reply.
            ok = take_number(p) && p >= 0.0 && p <= 1.0;
        } else if (name == "--seed") {
            ok = take_number(options.config.seed);
        } else if (name == "--vbias-null") {
            ok = take_number(options.config.vbias_null);
        } else if (name == "--vbias-drift") {
            ok = take_number(options.config.vbias_drift_per_s);
        } else if (name == "--load") {
            ok = take_number(options.config.load_bar) && options.config.load_bar >= 0.0;
        } else if (name == "--fault") {
            // Each --fault adds one name, and an empty name is refused. The names are not checked
            // against canstatus.csv here.
            ok = take_value(text) && !text.empty();
            options.status_faults.push_back(text);
        } else if (name == "--boot-handshake") {
            ok = take_switch(options.config.boot_handshake, true);
        } else if (name == "--refuse-download") {
            bool refuse = false;
            ok = take_switch(refuse, true);
            options.faults.boot.refuse_start = StartRefusal::kCommandFail;
        } else if (name == "--refuse-record") {
            int record = 0;
            ok = take_number(record) && record >= 0;
            // Giving the same K twice adds two to its entry, while different K values are kept
            // separately.
            if (ok) ++options.faults.boot.refuse_record[record];
        } else if (name == "--erase-seconds") {
            ok = take_number(options.config.boot_erase_seconds) && options.config.boot_erase_seconds >= 0.0;
        } else if (name == "--reset-seconds") {
            ok = take_number(options.config.boot_reset_seconds) && options.config.boot_reset_seconds >= 0.0;
        } else if (name == "--garble-every") {
            ok = take_number(options.faults.garble_every) && options.faults.garble_every >= 0;
        } else if (name == "--garble-mask") {
            // The mask is parsed by parse_mask rather than take_number so that the 0x form is
            // accepted. Only 1 to 255 is stored, so "--garble-mask 0" or "0x100" is refused as out
            // of range.
            int mask = 0;
            ok = take_value(text);
            if (ok && !parse_mask(text, mask)) {
                error = "zarnsim: " + name + ": not a number: " + text;
                ok = false;
            }
            ok = ok && mask >= 1 && mask <= 0xFF;
            if (ok) options.faults.garble_mask = static_cast<std::uint8_t>(mask);
        } else if (name == "--short-every") {
            ok = take_number(options.faults.short_every) && options.faults.short_every >= 0;
        } else if (name == "--short-bytes") {
            ok = take_number(options.faults.short_bytes) && options.faults.short_bytes >= 0;
        } else if (name == "--silent-after") {
            ok = take_number(options.faults.silent_after) && options.faults.silent_after >= 0;
        } else if (name == "--block-bytes-change") {
            // The change may be negative, so it has no range check, unlike the other counts.
            ok = take_number(options.faults.block_size_change);
        } else if (name == "--hang-up-after") {
            ok = take_number(options.faults.hang_up_after) && options.faults.hang_up_after >= 0;
        } else {
            // The message quotes the argument as given, including any "=value".
            error = "zarnsim: unknown option " + args[i];
            return false;
        }
        if (!ok) {
            // Any failure that did not write its own message, which means a range check, gets this
            // generic one.
            if (error.empty()) error = "zarnsim: " + name + ": value out of range";
            return false;
        }
    }
    // With no --home, default_home is used.
    options.config.program_folder = home.value_or(default_home);
    // The default state file follows the final home folder, for example "--home /opt/z" gives
    // /opt/z/zarnsim-nvram.txt. A --state path is used exactly as typed and is not joined to the
    // home folder.
    options.config.nonvolatile_file = state.value_or(options.config.program_folder / kDefaultStateFile);
    return true;
}

}  // namespace zarn::sim
