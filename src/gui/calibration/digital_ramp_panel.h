#pragma once

#include <QDialog>
#include <array>

#include "calibration/ramps.h"
#include "variables/variable_display.h"

class QDoubleSpinBox;
class QLabel;

namespace zarn {

// The digital ramp's four times in seconds (301 to 308, whole + thousandths), read on opening;
// a time whose partner would take the pair over 60 s is refused. OK closes the panel and runs
// the controller's ramp calibration (after the pin 10 reminder) and the store; Calibrate runs
// it alone; Reset puts every time back to 10 s after a question.
class DigitalRampPanel : public QDialog {
public:
    struct Services {
        Ramps& ramps;
        VariableDisplay& display;
    };
    explicit DigitalRampPanel(const Services& services, QWidget* parent = nullptr);

    // Reads 301 to 310 and shows the panel.
    void open_panel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_times();
    void commit(Ramps::DigitalRamp ramp);

    Services s_;
    std::array<QDoubleSpinBox*, 4> fields_{};
    QLabel* pair_ = nullptr;
    bool showing_ = false;
};

}  // namespace zarn
