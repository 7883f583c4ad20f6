/*
 * A number field held to the C locale, so it shows a point and no group separators. It turns each
 * typed comma into a point, both while input is checked and when the text is read as a value.
 */
#include "gui/widgets/decimal_spin_box.h"

#include <QLocale>

namespace zarn {

DecimalSpinBox::DecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    QLocale point = QLocale::c();
    point.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(point);
}

QValidator::State DecimalSpinBox::validate(QString& input, int& pos) const {
    input.replace(QLatin1Char(','), QLatin1Char('.'));
    return QDoubleSpinBox::validate(input, pos);
}

double DecimalSpinBox::valueFromText(const QString& text) const {
    QString with_point = text;
    with_point.replace(QLatin1Char(','), QLatin1Char('.'));
    return QDoubleSpinBox::valueFromText(with_point);
}

}  // namespace zarn
