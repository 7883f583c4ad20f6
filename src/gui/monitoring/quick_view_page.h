#pragma once

#include <QWidget>
#include <array>

#include "adjustment/setting_adjustment.h"
#include "gui/program/qt_user_interface.h"
#include "link/serial_link.h"
#include "monitor/channel_table.h"
#include "variables/variable_table.h"

class QDoubleSpinBox;
class QLabel;

namespace zarn {

class BarGauge;

// The quick view: a gauge for each quantity the control mode works on
// (displacement, pressure, load sense, torque), each with its command.
class QuickViewPage : public QWidget {
public:
    // The subsystems it works through.
    struct Services {
        SettingAdjustment& adjust;
        ChannelTable& channels;
        SerialLink& link;
        VariableTable& variables;
    };

    QuickViewPage(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    // Places the gauges for the control mode and takes the channels' ranges, units and colours.
    void arrange();
    // The latest values of the channel records and the displacement command; cheap when
    // nothing moved. The program calls it after every live pass while the page is shown.
    void refresh();

    enum Gauge { displacement, pressure, load_sense, torque, kGauges };
    BarGauge* gauge(Gauge g) const { return gauges_[g]; }
    // Which gauges the control mode uses.
    static std::array<bool, kGauges> gauges_for_mode(int mode);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int channel_named(const char* name) const;

    Services s_;
    std::array<BarGauge*, kGauges> gauges_{};
    std::array<int, kGauges> feedback_{};
    std::array<int, kGauges> command_{};
    QLabel* mode_ = nullptr;
    QDoubleSpinBox* displacement_command_ = nullptr;
};

}  // namespace zarn
