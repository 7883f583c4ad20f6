#pragma once

#include <QWidget>
#include <array>

#include "ui/status_lines.h"

class QFrame;
class QLabel;

namespace zarn {

// The main window's status lamp and its three status lines, repeated on a
// page of their own: read from the core's record of them, and shown anew on
// each change of it.
class StatusSummary : public QWidget {
public:
    explicit StatusSummary(StatusLines& status, QWidget* parent = nullptr);

    // Shows the lamp and lines as the core holds them now.
    void refresh();

private:
    const StatusLines& status_;
    QFrame* lamp_ = nullptr;
    std::array<QLabel*, 3> lines_{};
};

}  // namespace zarn
