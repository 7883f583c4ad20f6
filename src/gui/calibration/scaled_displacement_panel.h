#pragma once

#include <QDialog>

#include "calibration/cam_position.h"
#include "calibration/scaled_displacement_view.h"
#include "monitor/channel_table.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zarn {

// The scaled-displacement view of the cam calibration: 53 and 54 edited with the pump running
// (each edit written through the calibration write), the scaled minimum count and its switch,
// which narrow the displacement command's span, and the user calibration from measured
// voltages. The live data definition 601 is loaded while the view is open and the one before
// it loaded again when it closes; it cannot be closed while the scaled calibration is on.
class ScaledDisplacementPanel : public QDialog {
public:
    struct Services {
        ScaledDisplacementView& view;
        CamPosition& cam;
        ChannelTable& channels;
    };
    ScaledDisplacementPanel(const Services& services, QWidget* parent = nullptr);

    // Reads 53 and 54 and shows the view; nothing without a port.
    void open_panel();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void show_fields();
    void show_scale();
    void edit_counts(bool edited_min);
    void edit_scaled();
    void switch_scaled(bool on);
    void user_calibration();
    void follow_switch();

    Services s_;
    QSpinBox* min53_ = nullptr;
    QSpinBox* max54_ = nullptr;
    QSpinBox* scaled_ = nullptr;
    QCheckBox* switch_ = nullptr;
    QLabel* defaults_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* range_ = nullptr;
    QLabel* entry_ = nullptr;
    QPushButton* user_cal_ = nullptr;
    QPushButton* close_ = nullptr;
    // The live data definition loaded before the view opened.
    int definition_before_ = 0;
    bool showing_ = false;
};

}  // namespace zarn
