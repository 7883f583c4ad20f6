#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zarn {

// The pump's settings as text, read only, with a search field: Enter finds the next place that
// holds the text searched for, from the top again after the last.
class SettingsTextView : public QDialog {
public:
    SettingsTextView(const QString& text, QWidget* parent = nullptr);

    // Selects the next match; false when the text holds none.
    bool find_next();

private:
    QPlainTextEdit* text_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* found_ = nullptr;
};

}  // namespace zarn
