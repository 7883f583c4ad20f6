#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "monitor/trace_history.h"

namespace zarn {

class TraceRaster;

// A scrolling strip chart of many traces on one fixed 0 to 100 axis, drawn
// from a history of points it does not own (one point per trace per live
// pass), so that several charts show one history. The owner tells it when
// points arrived; the picture is redrawn at most 30 times a second however
// fast they come, and only when something new arrived, so a fast link never
// makes the window sluggish. It knows numbers, colours and nothing of
// channels, so any live view can use it.
class StripChart : public QWidget {
    Q_OBJECT

public:
    // The time windows worth offering, in points; the owner turns seconds
    // into points from the live rate it sees.
    static constexpr std::array<int, 5> kWindowChoices{250, 500, 1000, 2000, 5000};

    // One trace for each of the history's; its capacity is the longest window
    // the chart can show. The history must outlive the chart. Values beyond 0
    // to 100 are drawn at the edge; a value that is not a number is a gap.
    explicit StripChart(const TraceHistory& history, QWidget* parent = nullptr);

    int trace_count() const { return history_.trace_count(); }
    int history_capacity() const { return history_.capacity(); }
    // Points held per trace; every trace holds the same number.
    int history_size() const { return history_.size(); }

    // The history took one or more passes: the next frame shows them.
    void points_added();
    // The history was emptied: the picture empties at once.
    void history_cleared();

    void set_trace_color(int trace, QRgb color);
    QRgb trace_color(int trace) const;
    void set_trace_visible(int trace, bool visible);
    bool trace_visible(int trace) const;
    void set_background_color(QRgb color);
    QRgb background_color() const { return background_color_.rgb(); }

    // Points across the width, from 2 up to the history capacity.
    void set_window_points(int points);
    int window_points() const { return window_points_; }

    // While paused the picture stands still and points keep arriving; going
    // on again shows the present at once.
    void set_paused(bool paused);
    bool paused() const { return paused_; }

    // The value trace `trace` received `points_back` passes ago (0 = the
    // newest), as the history holds it; none when that point is no longer held.
    std::optional<double> value_at(int trace, int points_back) const;
    // Points back from the newest held point to the point under the cursor,
    // or -1 when the cursor is off or over no point.
    int cursor_points_back() const;

    // Where the 0 to 100 axis is drawn: 100 on the top row, 0 on the bottom
    // row. Side scales beside the chart line up with it.
    QRect plot_rect() const;
    QMargins plot_margins() const { return margins_; }
    void set_plot_margins(const QMargins& margins);

    bool save_png(const QString& path);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Sent when the cursor moves, when the data under it scrolls on and when
    // it goes away (-1). The number counts from the newest held point at the
    // moment of the signal, as value_at does.
    void cursor_moved(int points_back);
    void plot_margins_changed(const QMargins& margins);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Which slice of the history the picture shows: the right-most slot
    // holds the point `end_back` points back; `filled` of the window's slots
    // are in use (fewer while the history is still short), and the newest
    // `shown` of them still have their point in the buffers.
    struct View {
        int end_back = 0;
        int filled = 0;
        int shown = 0;
    };

    View view() const;
    void request_frame();
    void on_frame();
    void announce_cursor();
    int slot_at(int x) const;
    int x_of_slot(int slot) const;
    void ensure_images();
    QRect device_plot_rect() const;
    void draw_background(QPainter& painter) const;
    void plan_columns(const View& view, const QRect& area);
    void draw_trace(TraceRaster& raster, int trace, const View& view, const QRect& area);
    void draw_cursor(QPainter& painter, const QRect& plot) const;
    void draw_paused_note(QPainter& painter) const;

    const TraceHistory& history_;
    std::vector<QColor> colors_;
    std::vector<bool> visible_;
    std::int64_t pause_pass_ = 0;  // the history's passes when the picture was paused
    int window_points_;
    bool paused_ = false;
    bool points_arrived_ = false;  // since the last frame
    int painted_shown_ = 0;

    QColor background_color_{Qt::black};
    QMargins margins_;
    // The grid is drawn once into `background_`; every frame starts as a
    // copy of it, takes the traces and goes to the screen whole. The frame is
    // made straight in the window's image when the whole chart is painted,
    // otherwise in `frame_`, which is then copied there.
    QImage background_;
    QImage frame_;
    bool background_stale_ = true;
    // Worked out once per frame and kept, so that frames do not allocate:
    // the pixel column of each run of shown points (the same for every
    // trace), where each run starts among the shown points, and one trace's
    // shown points laid out straight, oldest first.
    std::vector<int> column_x_;
    std::vector<int> column_start_;  // one more than column_x_: the end of the last run
    std::vector<double> window_values_;
    QTimer frame_timer_;

    bool cursor_on_ = false;
    bool cursor_pinned_ = false;
    bool cursor_changed_ = false;  // since the last frame
    int cursor_x_ = 0;
};

}  // namespace zarn
