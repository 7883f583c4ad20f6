#include "gui/monitoring/strip_chart.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/monitoring/trace_raster.h"

namespace zarn {

namespace {

// Just under 30 frames a second, so that a timer firing late never lets a
// 31st frame into one second.
constexpr int kFramePeriodMs = 34;
constexpr int kTimeDivisions = 10;

// Until the owner gives the channel colours, traces are at least told apart.
constexpr std::array<QRgb, 8> kStartColors{0x0099FF, 0x00FFFF, 0xFF00FF, 0xFF0000,
                                           0x00FF00, 0xFFFF00, 0xFF9900, 0xCCCCFF};

QColor blend(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

bool is_dark(const QColor& color) { return color.lightness() < 128; }

// Grid, frame and cursor are mixed from the background towards its
// opposite, so they stay visible whatever colour the engineer picks.
QColor toward_contrast(const QColor& background, double share) {
    return blend(background, is_dark(background) ? QColor(Qt::white) : QColor(Qt::black), share);
}

// The pixels of this widget in the image a paint goes to (the window's backing store, or the
// image a picture is rendered into), when the whole widget is drawn there pixel for pixel: then a
// frame is made in place and not copied once more. A null image when the paint goes anywhere else,
// is scaled otherwise, or covers only part of the widget (an update of a part, a window over it).
QImage direct_frame(QPainter& painter, QSize pixels) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return {};
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return {};
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return {};
    // Written in place only when no other image shares the pixels.
    if (!image->isDetached()) return {};
    const QTransform transform = painter.deviceTransform();
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (transform.type() > QTransform::TxScale || transform.m11() != ratio || transform.m22() != ratio)
        return {};
    const QPoint origin(qRound(transform.dx()), qRound(transform.dy()));
    if (origin.x() != transform.dx() || origin.y() != transform.dy()) return {};
    const QRect place(origin, pixels);
    if (!image->rect().contains(place) || engine->systemClip() != QRegion(place)) return {};
    uchar* first = image->bits() + origin.y() * image->bytesPerLine() + origin.x() * 4;
    return QImage(first, pixels.width(), pixels.height(), image->bytesPerLine(), format);
}

}  // namespace

StripChart::StripChart(const TraceHistory& history, QWidget* parent) : QWidget(parent), history_(history) {
    for (int t = 0; t < trace_count(); ++t) colors_.emplace_back(kStartColors[t % kStartColors.size()]);
    visible_.assign(trace_count(), true);
    window_values_.resize(history_capacity());
    window_points_ = std::min(1000, history_capacity());

    // The top margin leaves a line for the side scales' titles above their
    // top label; top and bottom leave half a label beyond the axis ends.
    const int line = fontMetrics().height();
    margins_ = QMargins(2, line + line / 2 + 2, 2, line / 2 + 2);

    setMouseTracking(true);
    // The cached background covers every pixel; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frame_timer_.setSingleShot(true);
    frame_timer_.setInterval(kFramePeriodMs);
    connect(&frame_timer_, &QTimer::timeout, this, &StripChart::on_frame);
}

void StripChart::points_added() {
    points_arrived_ = true;
    request_frame();
}

void StripChart::history_cleared() {
    pause_pass_ = 0;
    update();
    if (cursor_on_) announce_cursor();
}

void StripChart::set_trace_color(int trace, QRgb color) {
    if (trace < 0 || trace >= trace_count() || colors_[trace] == QColor(color)) return;
    colors_[trace] = QColor(color);
    update();
}

QRgb StripChart::trace_color(int trace) const {
    return trace >= 0 && trace < trace_count() ? colors_[trace].rgb() : 0;
}

void StripChart::set_trace_visible(int trace, bool visible) {
    if (trace < 0 || trace >= trace_count() || visible_[trace] == visible) return;
    visible_[trace] = visible;
    update();
}

bool StripChart::trace_visible(int trace) const {
    return trace >= 0 && trace < trace_count() && visible_[trace];
}

void StripChart::set_background_color(QRgb color) {
    if (background_color_ == QColor(color)) return;
    background_color_ = QColor(color);
    background_stale_ = true;
    update();
}

void StripChart::set_window_points(int points) {
    points = std::clamp(points, 2, history_capacity());
    if (points == window_points_) return;
    window_points_ = points;
    update();
    if (cursor_on_) announce_cursor();
}

void StripChart::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    const bool cursor_was_on = cursor_on_;
    if (paused) {
        pause_pass_ = history_.passes();
    } else {
        cursor_pinned_ = false;
        cursor_on_ = cursor_on_ && underMouse();
    }
    update();
    if (cursor_was_on) announce_cursor();
}

std::optional<double> StripChart::value_at(int trace, int points_back) const {
    return history_.value_at(trace, points_back);
}

int StripChart::cursor_points_back() const {
    if (!cursor_on_) return -1;
    const View shown = view();
    if (shown.shown == 0) return -1;
    const int slot = std::min(slot_at(cursor_x_), shown.filled - 1);
    if (slot < shown.filled - shown.shown) return -1;
    return shown.end_back + (shown.filled - 1 - slot);
}

