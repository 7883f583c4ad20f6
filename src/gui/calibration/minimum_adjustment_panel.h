#pragma once

#include <QDialog>

#include "calibration/cam_position.h"

class QLabel;
class QPushButton;

namespace zarn {

// The minimum-position adjustment: 53 moved toward the pump's minimum by 50 counts a press,
// at most 100 counts from where it stood when the panel opened, and back to those values after
// a question. A view over CamPosition.
class MinimumAdjustmentPanel : public QDialog {
public:
    explicit MinimumAdjustmentPanel(CamPosition& cam, QWidget* parent = nullptr);

    // Reads 53 and 54 and shows the panel; nothing without a port or for a CCW over-center pump.
    void open_panel();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void refresh();
    void run(int (CamPosition::*operation)(), const char* status);

    CamPosition& cam_;
    QLabel* current_ = nullptr;
    QLabel* start_ = nullptr;
    QLabel* step_ = nullptr;
    QLabel* configuration_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* adjust_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace zarn
