#pragma once

// The command sources the model code chooses for flow, pressure and load sense.
namespace zarn {

class Clock;
class Transactions;
class VariableTable;

// Pure: 8 (CAN bus) for a controller with the option (variable 33 = 1) whose model code takes the
// flow command over CAN, otherwise 1 (4-20 mA).
int command_source_from_model(int option_flag, int can_control);

// Checks the stored model code (variable 7) and writes variables 40, 140 and 180 with the source
// it chooses, waiting 0.25 s after the first write.
void set_Qcmd_from_model_code(Transactions& transactions, const VariableTable& variables, Clock& clock);

}  // namespace zarn
