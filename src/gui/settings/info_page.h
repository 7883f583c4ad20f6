#pragma once

#include <QWidget>

#include "gui/widgets/bound_controls.h"

namespace zarn {

// The controller's texts: software version, name, born date and the others,
// each editable where the access level allows it.
class InfoPage : public QWidget {
public:
    InfoPage(const SettingServices& services, QtUserInterface& ui, QWidget* parent = nullptr);

    BoundControls& controls() { return controls_; }

private:
    BoundControls controls_;
};

}  // namespace zarn
