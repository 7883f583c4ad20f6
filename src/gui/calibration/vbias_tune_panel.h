#pragma once

#include <QDialog>

#include "calibration/vbias_autotune.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace zarn {

// The vbias tune: the measured displacement against 50 %, three lamps (within 2 %, within 5 %,
// further off), the countdown to the next bias step and the time within 2 %, the interval and
// hold time, and start, save, do not save and exit. A view over VbiasAutotune, which the live
// pass and the one-second tick drive; it hides itself when the tune closes.
class VbiasTunePanel : public QDialog {
public:
    VbiasTunePanel(VbiasAutotune& tune, QWidget* parent = nullptr);

    // Sets the controller up for the tune and shows the panel; nothing without a port.
    void open_panel();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void refresh();
    void start();
    void finish(bool save);

    VbiasAutotune& tune_;
    QLabel* measured_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* bias_ = nullptr;
    QLabel* countdown_ = nullptr;
    QLabel* green_time_ = nullptr;
    QLabel* gains_ = nullptr;
    QLabel* lamps_[3] = {};
    QSpinBox* interval_ = nullptr;
    QSpinBox* hold_time_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* dont_save_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace zarn
