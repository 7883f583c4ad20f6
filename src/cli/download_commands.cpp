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
        default:
            return kExitFailed;
    }
}

}  // namespace

int cmd_download(CommandContext& c, const std::string& file, int erase_time) {
    System& s = c.system;
    s.connection.connect_read_variables();
    if (s.connection.connection_status != connected) return kExitFailed;
    s.connection.get_data_on = 0;
    if (!select(c, file)) return kExitFailed;
    HexDownload& d = s.download;
    d.autoload = 1;
    d.unattended = true;
    d.download_devpanel = 0;
    d.erase_time = erase_time;
    d.transfer_canbus_hexfile(0);
    return exit_status(c);
}

int cmd_download_restart(CommandContext& c, const std::string& file) {
    System& s = c.system;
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
