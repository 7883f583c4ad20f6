#pragma once

// The default gains of a pump size, and their write to the controller.
namespace zarn {

class Transactions;
class VariableTable;

struct PumpGains {
    int gain44 = 0;  // also 186
    int gain144 = 0;
    int gain160 = 0;
    int gain161 = 0;
    int current68 = 0;
    int bias43 = 0;  // also 143, 184 and 234
    int gain145 = 0;
    int gain146 = 0;
    int gain148 = 0;
    int gain151 = 0;
    int gain154 = 0;
    bool operator==(const PumpGains&) const = default;
};

// Pure: the gains of a pump of `cc` (any size without its own row gets the large-pump set).
PumpGains gains_for_pump_size(int cc);

// n < 0: the gains of pump size -n, written nowhere (the model panel shows them).
// n = 0: writes the gains of the current pump size (variable 21), leaving the bias group alone.
// n > 0: writes all the gains of the current pump size.
// Returns the gains of the size used.
PumpGains set_kikp_from_pump_size(Transactions& transactions, const VariableTable& variables, int n);

}  // namespace zarn
