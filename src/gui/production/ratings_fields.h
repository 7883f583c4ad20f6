#pragma once

#include <QWidget>

#include "gui/widgets/bound_controls.h"

namespace zarn {

// The ratings a tester checks and sets on the production test's last page: the pressures in the
// units in force, the displacement limit, the pressure rise rate and the fail-safe displacement
// in the form the pump's type asks for (the core shows one of the three).
class RatingsFields : public QWidget {
public:
    RatingsFields(const SettingServices& services, QtUserInterface& ui, QWidget* parent = nullptr);

private:
    BoundControls controls_;
};

}  // namespace zarn
