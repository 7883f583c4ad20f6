#pragma once

#include <QWidget>
#include <memory>

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/bound_controls.h"
#include "gui/widgets/setting_services.h"

namespace zarn {

// The engineer's small tuning panel: the proportional and integral gains of the four loops in
// one small window, shown beside the switch that opens it, whatever the control mode.
class EngineerTuningPanel : public QWidget {
public:
    EngineerTuningPanel(const SettingServices& settings, QtUserInterface& ui, QWidget* parent = nullptr);
    ~EngineerTuningPanel() override;

    // Shows the panel with its top left corner at `place` (global).
    void show_at(const QPoint& place);

    // The panel was closed (its close button or close box).
    std::function<void()> on_closed;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    std::unique_ptr<BoundControls> fields_;
};

}  // namespace zarn
