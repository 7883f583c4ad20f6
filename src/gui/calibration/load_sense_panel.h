#pragma once

#include <QDialog>

#include "calibration/board_calibration.h"
#include "variables/variable_table.h"

class QSpinBox;

namespace zarn {

// The digital load-sense command's range: 194 (minimum) and 195 (maximum), read on opening and
// both written, 194 first, when either field is committed.
class LoadSensePanel : public QDialog {
public:
    struct Services {
        BoardCalibration& board;
        VariableTable& variables;
    };
    explicit LoadSensePanel(const Services& services, QWidget* parent = nullptr);

    // Reads 194 and 195 and shows the panel; nothing without a port.
    void open_panel();

private:
    void commit();

    Services s_;
    QSpinBox* minimum_ = nullptr;
    QSpinBox* maximum_ = nullptr;
    bool showing_ = false;
};

}  // namespace zarn
