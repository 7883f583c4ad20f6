#pragma once

#include <QWidget>

#include "gui/widgets/control_registry.h"
#include "ui/panels.h"

class QCheckBox;
class QDoubleSpinBox;
class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The small set of widgets the engineer and tool panels are built from, so
// that an entry, a display or a trace looks and behaves the same on each.
namespace zarn::widgets {

QFont monospace();

// A whole-number entry committed by Enter or by leaving it; no arrows, so a
// number is never stepped past by accident.
QSpinBox* number_entry(int min, int max, const QString& tip);
QDoubleSpinBox* seconds_entry(double max, const QString& tip);
// Up to four hexadecimal digits.
QLineEdit* hex_entry(const QString& tip);
// The value of a hex entry, or -1 when it holds no number.
int hex_value(const QLineEdit* entry);
// A value the core shows; its text can be selected and copied.
QLabel* display(const QString& tip, bool mono = false);
QPlainTextEdit* text_box(int lines, const QString& tip, bool mono = false);
// A switch the core sets and the person only looks at.
QCheckBox* indicator(const QString& text, const QString& tip);
QCheckBox* switch_box(const QString& text, const QString& tip);
QPushButton* button(const QString& text, const QString& tip);
// A button found by its object name (tests, the screenshots); Enter in a field never presses it.
QPushButton* named_button(const QString& text, const char* name, QWidget* parent);
// An empty label found by its object name, for a text the panel sets.
QLabel* named_label(const char* name, QWidget* parent);

// Registers the widgets of one panel under their control ids.
class PanelControls {
public:
    PanelControls(ControlRegistry& registry, Panel panel) : registry_(registry), panel_(panel) {}

    template <class W>
    W* add(int control, W* widget, QLabel* label = nullptr) {
        registry_.add(ctrl(panel_, control), widget, ControlRegistry::Kind::plain, label);
        return widget;
    }

private:
    ControlRegistry& registry_;
    Panel panel_;
};

}  // namespace zarn::widgets

namespace zarn {

// A panel of its own window whose close box only hides it: it is built once
// and shown again later with everything it held.
class HidingPanel : public QWidget {
public:
    explicit HidingPanel(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace zarn
