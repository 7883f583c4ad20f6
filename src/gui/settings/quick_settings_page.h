#pragma once

#include <QWidget>

#include "gui/widgets/bound_controls.h"
#include "monitor/live_data.h"

namespace zarn {

// The "Pump Settings" page: control mode and command source, the command
// groups of each control mode, ramps, the analog input span and the pump's
// configuration, all in the current units.
class QuickSettingsPage : public QWidget {
public:
    QuickSettingsPage(const SettingServices& services, LiveData& live, QtUserInterface& ui,
                      QWidget* parent = nullptr);

    BoundControls& controls() { return controls_; }

private:
    BoundControls controls_;
};

}  // namespace zarn
