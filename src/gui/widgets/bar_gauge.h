#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

namespace zarn {

// A vertical bar gauge: the measured value as a filled bar in the channel's
// colour, the command as a marker line, the range at its ends and the value
// in large figures below, so a glance from across the bench reads it.
class BarGauge : public QWidget {
public:
    explicit BarGauge(QWidget* parent = nullptr);

    void set_title(const QString& title);
    void set_range(double low, double high, const QString& unit, int precision);
    void set_color(QColor color);
    void set_value(double value);
    // The command the value should follow; nothing hides the marker.
    void set_command(std::optional<double> command);

    double value() const { return value_; }
    QSize sizeHint() const override { return {150, 320}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction(double v) const;

    QString title_;
    QString unit_;
    double low_ = 0.0;
    double high_ = 100.0;
    int precision_ = 0;
    QColor color_ = QColor(0x00, 0x99, 0xFF);
    double value_ = 0.0;
    std::optional<double> command_;
};

}  // namespace zarn
