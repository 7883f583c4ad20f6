/*
 * Reads and writes the board's pots and the load-sense range through the transactions, refreshing
 * a field after each read and setting setttings_changed after each write; store() saves to NOVRAM
 * on its own call.
 */
#include "calibration/board_calibration.h"

namespace zarn {

std::array<std::optional<int>, BoardCalibration::kPotCount> BoardCalibration::read_pots() {
    std::array<std::optional<int>, kPotCount> read{};
    for (int i = 0; i < kPotCount; ++i) {
        // Only a read returning 1 fills the entry and refreshes its field.
        if (s_.tx.read_pump_variable(kFirstPot + i) == 1) {
            read[i] = s_.vars.find(kFirstPot + i)->value;
            s_.display.update_variable_controls(kFirstPot + i);
        }
    }
    return read;
}

bool BoardCalibration::set_pot(int number, int value) {
    // Accepts 130 to 135; 136 is rejected without a write.
    if (number < kFirstPot || number >= kFirstPot + kPotCount) return false;
    const WriteOperation operation(s_.tx, "Calibration");
    s_.tx.set_variable_int(number, value);
    s_.tx.setttings_changed = 1;
    return true;
}

bool BoardCalibration::read_load_sense() {
    // A port number of 0 means no port, so nothing is read.
    if (s_.link.comport == 0) return false;
    for (int n : {kLoadSenseMin, kLoadSenseMax}) {
        s_.tx.read_pump_variable(n);
        s_.display.update_variable_controls(n);
    }
    return true;
}

void BoardCalibration::set_load_sense(int minimum, int maximum) {
    const WriteOperation operation(s_.tx, "Calibration");
    s_.tx.set_variable_int(kLoadSenseMin, minimum);
    s_.tx.set_variable_int(kLoadSenseMax, maximum);
    s_.tx.setttings_changed = 1;
}

}  // namespace zarn
