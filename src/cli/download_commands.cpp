#include "cli/download_commands.h"

#include <ostream>

namespace zarn::cli {

namespace {

bool select(CommandContext& c, const std::string& file) {
    HexDownload& d = c.system.download;
    d.hex_filename = file;
    if (!d.select_hexfile(file)) return false;
    c.err << d.hex_report.summary() << "\n";
    return true;
}

// The file's own whole-file check, before anything is sent: a file it rejects goes only with --force.
bool file_passes_check(CommandContext& c, const std::string& file, bool force) {
    HexDownload& d = c.system.download;
    if (d.open_view_hex_file(file) != 1) {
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
                  << c.system.settings.temp_settings_filename.string() << ")\n";
            return kExitFailed;
        case HexDownload::Result::abandoned:
            c.err << "The download was not started\n";
            return kExitFailed;
        default:
            return kExitFailed;
    }
}

}  // namespace

int cmd_download(CommandContext& c, const std::string& file, const DownloadOptions& options) {
    System& s = c.system;
    if (!file_passes_check(c, file, options.force)) return kExitFailed;
    s.connection.connect_read_variables();
    if (s.connection.connection_status != connected) return kExitFailed;
    s.connection.get_data_on = 0;
    if (!select(c, file)) return kExitFailed;
    HexDownload& d = s.download;
    d.autoload = 1;
    d.unattended = true;
    d.download_devpanel = 0;
    d.erase_time = options.erase_time;
    d.drain_limit = options.drain_limit;
    d.transfer_canbus_hexfile(0);
    return exit_status(c);
}

int cmd_download_restart(CommandContext& c, const std::string& file, bool force) {
    System& s = c.system;
    if (!file_passes_check(c, file, force)) return kExitFailed;
    s.connection.scan_open_ports();
    // The controller is in its loader and answers no ACK: take the first port that opens.
    for (int port = 1; port <= SerialLink::kMaxPort && s.link.comport == 0; ++port) {
        if (!s.link.portarray[port]) continue;
        if (s.link.open_com_config(port, SerialLink::comspeed[s.link.baud_rate_index]) >= 0) {
            s.link.comport = port;
            s.link.set_com_time(Connection::kAnsweredTimeout);
        }
    }
    if (s.link.comport == 0) {
        c.err << "No serial port could be opened\n";
        return kExitFailed;
    }
    s.flags.devmode = 1;  // the file may be chosen without a connected controller
    if (!select(c, file)) return kExitFailed;
    s.download.unattended = true;
    s.download.transfer_hexfile_cubeready();
    return exit_status(c);
}

}  // namespace zarn::cli
