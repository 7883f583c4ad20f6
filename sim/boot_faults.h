#pragma once

#include <map>

namespace zarn::sim {

// How the controller turns down the read of 8193 that would start its loader.
enum class StartRefusal {
    kNone,
    // Answers "CommandFAIL" and keeps running the application.
    kCommandFail,
    // Says nothing and keeps running the application.
    kSilent,
};

// Failures of the loader that a test switches on. A record's number is its place in the
// download, 0-based from the loader's start: a record the loader does not take keeps its number
// when it comes again, so `refuse_record[3] = 2` refuses the fourth record twice and takes it the
// third time. The counts run down as they are used.
struct BootFaults {
    StartRefusal refuse_start = StartRefusal::kNone;
    // Record number -> how many more times it is answered "RxWR".
    std::map<int, int> refuse_record;
    // Record number -> how many more times it is answered "??", a text the host cannot judge.
    std::map<int, int> unknown_reply_record;
    // The loader hangs up on the n-th record from now, without answering it (0: never).
    int hang_up_after_records = 0;
};

}  // namespace zarn::sim
