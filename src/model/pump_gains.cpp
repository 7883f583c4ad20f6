/*
 * Holds the default gains of each pump size and writes them to the controller as one "Model
 * configuration" operation. The sign of n decides whether anything is written and whether the bias
 * group is included.
 */
#include "model/pump_gains.h"

#include "link/transactions.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

// Rows exist for 60, 45, 28 and 18 or 10 cc. Any other size, 0 included, gets the default row.
PumpGains gains_for_pump_size(int cc) {
    switch (cc) {
        case 60:
            return {250, 250, 500, 700, 37500, 22600, 20, 1000, 6, 800, 300};
        case 45:
            return {225, 225, 300, 400, 27300, 19400, 15, 1000, 3, 500, 225};
        case 28:
            return {200, 200, 250, 300, 27300, 19100, 15, 800, 3, 500, 200};
        case 18:
        case 10:
            return {125, 125, 150, 200, 25000, 19700, 15, 800, 3, 500, 125};
        default:
            return {500, 300, 1000, 1200, 37500, 22600, 20, 1000, 6, 800, 300};
    }
}

PumpGains set_kikp_from_pump_size(Transactions& t, const VariableTable& variables, int n) {
    const WriteOperation operation(t, "Model configuration");
    // Example: n = -45 returns the 45 cc row. The operation is opened but nothing is written.
    if (n < 0) return gains_for_pump_size(-n);
    const Variable* size = variables.find(kPumpSize);
    // A missing pump size record reads as 0 and so gets the default row.
    const PumpGains g = gains_for_pump_size(size ? size->value : 0);
    t.set_variable_int(44, g.gain44);
    t.set_variable_int(186, g.gain44);
    t.set_variable_int(144, g.gain144);
    t.set_variable_int(160, g.gain160);
    t.set_variable_int(161, g.gain161);
    t.set_variable_int(kCoilCurrent, g.current68);
    if (n > 0) {
        // The bias group (kVbiasDisplacement, 143, 184 and 234) is written only when n > 0.
        for (int number : {kVbiasDisplacement, 143, 184, 234}) t.set_variable_int(number, g.bias43);
    }
    t.set_variable_int(145, g.gain145);
    t.set_variable_int(146, g.gain146);
    t.set_variable_int(148, g.gain148);
    t.set_variable_int(151, g.gain151);
    t.set_variable_int(154, g.gain154);
    t.set_variable_int(252, 200);
    t.set_variable_int(253, 400);
    t.set_variable_int(45, 8);
    // 44 is written a second time, after 45 has been set to 8.
    t.set_variable_int(44, g.gain44);
    return g;
}

}  // namespace zarn
