#pragma once

#include <string>

namespace zarn {

// One write to the controller as it went out, for the service record.
struct ControllerWrite {
    enum class Kind {
        value,  // a number
        text,   // a text, sent a character at a time
        store,  // the write of variable 70 alone: every setting into non-volatile memory
    };
    enum class Outcome {
        sent,      // the value is out and the frame that makes the controller take it goes next
        not_sent,  // the frames could not go out whole: no port, or the port went away
        // Told after a `sent`: the frame that makes the controller take the value did not go
        // out whole, so the controller never took it.
        cut_short,
    };

    Kind kind = Kind::value;
    Outcome outcome = Outcome::sent;
    int number = 0;
    int value = 0;
    std::string text;
    // What the program knew the controller held before: read whole from it, or sent to it
    // since. Unknown when it was never read whole, or a read or write of it failed since.
    bool before_known = false;
    int before = 0;
    std::string before_text;
    // In the person's words: "Setting changed", "Settings file sent: NAME", "Calibration", ...
    std::string operation;
};

}  // namespace zarn
