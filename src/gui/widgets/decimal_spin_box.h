#pragma once

#include <QDoubleSpinBox>

namespace zarn {

// A number field that shows a point for the decimal separator, as the program's files do, and
// also takes a typed comma for one (a German keyboard's number pad has a comma there). No field
// shows thousands separators, so a comma can mean nothing else.
class DecimalSpinBox : public QDoubleSpinBox {
public:
    explicit DecimalSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
};

}  // namespace zarn
