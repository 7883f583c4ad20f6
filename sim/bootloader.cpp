/*
 * Simulates the controller's loader one byte at a time. receive gathers the bytes after a ':'
 * until the count in the first byte says the record is whole, and complete then checks it, applies
 * the faults that are switched on and, through apply, writes data into the shared flash map or
 * sets the address base. start must run before a download, since it clears the flash, sets when
 * the erase ends and numbers records from 0 again; resume only drops a partial record. Counts go
 * into the shared BootCounters, and faults are spent from the shared BootFaults as they fire.
 */
#include "sim/bootloader.h"

namespace zarn::sim {

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kEndRecord = 0x01;
constexpr std::uint8_t kSegmentAddressRecord = 0x02;
constexpr std::uint8_t kStartSegmentRecord = 0x03;
constexpr std::uint8_t kLinearAddressRecord = 0x04;
constexpr std::uint8_t kStartLinearRecord = 0x05;

// Byte count, address high, address low, record type; then the data, then the checksum.
constexpr std::size_t kHeaderSize = 4;

}  // namespace

// The text is followed by CR LF, so "RxOK" goes out as the six bytes R x O K 13 10.
Reply loader_line(std::string_view text) {
    Reply reply(text.begin(), text.end());
    reply.push_back(kCarriageReturn);
    reply.push_back(kLineFeed);
    return reply;
}

// A record with a good checksum that arrives before now + erase_seconds is answered "RxWR" in
// complete, so a host that sends at once is refused until the erase has had its time.
void Bootloader::start(double now, double erase_seconds) {
    flash_.clear();
    erased_at_ = now + erase_seconds;
    base_ = 0;
    next_number_ = 0;
    counters_.end_record = false;
    resume();
}

void Bootloader::resume() {
    record_.clear();
    in_record_ = false;
}

LoaderEvent Bootloader::receive(std::uint8_t byte, double now, Reply& reply) {
    // Outside a record only the three wait bytes get an answer; any other byte, including a CR or
    // LF between records, is dropped.
    if (!in_record_) {
        if (byte == kRecordMark)
            in_record_ = true;
        else if (byte == kProbe)
            reply = loader_line(kReady);
        else if (byte == kHandshake)
            reply = loader_line(kBanner);
        return LoaderEvent::kNone;
    }
    record_.push_back(byte);
    // The record is whole once it holds the 4 header bytes, the data bytes and the checksum, so a
    // count of 16 completes at the 21st byte after ':'. record_[0] is read only after the push, so
    // the vector is never empty here.
    if (record_.size() < kHeaderSize + 1u + record_[0]) return LoaderEvent::kNone;
    LoaderEvent event = complete(now, reply);
    // Whatever the outcome, the receiver goes back to waiting for ':' so the next record starts
    // afresh.
    resume();
    return event;
}

bool Bootloader::runs_down(std::map<int, int>& counts) {
    // The count is looked up by next_number_, which only take advances, so a refused record keeps
    // its number and meets the same entry when it comes again.
    auto it = counts.find(next_number_);
    if (it == counts.end() || it->second <= 0) return false;
    if (--it->second == 0) counts.erase(it);
    return true;
}

LoaderEvent Bootloader::complete(double now, Reply& reply) {
    ++counters_.records_received;
    // The hang-up count is spent before the checksum is checked, so a damaged record counts too;
    // with 3, the third record to arrive gets no answer.
    if (faults_.hang_up_after_records > 0 && --faults_.hang_up_after_records == 0)
        return LoaderEvent::kHangUp;
    std::uint8_t sum = 0;
    // All bytes after ':', checksum included, add to 0 modulo 256 for a good record: count 01,
    // address 00 00, type 00, data AB and checksum 54 sum to 0x100.
    for (std::uint8_t b : record_) sum = static_cast<std::uint8_t>(sum + b);
    if (sum != 0 || now < erased_at_) return reject(reply);
    // An end record must carry no data; it is taken without passing through the record faults or
    // apply.
    if (record_[3] == kEndRecord) {
        if (record_[0] != 0) return reject(reply);
        take();
        counters_.end_record = true;
        return LoaderEvent::kEndRecord;
    }
    // The faults come after the loader's own checks so that their counts are spent only on
    // records it would otherwise have taken.
    if (runs_down(faults_.refuse_record)) return reject(reply);
    if (runs_down(faults_.unknown_reply_record)) {
        ++counters_.records_unknown;
        reply = loader_line(kUnknown);
        return LoaderEvent::kNone;
    }
    // An unknown type or an address record of the wrong length is refused, and the record keeps
    // its number.
    if (!apply()) return reject(reply);
    take();
    reply = loader_line(kAccepted);
    return LoaderEvent::kNone;
}

// Only the rejected count moves; next_number_ does not, so the host's resend is the same record
// number.
LoaderEvent Bootloader::reject(Reply& reply) {
    ++counters_.records_rejected;
    reply = loader_line(kRejected);
    return LoaderEvent::kNone;
}

void Bootloader::take() {
    ++counters_.records_accepted;
    ++next_number_;
}

bool Bootloader::apply() {
    const std::size_t count = record_[0];
    // The offset is big-endian: bytes 0x12 0x34 give 0x1234.
    const std::uint32_t offset = static_cast<std::uint32_t>(record_[1] << 8 | record_[2]);
    const std::uint8_t* data = record_.data() + kHeaderSize;
    // The word is only read by the address records, which check for a count of 2 before using it.
    const std::uint32_t word = count == 2 ? static_cast<std::uint32_t>(data[0] << 8 | data[1]) : 0;
    switch (record_[3]) {
        case kDataRecord:
            // A record that runs past the end of a 64 KiB page wraps within it, as the
            // Intel-hex rule for 16-bit offsets has it.
            for (std::size_t i = 0; i < count; ++i) flash_[base_ + ((offset + i) & 0xFFFFu)] = data[i];
            counters_.data_bytes_written += static_cast<long>(count);
            return true;
        case kSegmentAddressRecord:
            if (count != 2) return false;
            // A segment address counts 16-byte units: 0x1000 gives a base of 0x10000.
            base_ = word << 4;
            return true;
        case kLinearAddressRecord:
            if (count != 2) return false;
            // A linear address gives the upper 16 bits: 0x0001 gives a base of 0x10000.
            base_ = word << 16;
            return true;
        case kStartSegmentRecord:
        case kStartLinearRecord:
            // Where the application starts is fixed in this controller's flash.
            return count == 4;
        // Any other record type is refused.
        default:
            return false;
    }
}

}  // namespace zarn::sim
