#pragma once

#include <QDialog>

#include "calibration/cam_position.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace zarn {

// The cam position's digital calibration: the feedback counts at 0 % (53) and 100 % (54), each
// written through the calibration write when committed, the step buttons that move 53, and the
// configuration's defaults. A view over CamPosition.
class DigitalCalibrationPanel : public QDialog {
public:
    DigitalCalibrationPanel(CamPosition& cam, QWidget* parent = nullptr);

    // Reads 53 and 54 and shows the panel; nothing without a port.
    void open_panel();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void show_counts();
    void commit();
    void step(CamPosition::StepButton button);
    void set_busy(bool busy);

    CamPosition& cam_;
    QSpinBox* min53_ = nullptr;
    QSpinBox* max54_ = nullptr;
    QSpinBox* step_ = nullptr;
    QLabel* defaults_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* close_ = nullptr;
    bool showing_ = false;
};

}  // namespace zarn
