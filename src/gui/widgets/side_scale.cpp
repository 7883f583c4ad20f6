#include "gui/widgets/side_scale.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "gui/monitoring/strip_chart.h"

namespace zarn {

namespace {

constexpr int kPadding = 3;

}  // namespace

SideScale::SideScale(Side side, QWidget* parent) : QWidget(parent), side_(side) {
    // Wide enough for the whole title when there is room; where there is
    // not, the title is shortened before the chart is.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
}

void SideScale::set_labels(const std::array<QString, 5>& labels, const QString& title, QRgb color) {
    const bool texts_changed = labels != labels_ || title != title_;
    labels_ = labels;
    title_ = title;
    color_ = QColor(color);
    setToolTip(title);
    // Another channel's texts may need another width beside the chart.
    if (texts_changed) updateGeometry();
    update();
}

void SideScale::set_plot_margins(int top, int bottom) {
    top_margin_ = std::max(0, top);
    bottom_margin_ = std::max(0, bottom);
    update();
}

void SideScale::follow_chart(const StripChart* chart) {
    disconnect(chart_margins_);
    if (!chart) return;
    set_plot_margins(chart->plot_margins().top(), chart->plot_margins().bottom());
    chart_margins_ = connect(chart, &StripChart::plot_margins_changed, this, [this](const QMargins& margins) {
        set_plot_margins(margins.top(), margins.bottom());
    });
}

int SideScale::label_y(int index) const {
    // The same arithmetic as the chart's rows for 0, 25, 50, 75 and 100.
    const int top = top_margin_;
    const int bottom = height() - 1 - bottom_margin_;
    return bottom - static_cast<int>(std::lround(std::clamp(index, 0, 4) * (bottom - top) / 4.0));
}

int SideScale::text_width() const {
    const QFontMetrics metrics = fontMetrics();
    int widest = metrics.horizontalAdvance(title_);
    for (const QString& label : labels_) widest = std::max(widest, metrics.horizontalAdvance(label));
    return widest;
}

QSize SideScale::sizeHint() const {
    // A little over the advance: eliding measures glyph bounds, which may overhang it.
    return {text_width() + 2 * kPadding + 4, 320};
}

QSize SideScale::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int widest = metrics.horizontalAdvance(QStringLiteral("0000"));
    for (const QString& label : labels_) widest = std::max(widest, metrics.horizontalAdvance(label));
    return {widest + 2 * kPadding, 6 * metrics.height()};
}

void SideScale::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int width_for_text = std::max(0, width() - 2 * kPadding);
    // Labels keep to the chart, where they are read against the plot; the
    // title, whose arrow names the side, keeps to the outer edge.
    const Qt::Alignment toward_chart = side_ == Side::left ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment outward = side_ == Side::left ? Qt::AlignLeft : Qt::AlignRight;

    painter.drawText(QRect(kPadding, 0, width_for_text, line), outward | Qt::AlignVCenter,
                     metrics.elidedText(title_, Qt::ElideRight, width_for_text));
    for (int index = 0; index < 5; ++index) {
        // The end labels are kept whole inside the widget when the margins
        // leave less than half a line.
        const int top = std::clamp(label_y(index) - line / 2, 0, std::max(0, height() - line));
        painter.drawText(QRect(kPadding, top, width_for_text, line), toward_chart | Qt::AlignVCenter,
                         labels_[index]);
    }
}

}  // namespace zarn
