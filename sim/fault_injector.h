#pragma once

#include <cstdint>
#include <random>
#include <set>

#include "sim/boot_faults.h"
#include "sim/frame_handler.h"

namespace zarn::sim {

// Failures a test switches on: the everyday ways of a long RS-232 cable and a controller at
// its end. The counts of "next" and "after" faults are of what is still to come: they run down
// as replies and frames pass, so setting one in the middle of a session acts from then on.
//
// A reply is what the controller would send back for one frame, or one loader record, were
// there no faults: the answer to an ack, a read, a data command or a record. A frame that gets
// no answer anyway (a value or write frame, a read of a variable the controller does not have)
// makes no reply and counts for nothing; nor does the frame the controller hangs up on, nor
// what the controller sends of its own accord (the power-up text, the loader's W beacon).
//
// Every-n-th faults count every reply since the simulator was made, one by one, whatever the
// faults then do to it: a reply that is lost, silenced, garbled or cut still counts, so with
// drop_every 2 and garble_every 3 the 2nd, 4th, 6th ... replies are lost and the 3rd and 9th
// are garbled (the 6th is lost). The draw for drop_probability too is made for every reply.
//
// What happens to one reply, in this order:
//   silent                                    nothing of it is sent;
//   drop_next, drop_every, drop_probability   nothing of it is sent (it is lost);
//   garble_next, garble_every, garble_all     each of its bytes has garble_mask flipped;
//   short_next, short_every                   it is cut to its first short_bytes bytes;
//   delay                                     it goes that much later.
// A "next" count is used up only by a reply that gets that far: drop_next by a reply that is
// not silenced, garble_next and short_next by a reply that is neither silenced nor lost.
struct SimFaults {
    // The next n replies are lost.
    int drop_next = 0;
    // Every n-th reply is lost (0: none).
    int drop_every = 0;
    // Each reply is lost with this probability, drawn from the configured seed.
    double drop_probability = 0.0;
    // Every byte of the next n replies, of every n-th reply (0: none), or of every reply, has the
    // bits of garble_mask flipped.
    int garble_next = 0;
    int garble_every = 0;
    bool garble_all = false;
    std::uint8_t garble_mask = 0x01;
    // The next n replies, and every n-th reply (0: none), are cut to their first short_bytes
    // bytes (a negative number counts as 0, and 0 sends nothing of the reply). A reply no longer
    // than that goes whole, but it still uses up one of short_next.
    int short_next = 0;
    int short_every = 0;
    int short_bytes = 2;
    // Seconds added before every reply that is sent, on top of SimConfig::latency. It may be
    // longer than the host's read time-out: the reply then arrives after the host gave up on it,
    // and a reply to whatever the host sends next comes after it, as the line carries one byte
    // at a time.
    double delay = 0.0;
    // The controller hangs up on the n-th frame from now, without answering it (0: never).
    // Frames are the 4-byte frames the application receives; a loader's records do not count.
    int hang_up_after = 0;
    // The controller falls silent on the n-th frame from now (0: never), counted as
    // hang_up_after counts: that frame and every one after it go unanswered, and so do the
    // loader's records. When it runs out, `silent` is set.
    int silent_after = 0;
    // The controller answers nothing, while the line stays open: it is no hang-up. Frames are
    // still received, counted, logged in SimCounters::frame_log and acted on (a write still
    // writes); only their replies are never sent. The power-up text and the loader's beacon,
    // which are no replies, still go. A test may set it at once, or clear it to let the
    // controller speak again.
    bool silent = false;
    // Reads of these variable numbers are always answered with the first short_bytes bytes of
    // their reply only: a setting whose reply never comes whole. The faults above then act on
    // what is left, as on any reply.
    std::set<int> cut_reads;
    // Every live data block is this many bytes longer than its definition file describes (0x00
    // after the last value) or, when negative, that many bytes shorter (cut from its end; a
    // block cut to nothing is not sent): a controller whose software does not match the host's
    // definition file. The block is the controller's own, so the faults above act on it as on
    // any reply. 0: blocks as defined.
    int block_size_change = 0;
    // The loader's own failures.
    BootFaults boot;
};

// Applies SimFaults to the controller's replies and frames.
class FaultInjector {
public:
    FaultInjector(SimFaults& faults, std::uint32_t seed) : faults_(faults), random_(seed) {}

    // What became of a reply.
    struct Shaped {
        // Nothing of it is to be sent: it was silenced or lost.
        bool silenced = false;
        bool lost = false;
        bool garbled = false;
        // Bytes were cut off its end.
        bool cut = false;
        // Extra seconds before it goes.
        double delay = 0.0;
        bool sent() const { return !silenced && !lost; }
    };

    // Spoils, cuts or delays a reply; see SimFaults for the rules.
    Shaped shape_reply(Reply& reply);
    // Counts a frame the application received for hang_up_after and silent_after (which may set
    // `silent`); true when it is the one to hang up on.
    bool frame_received();

private:
    bool every(int n) const { return n > 0 && replies_ % n == 0; }

    SimFaults& faults_;
    std::mt19937 random_;
    long replies_ = 0;
};

}  // namespace zarn::sim