QRect StripChart::plot_rect() const { return rect().marginsRemoved(margins_); }

void StripChart::set_plot_margins(const QMargins& margins) {
    // The frame lies just outside the plot, so every side needs a pixel.
    const QMargins checked(std::max(1, margins.left()), std::max(1, margins.top()),
                           std::max(1, margins.right()), std::max(1, margins.bottom()));
    if (checked == margins_) return;
    margins_ = checked;
    background_stale_ = true;
    update();
    emit plot_margins_changed(margins_);
}

bool StripChart::save_png(const QString& path) { return grab().save(path, "PNG"); }

QSize StripChart::sizeHint() const { return {640, 320}; }

QSize StripChart::minimumSizeHint() const { return {120, 80}; }

StripChart::View StripChart::view() const {
    const std::int64_t passes = history_.passes();
    // A history emptied while paused (and not yet told) holds fewer passes than at the pause.
    const std::int64_t end_back = paused_ ? std::max<std::int64_t>(0, passes - pause_pass_) : 0;
    const std::int64_t held = history_size();
    View result;
    result.filled = static_cast<int>(std::clamp<std::int64_t>(passes - end_back, 0, window_points_));
    result.shown = static_cast<int>(std::clamp<std::int64_t>(held - end_back, 0, result.filled));
    result.end_back = static_cast<int>(std::min(end_back, held));
    return result;
}

void StripChart::request_frame() {
    if (!frame_timer_.isActive()) frame_timer_.start();
}

void StripChart::on_frame() {
    // While paused the picture changes only when its oldest points fall out
    // of the history.
    const bool scrolled = points_arrived_ && (!paused_ || view().shown != painted_shown_);
    if (scrolled || cursor_changed_) update();
    if (points_arrived_ && cursor_on_) announce_cursor();
    points_arrived_ = false;
    cursor_changed_ = false;
}

void StripChart::announce_cursor() { emit cursor_moved(cursor_points_back()); }

int StripChart::slot_at(int x) const {
    const QRect plot = plot_rect();
    const int span = plot.width() - 1;
    if (span < 1) return 0;
    const int offset = std::clamp(x - plot.left(), 0, span);
    return static_cast<int>(std::lround(static_cast<double>(offset) * (window_points_ - 1) / span));
}

int StripChart::x_of_slot(int slot) const {
    const QRect plot = plot_rect();
    return plot.left() +
           static_cast<int>(std::int64_t{slot} * std::max(0, plot.width() - 1) / (window_points_ - 1));
}

void StripChart::paintEvent(QPaintEvent*) {
    ensure_images();
    if (frame_.isNull()) return;
    QPainter painter(this);
    QImage direct = direct_frame(painter, frame_.size());
    QImage& target = direct.isNull() ? frame_ : direct;
    const qsizetype row_bytes = static_cast<qsizetype>(background_.width()) * 4;
    for (int y = 0; y < background_.height(); ++y)
        std::memcpy(target.scanLine(y), background_.constScanLine(y), static_cast<std::size_t>(row_bytes));
    const View shown = view();
    painted_shown_ = shown.shown;
    const QRect area = device_plot_rect();
    if (shown.shown > 0 && area.width() >= 2 && area.height() >= 2) {
        plan_columns(shown, area);
        TraceRaster raster(target, area);
        for (int t = 0; t < trace_count(); ++t) {
            if (visible_[t]) draw_trace(raster, t, shown, area);
        }
    }
    if (direct.isNull()) {
        // An opaque image over the whole widget is copied, not blended.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, frame_);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    draw_cursor(painter, plot_rect());
    if (paused_) draw_paused_note(painter);
}

void StripChart::mouseMoveEvent(QMouseEvent* event) {
    if (cursor_pinned_) return;
    cursor_x_ = event->position().toPoint().x();
    cursor_on_ = true;
    cursor_changed_ = true;
    request_frame();
    announce_cursor();
}

void StripChart::mousePressEvent(QMouseEvent* event) {
    // A still picture is what a cursor is read against, so only then does a
    // click leave the cursor where it is.
    if (!paused_ || event->button() != Qt::LeftButton) return;
    cursor_x_ = event->position().toPoint().x();
    cursor_on_ = true;
    cursor_pinned_ = true;
    cursor_changed_ = true;
    request_frame();
    announce_cursor();
}

void StripChart::leaveEvent(QEvent*) {
    if (cursor_pinned_ || !cursor_on_) return;
    cursor_on_ = false;
    cursor_changed_ = true;
    request_frame();
    announce_cursor();
}

void StripChart::ensure_images() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!background_stale_ && background_.size() == pixels) return;
    background_stale_ = false;
    if (pixels.isEmpty()) {
        background_ = frame_ = QImage();
        return;
    }
    background_ = QImage(pixels, QImage::Format_RGB32);
    background_.setDevicePixelRatio(ratio);
    QPainter painter(&background_);
    draw_background(painter);
    if (frame_.size() != pixels) frame_ = QImage(pixels, QImage::Format_RGB32);
    frame_.setDevicePixelRatio(ratio);
}

