#pragma once

#include "dsplog/dsp_log.h"
#include "dsplog/function_generator.h"

namespace zarn {

// The high-speed log and the function generator that drives the pump while it records.
struct HighSpeedLog {
    HighSpeedLog(SerialLink& link, Transactions& tx, Connection& connection, VariableTable& vars,
                 LiveData& live, UserInterface& ui, Clock& clock, Messages& messages)
        : log({link, tx, connection, vars, live, ui, clock, messages}),
          generator({tx, vars, connection, log, ui, clock, messages}) {}

    DspLog log;
    FunctionGenerator generator;
};

}  // namespace zarn
