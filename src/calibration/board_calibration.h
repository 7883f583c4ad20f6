#pragma once

#include <array>
#include <optional>

#include "link/serial_link.h"
#include "link/transactions.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The controller board's six digital potentiometers (variables 130 to 135) and the range of
// the digital load-sense command (194 minimum, 195 maximum).
class BoardCalibration {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        VariableTable& vars;
        VariableDisplay& display;
    };
    explicit BoardCalibration(Services s) : s_(s) {}

    static constexpr int kFirstPot = 130;
    static constexpr int kPotCount = 6;
    static constexpr int kLoadSenseMin = 194;
    static constexpr int kLoadSenseMax = 195;

    // Reads every pot; an entry is empty where the read did not come whole (its field keeps
    // what it showed).
    std::array<std::optional<int>, kPotCount> read_pots();
    // A pot's field committed: written and kept in the table. False for a number that is no pot.
    bool set_pot(int number, int value);
    void store() { s_.tx.save_to_novram(); }

    // Reads 194 and 195; false without a port.
    bool read_load_sense();
    // Either field committed: both written, 194 first.
    void set_load_sense(int minimum, int maximum);

private:
    Services s_;
};

}  // namespace zarn
