#pragma once

namespace zarn {

// An on-screen control, named by its panel and its control on that panel.
// Either part 0 or less means "no control".
struct ControlRef {
    int panel = 0;
    int control = 0;

    bool bound() const { return panel > 0 && control > 0; }
    friend bool operator==(const ControlRef&, const ControlRef&) = default;
};

}  // namespace zarn
