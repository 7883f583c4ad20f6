/*
 * Draws a vertical bar gauge: a title, a bar filled from the bottom in proportion to the value
 * within the range, an optional command marker across the bar, and the range ends beside it. The
 * value appears below in large type, with the unit and the command under it. Each setter stores
 * its input and schedules a repaint, and some skip the repaint when nothing visible changed.
 */
#include "gui/widgets/bar_gauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zarn {

BarGauge::BarGauge(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 220); }

void BarGauge::set_title(const QString& title) {
    if (title == title_) return;
    title_ = title;
    update();
}

void BarGauge::set_range(double low, double high, const QString& unit, int precision) {
    low_ = low;
    // A high that is not above low becomes low + 1, so fraction never divides by zero; for
    // example, 0..0 becomes 0..1.
    high_ = high > low ? high : low + 1.0;
    unit_ = unit;
    precision_ = precision;
    update();
}

void BarGauge::set_color(QColor color) {
    color_ = color;
    update();
}

void BarGauge::set_value(double value) {
    // Repainting for a change too small to see costs a frame for nothing.
    if (std::abs(value - value_) < (high_ - low_) / 2000.0 && std::isfinite(value)) return;
    value_ = value;
    update();
}

void BarGauge::set_command(std::optional<double> command) {
    if (command == command_) return;
    command_ = command;
    update();
}

// Clamped so that values outside the range fill the bar fully or not at all; for example, 250 in
// 0..200 gives 1.0.
double BarGauge::fraction(double v) const { return std::clamp((v - low_) / (high_ - low_), 0.0, 1.0); }

void BarGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    const int big_line = QFontMetrics(big).height();

    p.drawText(QRect(0, 0, width(), line), Qt::AlignCenter, title_);
    // The bar is 44 px wide and centred, starting half a line below the title; its height leaves
    // room beneath it for the large value line, the unit line and the margins.
    const QRect bar(width() / 2 - 22, line + 6 + line / 2, 44,
                    height() - (line + 6 + line / 2) - big_line - line - 10);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.drawRoundedRect(bar, 4, 4);

    const int filled = static_cast<int>(bar.height() * fraction(value_));
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawRoundedRect(QRect(bar.left() + 3, bar.bottom() - filled, bar.width() - 6, filled), 3, 3);

    if (command_) {
        // The marker is a 3 px line that reaches 8 px past each side of the bar, at the command's
        // fraction of the bar's height.
        const int y = bar.bottom() - static_cast<int>(bar.height() * fraction(*command_));
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
        p.drawLine(bar.left() - 8, y, bar.right() + 8, y);
    }

    p.setPen(palette().color(QPalette::WindowText));
    const QRect labels(bar.right() + 6, bar.top() - line / 2, width() - bar.right() - 6, bar.height() + line);
    // The range ends are drawn with no decimals, whatever precision_ is.
    p.drawText(labels, Qt::AlignTop | Qt::AlignLeft, QString::number(high_, 'f', 0));
    p.drawText(labels, Qt::AlignBottom | Qt::AlignLeft, QString::number(low_, 'f', 0));

    p.setFont(big);
    p.drawText(QRect(0, bar.bottom() + 6, width(), big_line), Qt::AlignCenter,
               QString::number(value_, 'f', precision_));
    p.setFont(font());
    QString under = unit_;
    // The command follows the unit and uses the value's precision.
    if (command_) under += QStringLiteral("   cmd %1").arg(*command_, 0, 'f', precision_);
    p.drawText(QRect(0, bar.bottom() + 6 + big_line, width(), line), Qt::AlignCenter, under);
}

}  // namespace zarn
