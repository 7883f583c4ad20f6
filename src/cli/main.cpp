// zarnctl: the command-line tool for scripted service and production work.
#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "app/program_paths.h"
#include "app/system.h"
#include "cli/commands.h"
#include "cli/download_commands.h"
#include "cli/monitor_commands.h"
#include "cli/settings_commands.h"
#include "ports/port_setup.h"
#include "runtime/clock.h"
#include "runtime/terminal.h"
#include "runtime/text_format.h"
#include "ui/terminal_ui.h"

using namespace zarn;

namespace {

enum class Bound { any, not_negative, above_zero };

// A number option's check: a number written with a point, whatever the computer's language
// setting (a comma is named as such), finite and within `bound` unless that is `any`.
CLI::Validator real_number(Bound bound) {
    return CLI::Validator(
        [bound](std::string& text) -> std::string {
            double value = 0;
            if (!parse_real_text(text, value)) {
                if (text.find(',') != std::string::npos)
                    return "Value " + text + ": write numbers with a point as the decimal separator";
                return "Value " + text + " is not a number";
            }
            if (bound == Bound::any) return {};
            if (std::isfinite(value) && (bound == Bound::above_zero ? value > 0 : value >= 0)) return {};
            return "Value " + text +
                   (bound == Bound::above_zero ? " is not a number above 0"
                                               : " is not a number of 0 or more");
        },
        bound == Bound::above_zero     ? "POSITIVE"
        : bound == Bound::not_negative ? "NONNEGATIVE"
                                       : "NUMBER");
}

// Stores a real option that real_number() has let through; the C library's reading of it would
// follow the locale.
std::function<void(const std::string&)> store_real(std::optional<double>& target) {
    return [&target](const std::string& text) {
        double value = 0;
        if (parse_real_text(text, value)) target = value;
    };
}

// A file description is one line of the settings file: each run of line ends and other control
// characters becomes one space, and the ends are trimmed, so no part of it can become a setting.
std::string description_line(const std::string& text) {
    std::string line;
    bool in_run = false;
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 32 || byte == 127) {
            if (!in_run) line += ' ';
            in_run = true;
            continue;
        }
        in_run = false;
        line += ch;
    }
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// CLI11 says only "A subcommand is required" when the command word is unknown: name it.
int usage_error(CLI::App& cli, const CLI::ParseError& e) {
    if (cli.get_subcommands().empty() && e.get_name() == "RequiredError") {
        for (const std::string& word : cli.remaining()) {
            if (word.empty() || word[0] == '-') continue;
            std::cerr << "zarnctl: unknown command '" << word << "'\n"
                      << "Run with --help for more information.\n";
            return cli::kExitUsage;
        }
        if (cli.remaining().empty()) {
            std::cerr << "zarnctl: a command is required\n"
                      << "Run with --help for more information.\n";
            return cli::kExitUsage;
        }
    }
    const int code = cli.exit(e);
    return code == 0 ? cli::kExitOk : cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    CLI::App cli{"Service tool for ZARN and OLVE pump controllers", "zarnctl"};
    cli.require_subcommand(1);
    std::string port;
    bool use_sim = false;
    std::string home;
    cli.add_option("--port", port, "COMn (through the port map) or a device path");
    cli.add_flag("--sim", use_sim, "talk to the built-in simulated controller");
    cli.add_option("--home", home, "the program folder with the definition files");

    auto* ports_cmd = cli.add_subcommand("ports", "print the ports that open");
    auto* probe_cmd = cli.add_subcommand("probe", "find the controller and print its port and version");
    std::vector<int> get_numbers;
    auto* get_cmd = cli.add_subcommand("get", "read variables");
    get_cmd->add_option("N", get_numbers, "variable numbers")->required();
    int set_number = 0, set_value = 0;
    auto* set_cmd = cli.add_subcommand("set", "write a numeric variable");
    set_cmd->add_option("N", set_number)->required();
    set_cmd->add_option("VALUE", set_value)->required();
    int text_number = 0;
    std::string text_value;
    auto* set_text_cmd = cli.add_subcommand("set-text", "write a text variable");
    set_text_cmd->add_option("N", text_number)->required();
    set_text_cmd->add_option("TEXT", text_value)->required();
    auto* store_cmd =
        cli.add_subcommand("store", "store the settings in the controller's non-volatile memory");
    auto* read_all_cmd = cli.add_subcommand("read-all", "read all settings");
    int convert_number = 0;
    std::optional<int> convert_raw;
    std::optional<double> convert_eng;
    int convert_units = 0;
    auto* convert_cmd = cli.add_subcommand(
        "convert", "a raw count in both unit systems, or an engineering value as a raw count");
    convert_cmd->add_option("N", convert_number)->required();
    auto* raw_option = convert_cmd->add_option("RAW", convert_raw, "the raw count");
    auto* eng_option =
        convert_cmd
            ->add_option_function<std::string>("--eng", store_real(convert_eng), "an engineering value")
            ->check(real_number(Bound::any));
    eng_option->excludes(raw_option);
    convert_cmd->add_option("--units", convert_units, "the unit system of --eng: 0 bar/Nm, 1 psi/lbf.in")
        ->needs(eng_option);
    cli::MonitorOptions monitor_options;
    auto* monitor_cmd = cli.add_subcommand("monitor", "show live pump data and record it");
    monitor_cmd->add_option("--count", monitor_options.count, "live passes to make")
        ->check(real_number(Bound::not_negative));
    monitor_cmd
        ->add_option_function<std::string>("--seconds", store_real(monitor_options.seconds), "seconds to run")
        ->check(real_number(Bound::not_negative));
    monitor_cmd->add_option("--csv", monitor_options.csv, "record a data log to this file");
    monitor_cmd
        ->add_option("--interval", monitor_options.interval,
                     "seconds between logged rows (default every pass)")
        ->check(real_number(Bound::above_zero));
    auto* status_cmd = cli.add_subcommand("status", "print the active status codes");
    int access_level = 1;
    cli.add_option("--access", access_level, "the access level for the settings-file rules (default 1)")
        ->check(CLI::Range(0, 5));
    std::string settings_file, description;
    bool user_only = false;
    auto* save_settings_cmd =
        cli.add_subcommand("save-settings", "read all settings and save them to a file");
    save_settings_cmd->add_option("FILE", settings_file)->required();
    save_settings_cmd->add_flag("--user", user_only, "only the user settings");
    save_settings_cmd->add_option("--desc", description, "the file's description");
    auto* send_settings_cmd = cli.add_subcommand("send-settings", "send a settings file to the controller");
    send_settings_cmd->add_option("FILE", settings_file)->required();
    auto* check_settings_cmd = cli.add_subcommand("check-settings", "check a settings file line by line");
    check_settings_cmd->add_option("FILE", settings_file)->required();
    auto* factory_reset_cmd = cli.add_subcommand("factory-reset", "reset the controller to factory defaults");
    auto* user_defaults_cmd =
        cli.add_subcommand("user-defaults", "reset the user settings to factory defaults");
    auto* save_tuning_cmd = cli.add_subcommand("save-tuning", "save the tuning set of the control mode");
    save_tuning_cmd->add_option("FILE", settings_file)->required();
    save_tuning_cmd->add_option("--desc", description, "the file's description");
    auto* load_tuning_cmd = cli.add_subcommand("load-tuning", "send a tuning file to the controller");
    load_tuning_cmd->add_option("FILE", settings_file)->required();
    auto* diff_settings_cmd =
        cli.add_subcommand("diff-settings", "a settings file beside the controller's values");
    diff_settings_cmd->add_option("FILE", settings_file)->required();
    std::string hex_file;
    cli::DownloadOptions download_options;
    bool& force_hex = download_options.force;
    auto* download_cmd =
        cli.add_subcommand("download", "update the controller's software from an Intel-hex file");
    download_cmd->add_option("FILE", hex_file)->required();
    download_cmd
        ->add_option("--erase-time", download_options.erase_time,
                     "seconds the loader needs to erase its flash (default 30)")
        ->check(CLI::Range(0, 600));
    std::optional<double> drain_limit;
    download_cmd
        ->add_option_function<std::string>("--drain-limit", store_real(drain_limit),
                                           "seconds to wait for the port's output to drain before each byte "
                                           "(default 0: no wait)")
        ->check(real_number(Bound::not_negative));
    download_cmd->add_flag("--force", force_hex, "send a file that fails the hex file check");
    auto* restart_cmd = cli.add_subcommand(
        "download-restart", "finish a download that stopped with the controller in its loader");
    restart_cmd->add_option("FILE", hex_file)->required();
    restart_cmd->add_flag("--force", force_hex, "send a file that fails the hex file check");
    std::vector<std::string> raw_bytes;
    auto* raw_cmd = cli.add_subcommand("raw", "send one frame of hexadecimal bytes and print the reply");
    raw_cmd->add_option("BYTE", raw_bytes)->required();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return usage_error(cli, e);
    }
    if (use_sim && !port.empty()) {
        std::cerr << "--port and --sim exclude each other\n";
        return cli::kExitUsage;
    }

    const std::filesystem::path program_dir =
        home.empty() ? find_program_dir(argv[0]) : std::filesystem::path(home);
    RealClock clock;
    TerminalUi ui(std::cerr, std::cin, stdin_is_terminal(), stderr_is_terminal());
    PortSetup setup(clock, program_dir);
    System system(ui, clock, setup.opener(), program_dir);
    system.messages.show_messages = 0;

    std::string error;
    if (!setup.configure(system.ports, use_sim, port, system.options.options_filename(), &error)) {
        std::cerr << error << "\n";
        return cli::kExitFailed;
    }
    // The status command reports an unreadable status definition file itself,
    // with the raw status words; no other command reads the codes.
    if (*status_cmd) system.status.ask_to_quit_without_file = false;
    if (!system.load_definitions()) return cli::kExitFailed;

    system.access.access_level = access_level;
    cli::CommandContext context{system, std::cout, std::cerr, setup.shown_device()};
    if (*ports_cmd) return cli::cmd_ports(context);
    if (*probe_cmd) return cli::cmd_probe(context);
    if (*get_cmd) return cli::cmd_get(context, get_numbers);
    if (*set_cmd) return cli::cmd_set(context, set_number, set_value);
    if (*set_text_cmd) return cli::cmd_set_text(context, text_number, text_value);
    if (*store_cmd) return cli::cmd_store(context);
    if (*read_all_cmd) return cli::cmd_read_all(context);
    if (*raw_cmd) return cli::cmd_raw(context, raw_bytes);
    if (*monitor_cmd) return cli::cmd_monitor(context, monitor_options);
    if (*save_settings_cmd)
        return cli::cmd_save_settings(context, settings_file, user_only, description_line(description));
    if (*send_settings_cmd) return cli::cmd_send_settings(context, settings_file);
    if (*check_settings_cmd) return cli::cmd_check_settings(context, settings_file);
    if (*factory_reset_cmd) return cli::cmd_factory_reset(context);
    if (*user_defaults_cmd) return cli::cmd_user_defaults(context);
    if (*save_tuning_cmd) return cli::cmd_save_tuning(context, settings_file, description_line(description));
    if (*load_tuning_cmd) return cli::cmd_load_tuning(context, settings_file);
    if (*diff_settings_cmd) return cli::cmd_diff_settings(context, settings_file);
    if (*download_cmd) {
        download_options.drain_limit = drain_limit.value_or(0.0);
        return cli::cmd_download(context, hex_file, download_options);
    }
    if (*restart_cmd) return cli::cmd_download_restart(context, hex_file, force_hex);
    if (*status_cmd) return cli::cmd_status(context);
    if (*convert_cmd) {
        if (convert_eng) return cli::cmd_convert_eng(context, convert_number, *convert_eng, convert_units);
        if (convert_raw) return cli::cmd_convert_raw(context, convert_number, *convert_raw);
        std::cerr << "convert needs RAW or --eng VALUE\n";
        return cli::kExitUsage;
    }
    return cli::kExitUsage;
}
