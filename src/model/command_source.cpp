/*
 * Chooses the command source from the option flag and the stored model code, then writes it to the
 * flow, pressure and load sense command sources. All three writes belong to one "Model
 * configuration" operation.
 */
#include "model/command_source.h"

#include "link/transactions.h"
#include "model/model_code.h"
#include "runtime/clock.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {
constexpr int kModelCode = 7;
constexpr double kAfterFirstWrite = 0.25;
}  // namespace

int command_source_from_model(int option_flag, int can_control) {
    // Both inputs must be exactly 1. Option 1 with CAN control 1 gives 8; option 2 with CAN
    // control 1 gives 1.
    return option_flag == 1 && can_control == 1 ? 8 : 1;
}

void set_Qcmd_from_model_code(Transactions& t, const VariableTable& variables, Clock& clock) {
    const WriteOperation operation(t, "Model configuration");
    const Variable* code = variables.find(kModelCode);
    const Variable* model = variables.find(kControllerModel);
    // can_control is set whenever control 1's letter is a valid one, even if the code as a whole
    // is not valid. A missing model code record gives 0.
    const int can = code ? pump_model_code_valid(code->text).can_control : 0;
    const int source = command_source_from_model(model ? model->value : 0, can);
    t.set_variable_int(kCommandSource, source);
    // The pressure and load sense writes go out only 0.25 s after the flow source write.
    clock.delay(kAfterFirstWrite);
    t.set_variable_int(kPressureCommandSource, source);
    t.set_variable_int(kLoadSenseCommandSource, source);
}

}  // namespace zarn
