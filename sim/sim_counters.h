#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace zarn::sim {

using FrameBytes = std::array<std::uint8_t, 4>;

// What the loader has seen and done. All count from the simulator's start, except
// `end_record`, which a new start of the loader clears.
struct BootCounters {
    // Starts of the loader by the read of 8193 or by the "Z" of the handshake.
    int loader_entries = 0;
    // Complete records, whatever became of them.
    int records_received = 0;
    // Answered "RxOK", and end records that were taken.
    int records_accepted = 0;
    // Answered "RxWR".
    int records_rejected = 0;
    // Answered "??".
    int records_unknown = 0;
    // Data bytes of the accepted data records.
    long data_bytes_written = 0;
    bool end_record = false;
    // Times the application came back after an update.
    int resets = 0;
};

// What the simulator has seen and done, for tests to check.
struct SimCounters {
    int ack_frames = 0;
    int read_frames = 0;
    int value_frames = 0;
    int write_frames = 0;
    long bytes_received = 0;
    // Bytes the host has taken off the line (read or flushed).
    long bytes_sent = 0;
    // Replies the faults (SimFaults) lost, withheld while silent, garbled and cut short.
    int replies_dropped = 0;
    int replies_silenced = 0;
    int replies_garbled = 0;
    int replies_cut = 0;
    int nonvolatile_stores = 0;
    // Last value written by a write frame, per variable number.
    std::map<int, int> last_written;
    std::map<int, std::string> last_written_text;
    // Complete frames in the order received; the oldest go first beyond kFrameLogLimit so a
    // long-running server does not grow without bound.
    std::deque<FrameBytes> frame_log;
    static constexpr std::size_t kFrameLogLimit = 100000;
    BootCounters boot;

    int frames() const { return ack_frames + read_frames + value_frames + write_frames; }
};

}  // namespace zarn::sim
