#pragma once

#include <QDialog>
#include <array>

#include "calibration/board_calibration.h"
#include "variables/variable_table.h"

class QSpinBox;

namespace zarn {

// The six digital potentiometers of the controller board (130 to 135): each field written
// when committed, all read from the controller, and the store to non-volatile memory.
class DigitalPotPanel : public QDialog {
public:
    struct Services {
        BoardCalibration& board;
        VariableTable& variables;
    };
    explicit DigitalPotPanel(const Services& services, QWidget* parent = nullptr);

    void open_panel();

private:
    void read_all();
    void commit(int index);

    Services s_;
    std::array<QSpinBox*, BoardCalibration::kPotCount> fields_{};
    bool showing_ = false;
};

}  // namespace zarn
