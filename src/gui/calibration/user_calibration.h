#pragma once

#include <QDialog>

#include "calibration/cam_position.h"

class QDoubleSpinBox;

namespace zarn {

// The entry of the voltages measured for the user displacement calibration: the voltage at
// pin 9 and the offset voltage. OK takes them only when they pass the calibration's checks;
// otherwise the person is told why and the entry stays.
class VoltageEntryDialog : public QDialog {
public:
    VoltageEntryDialog(CamPosition& cam, QWidget* parent = nullptr);
    double pin9() const;
    double offset() const;

private:
    void try_accept();

    CamPosition& cam_;
    QDoubleSpinBox* pin9_ = nullptr;
    QDoubleSpinBox* offset_ = nullptr;
};

// The user displacement calibration from measured voltages: the checks and the question, the
// voltage entry, then the write of the new counts. True when the counts were written.
bool run_user_calibration(CamPosition& cam, QWidget* parent);

}  // namespace zarn
