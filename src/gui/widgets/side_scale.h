#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>

namespace zarn {

class StripChart;

// The labels beside a strip chart that read its 0 to 100 axis back in one
// channel's units: five texts from the bottom of the plot to its top, a
// quarter of the plot apart, under a title, all in the channel's colour. The
// texts come made; this widget only places them. Laid out beside the chart
// with the same height, it lines up with the chart's plot by the plot's top
// and bottom margins.
class SideScale : public QWidget {
    Q_OBJECT

public:
    enum class Side { left, right };

    explicit SideScale(Side side, QWidget* parent = nullptr);

    // `labels` run from the bottom of the plot to its top.
    void set_labels(const std::array<QString, 5>& labels, const QString& title, QRgb color);
    const std::array<QString, 5>& labels() const { return labels_; }
    const QString& title() const { return title_; }
    QRgb color() const { return color_.rgb(); }

    // Pixels above the plot's top row and below its bottom row.
    void set_plot_margins(int top, int bottom);
    // Takes the chart's margins now and whenever they change.
    void follow_chart(const StripChart* chart);

    // The row label `index` (0 = bottom) is centred on.
    int label_y(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int text_width() const;

    Side side_;
    std::array<QString, 5> labels_;
    QString title_;
    QColor color_{Qt::white};
    int top_margin_ = 0;
    int bottom_margin_ = 0;
    QMetaObject::Connection chart_margins_;
};

}  // namespace zarn
