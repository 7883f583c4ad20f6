/*
 * Runs download and download-restart, which share one argument struct and one check. The check
 * reads the whole hex file before any link is made, so a file that fails it sends nothing unless
 * --force is given. The run step selects the file, sets HexDownload up to run unattended and
 * starts the transfer, and exit_status turns the download's result into an exit status with a
 * message saying what to do next.
 */
#include "cli/download_commands.h"

#include <memory>
#include <optional>
#include <ostream>

#include "cli/number_options.h"
#include "runtime/utf8_path.h"

namespace zarn::cli {

namespace {

// On success the file's summary goes to err; when select_hexfile refuses the file the command
// fails with nothing more said here.
bool select(CommandContext& c, const std::string& file) {
    HexDownload& d = c.system.download;
    d.hex_filename = path_from_utf8(file);
    if (!d.select_hexfile(d.hex_filename)) return false;
    c.err << d.hex_report.summary() << "\n";
    return true;
}

// The file's own whole-file check, before anything is sent: a file it rejects goes only with --force.
bool file_passes_check(CommandContext& c, const std::string& file, bool force) {
    HexDownload& d = c.system.download;
    // Any return other than 1 means the file could not be read as Intel hex; a readable file that
    // fails validation has each problem printed before --force is weighed.
    if (d.open_view_hex_file(path_from_utf8(file)) != 1) {
        c.err << "Not an Intel-hex file: " << file << "\n";
        return false;
    }
    if (d.hex_report.valid) return true;
    for (const std::string& problem : d.hex_report.problems) c.err << problem << "\n";
    if (force) {
        c.err << "Sending it anyway (--force): the controller checks every record it receives\n";
        return true;
    }
    c.err << "Nothing was sent: " << file << " fails the hex file check (--force sends it anyway)\n";
    return false;
}

int exit_status(CommandContext& c) {
    // Only completed gives kExitOk; link_lost and not_back both point to download-restart, and
    // not_restored names the settings file kept from before the download.
    switch (c.system.download.result) {
        case HexDownload::Result::completed:
            return kExitOk;
        case HexDownload::Result::link_lost:
            c.err << "The download stopped: the link was lost. Run download-restart to finish it.\n";
            return kExitFailed;
        case HexDownload::Result::terminated:
            c.err << "Downloading hex file terminated\n";
            return kExitFailed;
        case HexDownload::Result::not_back:
            c.err << "The controller did not answer after the download: it may still be in its loader.\n"
                     "Finish with: zarnctl download-restart FILE\n";
            return kExitFailed;
        case HexDownload::Result::not_restored:
            c.err << "The new software is in, but the settings saved before the download were not all "
                     "restored ("
                  << path_to_utf8(c.system.settings.temp_settings_filename) << ")\n";
            return kExitFailed;
        case HexDownload::Result::abandoned:
            c.err << "The download was not started\n";
            return kExitFailed;
        default:
            return kExitFailed;
    }
}

struct DownloadArgs {
    std::string file;
    int erase_time = 30;                // seconds the loader erases its flash
    std::optional<double> drain_limit;  // seconds to wait for the port's output to drain before each byte
    bool force = false;                 // send a file that fails the hex file check
};

std::shared_ptr<DownloadArgs> add_file_arguments(CLI::App& app) {
    auto args = std::make_shared<DownloadArgs>();
    app.add_option("FILE", args->file)->required();
    return args;
}

void add_force_flag(CLI::App& app, DownloadArgs& args) {
    app.add_flag("--force", args.force, "send a file that fails the hex file check");
}

int check_file(CommandContext& c, const DownloadArgs& a) {
    return file_passes_check(c, a.file, a.force) ? kExitOk : kExitFailed;
}

int run_download(CommandContext& c, const DownloadArgs& a) {
    System& s = c.system;
    s.connection.get_data_on = 0;
    if (!select(c, a.file)) return kExitFailed;
    HexDownload& d = s.download;
    d.autoload = 1;
    d.unattended = true;
    d.download_devpanel = 0;
    d.erase_time = a.erase_time;
    // A --drain-limit left out becomes 0.0, and the erase time comes from --erase-time, limited to
    // 0..600 with 30 by default.
    d.drain_limit = a.drain_limit.value_or(0.0);  // no wait unless asked for
    d.transfer_canbus_hexfile(0);
    return exit_status(c);
}

int run_download_restart(CommandContext& c, const DownloadArgs& a) {
    System& s = c.system;
    s.flags.devmode = 1;  // the file may be chosen without a connected controller
    if (!select(c, a.file)) return kExitFailed;
    // No erase time or drain limit is set here; the controller is already in its loader, which the
    // loader link reaches through the first port that opens.
    s.download.unattended = true;
    s.download.transfer_hexfile_cubeready();
    return exit_status(c);
}

}  // namespace

CommandRun declare_download(CLI::App& app) {
    auto args = add_file_arguments(app);
    app.add_option("--erase-time", args->erase_time,
                   "seconds the loader needs to erase its flash (default 30)")
        ->check(CLI::Range(0, 600));
    add_real_option(app, "--drain-limit", args->drain_limit,
                    "seconds to wait for the port's output to drain before each byte (default 0: no wait)",
                    Bound::not_negative);
    add_force_flag(app, *args);
    // check_file runs before make_link, so a refused file is never sent and the controller is not
    // touched.
    return bind_steps(args, check_file, run_download);
}

CommandRun declare_download_restart(CLI::App& app) {
    auto args = add_file_arguments(app);
    add_force_flag(app, *args);
    return bind_steps(args, check_file, run_download_restart);
}

}  // namespace zarn::cli
