#pragma once

#include <QMenu>

#include "gui/calibration/analog_ramp_panel.h"
#include "gui/calibration/digital_pot_panel.h"
#include "gui/calibration/digital_ramp_panel.h"
#include "gui/calibration/load_sense_panel.h"
#include "gui/calibration/scaled_displacement_panel.h"

namespace zarn {

// What the smaller calibration panels work through.
struct CalibrationTools {
    ScaledDisplacementPanel::Services scaled;
    CamPosition& cam;
    DigitalPotPanel::Services board;
    AnalogRampPanel::Services analog_ramps;
    DigitalRampPanel::Services digital_ramps;
};

// The menu of the smaller calibration panels: minimum position, scaled displacement, user
// calibration from measured voltages, digital pots, analog and digital ramps, load sense. The
// panels are built here, children of `parent`.
QMenu* build_calibration_tools(const CalibrationTools& tools, QtUserInterface& ui, QWidget* parent);

}  // namespace zarn
