#pragma once

#include <QDialog>
#include <memory>

#include "calibration/ramps.h"
#include "gui/program/qt_user_interface.h"
#include "gui/widgets/bound_controls.h"
#include "gui/widgets/setting_services.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;

namespace zarn {

// The analog ramps in seconds (up 92 + 95 / 100, down 94 + 96 / 100; whole seconds only when
// the controller has no fraction), with the report of what was sent, and the valve coil's
// current limits, dimmed when the controller has none.
class AnalogRampPanel : public QDialog {
public:
    struct Services {
        Ramps& ramps;
        SettingServices settings;
    };
    AnalogRampPanel(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);
    ~AnalogRampPanel() override;

    void open_panel();

private:
    void show_ramps();
    void commit(Ramps::AnalogRamp ramp, QDoubleSpinBox* field);

    Services s_;
    std::unique_ptr<BoundControls> fields_;
    QDoubleSpinBox* up_ = nullptr;
    QDoubleSpinBox* down_ = nullptr;
    QLabel* limit_ = nullptr;
    QLabel* report_ = nullptr;
    QGroupBox* current_limits_ = nullptr;
    bool showing_ = false;
};

}  // namespace zarn
