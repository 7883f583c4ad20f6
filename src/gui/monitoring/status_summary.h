#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "gui/widgets/control_registry.h"

class QFrame;
class QLabel;

namespace zarn {

// The main window's status lamp and its three status lines, repeated on a
// page of their own. The core writes only to the main window's controls, so
// this copies what they show rather than working the state out a second time.
class StatusSummary : public QWidget {
public:
    explicit StatusSummary(ControlRegistry& controls, QWidget* parent = nullptr);

    // Copies the main window's lamp and lines now.
    void refresh();
    // Copies them once the core has finished what it is doing (the lines are
    // written around the lamp); requests until then fold into one.
    void refresh_soon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watch_main_lamp();

    ControlRegistry& controls_;
    QFrame* lamp_ = nullptr;
    std::array<QLabel*, 3> lines_{};
    QPointer<QWidget> watched_lamp_;
    bool refresh_queued_ = false;
};

}  // namespace zarn
