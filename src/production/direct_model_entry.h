#pragma once

#include "production/pump_configurator.h"

// A new model code entered from the main program, outside the production test: the model panel
// opened on the controller's own code and texts, after a warning and a backup of every setting.
//
//   open (not while the production test runs; below level 4: "Continue?" yes; a settings file
//        written, or "Press NO" ends) --> panel
//   panel --set (OK: configure, masks from the mode, store, reconnect)--> closed
//   panel --cancel ("Return to user mode?" yes)--> closed
namespace zarn {

class Access;
class Connection;
class PumpSettings;
class UserInterface;
class VariableDisplay;
class VariableTable;
struct ProgramFlags;

class DirectModelEntry {
public:
    struct Services {
        VariableTable& vars;
        VariableDisplay& display;
        Access& access;
        Connection& connection;
        PumpSettings& settings;
        PumpConfigurator& configurator;
        ProgramFlags& flags;
        UserInterface& ui;
    };
    explicit DirectModelEntry(Services s) : s_(s) {}

    // Asks, requires the settings saved to a file, and fills `entry` from the controller. False
    // when the person stopped, and when the production test or another entry has the panel.
    bool open();
    bool is_open() const { return open_; }
    // The panel's fields: the code to set and the texts stored beside it.
    ModelEntry entry;

    // After an OK: configures the controller from `entry`, lets it set its error masks from the
    // control mode, stores everything, closes the entry and reconnects. False when not asked
    // (nothing open, a code that is not valid), on cancel, and when the configuration failed:
    // the panel then stays open.
    bool set();
    // After a yes to going back to the user mode: closes the entry without a change. True when closed.
    bool cancel();

private:
    void close();

    Services s_;
    bool open_ = false;
};

}  // namespace zarn
