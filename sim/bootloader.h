#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "sim/boot_faults.h"
#include "sim/frame_handler.h"
#include "sim/sim_counters.h"

namespace zarn::sim {

// The controller's flash as the loader has written it: address -> byte. Erased bytes are absent.
using FlashImage = std::map<std::uint32_t, std::uint8_t>;

// A line of text as the loader sends it, ended by CR LF.
Reply loader_line(std::string_view text);

enum class LoaderEvent {
    kNone,
    // A valid end record came: the loader resets into the new application.
    kEndRecord,
    // The loader went silent for good, as BootFaults::hang_up_after_records asks.
    kHangUp,
};

// The loader's record receiver. It speaks bytes, not frames: a record is ':' and then, in
// binary, the byte count, the address high and low bytes, the record type, the data and the
// checksum that makes the sum of them all 0 modulo 256. Bytes before a ':' are noise, except
// for the few it answers while it waits: 0x00 (the host asking whether a loader is there) and
// "Z" (a handshake the host repeats).
class Bootloader {
public:
    static constexpr std::uint8_t kRecordMark = ':';
    static constexpr std::uint8_t kProbe = 0x00;
    static constexpr std::uint8_t kHandshake = 'Z';
    static constexpr std::string_view kBanner = "BOOT V1.0";
    static constexpr std::string_view kAccepted = "RxOK";
    static constexpr std::string_view kRejected = "RxWR";
    static constexpr std::string_view kUnknown = "??";
    static constexpr std::string_view kReady = "LOADER READY";

    Bootloader(BootFaults& faults, BootCounters& counters, FlashImage& flash)
        : faults_(faults), counters_(counters), flash_(flash) {}

    // Erases the flash at `now` and numbers records from 0 again; records that arrive before the
    // erase is done are refused.
    void start(double now, double erase_seconds);
    // Waits for a record again, as after a restart, keeping what is written.
    void resume();

    // One byte that arrived at `now`; an answer, if any, goes into `reply`.
    LoaderEvent receive(std::uint8_t byte, double now, Reply& reply);

private:
    LoaderEvent complete(double now, Reply& reply);
    LoaderEvent reject(Reply& reply);
    void take();
    // False for a record the loader does not know what to do with.
    bool apply();
    bool runs_down(std::map<int, int>& counts);

    BootFaults& faults_;
    BootCounters& counters_;
    FlashImage& flash_;
    double erased_at_ = 0.0;
    // The bytes after the ':' of the record being received; empty between records.
    std::vector<std::uint8_t> record_;
    bool in_record_ = false;
    // Bits 16 and up of a data record's address, or the segment base, from the last
    // address record.
    std::uint32_t base_ = 0;
    // The number the next record has: the records taken since the start.
    int next_number_ = 0;
};

}  // namespace zarn::sim