QRect StripChart::device_plot_rect() const {
    const qreal ratio = frame_.devicePixelRatio();
    const QRect plot = plot_rect();
    const auto device = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    return QRect(QPoint(device(plot.left()), device(plot.top())),
                 QPoint(device(plot.right() + 1) - 1, device(plot.bottom() + 1) - 1));
}

void StripChart::draw_background(QPainter& painter) const {
    painter.fillRect(rect(), background_color_);
    const QRect plot = plot_rect();
    if (plot.width() < 2 || plot.height() < 2) return;

    painter.setPen(QPen(toward_contrast(background_color_, 0.3), 0, Qt::DotLine));
    const double pixels_per_percent = (plot.height() - 1) / 100.0;
    for (int percent : {25, 50, 75}) {
        const int y = plot.bottom() - static_cast<int>(std::lround(percent * pixels_per_percent));
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
    for (int division = 1; division < kTimeDivisions; ++division) {
        const int x = plot.left() + (plot.width() - 1) * division / kTimeDivisions;
        painter.drawLine(x, plot.top(), x, plot.bottom());
    }
    // The frame's edges are the grid lines at 0 and 100, just outside the plot.
    painter.setPen(QPen(toward_contrast(background_color_, 0.6), 0));
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));
}

void StripChart::plan_columns(const View& shown, const QRect& area) {
    column_x_.clear();
    column_start_.clear();
    const std::int64_t column_span = area.width() - 1;
    const std::int64_t slot_span = window_points_ - 1;
    const int first_slot = shown.filled - shown.shown;
    int begin = first_slot;
    while (begin < shown.filled) {
        const std::int64_t column = begin * column_span / slot_span;
        // The first slot past this column; never this one, as begin lies inside it.
        const std::int64_t end = ((column + 1) * slot_span + column_span - 1) / column_span;
        column_x_.push_back(area.left() + static_cast<int>(column));
        column_start_.push_back(begin - first_slot);
        begin = static_cast<int>(std::min<std::int64_t>(end, shown.filled));
    }
    column_start_.push_back(shown.shown);
}

void StripChart::draw_trace(TraceRaster& raster, int trace, const View& shown, const QRect& area) {
    // Each pixel column gets the first, last, lowest and highest of the
    // points that fall into it: a full history of every trace stays cheap to
    // draw, and a one-pass spike still shows.
    history_.copy_out(trace, shown.end_back, shown.shown, window_values_.data());
    const double* values = window_values_.data();
    const double pixels_per_percent = (area.height() - 1) / 100.0;
    const int bottom = area.bottom();
    // Adding a half and truncating rounds these positive numbers, at a
    // fraction of the cost of a call to lround.
    const auto row = [=](double percent) {
        return bottom - static_cast<int>(std::clamp(percent, 0.0, 100.0) * pixels_per_percent + 0.5);
    };
    raster.set_color(colors_[trace].rgb());

    for (std::size_t c = 0; c < column_x_.size(); ++c) {
        const int begin = column_start_[c];
        const int end = column_start_[c + 1];
        double low = values[begin];
        double high = low;
        bool gap = std::isnan(low);
        for (int point = begin + 1; point < end; ++point) {
            low = std::min(low, values[point]);
            high = std::max(high, values[point]);
            gap |= std::isnan(values[point]);
        }
        if (!gap) {
            raster.add_column(column_x_[c], row(values[begin]), row(values[end - 1]), row(high), row(low));
            continue;
        }
        // A missing value breaks the line; the column goes point by point.
        for (int point = begin; point < end; ++point) {
            if (std::isnan(values[point])) {
                raster.end_line();
            } else {
                const int y = row(values[point]);
                raster.add_column(column_x_[c], y, y, y, y);
            }
        }
    }
    raster.end_line();
}

void StripChart::draw_cursor(QPainter& painter, const QRect& plot) const {
    if (!cursor_on_) return;
    const View shown = view();
    const int x = shown.filled > 0 ? x_of_slot(std::min(slot_at(cursor_x_), shown.filled - 1))
                                   : std::clamp(cursor_x_, plot.left(), plot.right());
    painter.setPen(QPen(toward_contrast(background_color_, 0.85), 0));
    painter.drawLine(x, plot.top(), x, plot.bottom());
}

void StripChart::draw_paused_note(QPainter& painter) const {
    const QRect above_plot(0, 0, plot_rect().right() + 1, margins_.top() - 1);
    if (above_plot.height() < fontMetrics().height()) return;
    painter.setPen(toward_contrast(background_color_, 0.6));
    painter.drawText(above_plot, Qt::AlignRight | Qt::AlignTop, tr("Paused"));
}

}  // namespace zarn
