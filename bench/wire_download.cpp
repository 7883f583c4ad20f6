// The download of the delivered software image to zarnsim on a
// pseudo-terminal, paced at 38400 baud, beside the protocol limit: per record
// the 0.01 s pause after the queue flush, the 0.001 s pauses, the record's
// bytes and the loader's answer on the wire.
#include <QCoreApplication>
#include <cstdio>

#include "download/intel_hex.h"
#include "wire_session.h"

using namespace zarn;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::filesystem::path bin = std::filesystem::path(argv[0]).parent_path();
    bench::WireSession session(bin, {"--reset-seconds", "1"});
    if (!session.connected()) return 1;
    System& system = session.system();
    system.connection.connect_read_variables();
    HexDownload& d = system.download;
    const std::filesystem::path image = argc > 1 ? std::filesystem::path(argv[1]) : d.preset_hex_filename;
    if (!d.select_hexfile(image)) return 1;
    // The panel is cleared once the download is over: keep what was sent.
    const std::vector<std::string> lines = d.hex_lines;
    const IntelHexReport report = d.hex_report;
    d.autoload = 1;
    d.unattended = true;
    d.erase_time = 0;
    d.transfer_canbus_hexfile(0);
    if (d.result != HexDownload::Result::completed) {
        std::fprintf(stderr, "the download did not complete\n");
        return 1;
    }

    constexpr double kAnswerBytes = 6;  // "RxOK" CR LF
    double limit = 0;
    std::vector<std::uint8_t> bytes;
    for (const std::string& line : lines) {
        record_bytes(line, bytes);
        const bool end = line.size() >= 11 && line.compare(7, 4, "01FF") == 0;
        const double wire = (1 + bytes.size() + (end ? 0 : kAnswerBytes)) * bench::kByteTime;
        limit += 0.01 + wire + (end ? 0.002 : 0.003);
    }
    std::printf("download of %s: %zu records (%u data bytes) in %.1f s\n", image.filename().string().c_str(),
                lines.size(), report.data_bytes, d.transfer_seconds);
    std::printf("protocol limit %.1f s: ratio %.3f\n", limit, d.transfer_seconds / limit);
    std::printf("the panel's first estimate: 20 minutes (1200 s), %.1f times the time taken\n",
                1200.0 / d.transfer_seconds);
    return 0;
}
