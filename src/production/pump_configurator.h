#pragma once

#include <string>

// Configuring a controller from a pump model code: what the model panel's set button does.
namespace zarn {

class Access;
class CamCalibration;
class CamPosition;
class Clock;
class ErrorMasks;
class Messages;
class SettingAdjustment;
class Transactions;
class VariableDisplay;
class VariableTable;

// The model panel's fields: the model code and the three texts stored beside it.
struct ModelEntry {
    std::string code;         // variable 7
    std::string pump_serial;  // variable 6
    std::string assembly;     // variable 8
    std::string build_date;   // variable 9
};

class PumpConfigurator {
public:
    struct Services {
        VariableTable& vars;
        Transactions& tx;
        VariableDisplay& display;
        Access& access;
        SettingAdjustment& adjust;
        CamCalibration& calibration;
        CamPosition& cam_position;
        ErrorMasks& masks;
        Messages& msg;
        Clock& clock;
    };
    explicit PumpConfigurator(Services s) : s_(s) {}

    // Writes the texts, the configuration the code selects, the model's default cam counts, the
    // gains of its size, the command sources, the default commands and the masks a mode does
    // without. False, with nothing written, for a code that is not valid; false too when the
    // controller still holds another model code after it was written three times.
    bool init_pump_from_model(const ModelEntry& entry);

    // The configuration outside the production test: as above, then the controller sets its error
    // masks from its control mode, they are read back, and everything is stored.
    bool configure_direct(const ModelEntry& entry);

    // Set by a configuration; the production test's calibration then writes the default commands.
    bool new_pump_from_model = false;

private:
    bool stored_code_matches(const std::string& code);
    Services s_;
};

}  // namespace zarn
