#pragma once

#include <QDialog>
#include <map>

#include "production/board_test.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QWidget;

namespace zarn {

// The board test's two panels in one window: the step selection, and the step panel with the
// controls each step places (its buttons, the measured voltages and the gains from them, the
// analog calibration while one runs) and the back, next and return buttons. A view over BoardTest.
class BoardTestPanel : public QDialog {
public:
    struct Services {
        BoardTest& board_test;
        AnalogCalibration& dialog;
    };
    explicit BoardTestPanel(Services s, QWidget* parent = nullptr);

    // Shows the step selection; the board test was entered before.
    void open_panel();

protected:
    // The close box ends nothing: the test is left through its exit or its user mode buttons.
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_selection();
    QWidget* build_step();
    QWidget* build_voltages();
    QWidget* build_calibration();
    void press(BoardTest::Button b);
    void calibration_action(bool cancel);
    void show_gains();
    void refresh();

    Services s_;
    QLabel* title_ = nullptr;
    QWidget* selection_ = nullptr;
    QWidget* step_ = nullptr;
    std::map<BoardTest::Button, QPushButton*> buttons_;
    // Measured voltages: pressure 1 and 2, load 1 and 2, displacement 1 and 2.
    QDoubleSpinBox* volts_[6] = {};
    QLabel* volt_labels_[6] = {};
    QLabel* system_gain_ = nullptr;
    QLabel* load_gain_ = nullptr;
    QLabel* displacement_gain_ = nullptr;
    QWidget* pressure_box_ = nullptr;
    QWidget* displacement_box_ = nullptr;
    QWidget* calibration_ = nullptr;
    QLabel* cal_title_ = nullptr;
    QLabel* cal_text_ = nullptr;
    QPushButton* cal_action_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace zarn
