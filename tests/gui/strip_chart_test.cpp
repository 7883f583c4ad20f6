/*
 * Tests StripChart, a widget that draws percentage traces from a TraceHistory, by rendering it
 * into images and checking pixel colours at rows worked out from its plot rectangle. Each test
 * builds a FedChart, feeds it passes (each pass adds one value per trace to the history, then
 * tells the chart) and inspects the picture, the cursor or the values read back. Mouse events are
 * delivered synchronously, so every check after a move or click sees its effect. The FedChart
 * order matters: the history changes before the chart is told of it.
 */
#include "gui/monitoring/strip_chart.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>
#include <vector>

#include "qt_application.h"

namespace zarn {
namespace {

// Colours carry no alpha byte, so has_color_at masks pixels down to 24 bits before comparing with
// them.
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
// Stands for a trace that reports no number on a pass.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Renders without showing the widget, onto white, so any pixel the chart leaves unpainted reads as
// white rather than garbage.
QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

bool has_color_at(const QImage& image, int x, int y, QRgb color) {
    // valid() lets callers probe outside the image and get false, which the spike search around a
    // column relies on; the mask drops the 0xFF alpha byte that pixel() reports for RGB32 images.
    return image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == color;
}

std::vector<int> rows_of_color(const QImage& image, int x, QRgb color) {
    // Rows are collected top to bottom, so front() and back() are the highest and lowest matching
    // rows; the continuity test depends on that.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (has_color_at(image, x, y, color)) rows.push_back(y);
    }
    return rows;
}

bool row_has_color(const QImage& image, int y, QRgb color) {
    for (int x = 0; x < image.width(); ++x) {
        if (has_color_at(image, x, y, color)) return true;
    }
    return false;
}

bool has_color(const QImage& image, QRgb color) {
    for (int y = 0; y < image.height(); ++y) {
        if (row_has_color(image, y, color)) return true;
    }
    return false;
}

// The row the chart draws `percent` on, from its plot rectangle.
int row_of(const StripChart& chart, double percent) {
    const QRect plot = chart.plot_rect();
    // QRect::bottom() is top + height - 1, so 0% lands on the bottom row and 100% on the top row;
    // with a plot 101 rows high and its bottom at 110, 50% gives 110 - lround(0.5 * 100) = 60.
    return plot.bottom() - static_cast<int>(std::lround(percent / 100.0 * (plot.height() - 1)));
}

// A chart over a history of its own, fed as the program's live passes feed the live history.
struct FedChart {
    // Members initialise in declaration order, so history exists before chart is constructed with
    // it; swapping the two declarations would hand the chart an unbuilt history.
    FedChart(int traces, int capacity) : history(traces, capacity), chart(history) {}
    void add(const double* values, int count) {
        history.add_points(values, count);
        // Called after add_points so the chart, when told, sees the points already in the history.
        chart.points_added();
    }
    void clear() {
        history.clear();
        // Same order as add: empty the history first, then let the chart drop what it drew.
        chart.history_cleared();
    }
    TraceHistory history;
    StripChart chart;
};

// Every pass gets the same values; a vector shorter than the chart's trace count leaves the later
// traces without a value for that pass.
void feed(FedChart& fed, int passes, std::vector<double> values) {
    for (int pass = 0; pass < passes; ++pass) fed.add(values.data(), static_cast<int>(values.size()));
}

void move_mouse(QWidget& widget, int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), widget.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the chart has handled the move before this returns; no button
    // is held.
    QCoreApplication::sendEvent(&widget, &move);
}

void click(QWidget& widget, int x, int y) {
    const QPointF at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    // The release reports no buttons still held, as a real mouse-up does.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

class StripChartTest : public ::testing::Test {
protected:
    // Widgets need an application object, made once for the whole suite.
    static void SetUpTestSuite() { testing::ensure_application(); }
};

TEST_F(StripChartTest, AVisibleTraceIsDrawnAtItsPercentOfThePlotHeightAndClippedAtTheEdges) {
    struct Case {
        double value;
        double drawn_at;
    };
    // Out-of-range values are clipped to the plot edges: -30 draws at 0%, and both 130 and 1e300
    // draw at 100%.
    const Case cases[] = {{0, 0},     {25, 25}, {50, 50},   {75, 75},
                          {100, 100}, {-30, 0}, {130, 100}, {1e300, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        FedChart fed(1, 100);
        StripChart& chart = fed.chart;
        chart.resize(200, 140);
        chart.set_trace_color(0, kRed);
        chart.set_window_points(50);
        feed(fed, 50, {c.value});

        // A flat trace sampled at the plot's centre column must light exactly one row, the one
        // row_of gives for the clipped value.
        const std::vector<int> rows = rows_of_color(rendered(chart), chart.plot_rect().center().x(), kRed);
        EXPECT_EQ(rows, std::vector<int>{row_of(chart, c.drawn_at)});
        // Clipping affects only the drawing: value_at still returns the unclipped value, 1e300
        // included.
        EXPECT_EQ(chart.value_at(0, 0), c.value) << "values are kept as given";
    }
}

TEST_F(StripChartTest, ATraceDrawsNothingWhenHiddenOrWithoutNumbers) {
    struct Case {
        const char* name;
        void (*feed_second_trace)(FedChart&);
    };
    const Case cases[] = {
        {"hidden",
         [](FedChart& fed) {
             feed(fed, 40, {50, 70});
             // Hidden after feeding, so the points exist but must not be drawn.
             fed.chart.set_trace_visible(1, false);
         }},
        {"not a number",
         [](FedChart& fed) {
             feed(fed, 40, {50, kNotANumber});
         }},
        {"no value given", [](FedChart& fed) { feed(fed, 40, {50}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedChart fed(2, 100);
        StripChart& chart = fed.chart;
        chart.resize(200, 140);
        chart.set_trace_color(0, kRed);
        chart.set_trace_color(1, kGreen);
        // Trace 0 is fed 50 in every case, so red must always appear, while green must never
        // appear.
        c.feed_second_trace(fed);

        const QImage image = rendered(chart);
        EXPECT_TRUE(has_color(image, kRed));
        EXPECT_FALSE(has_color(image, kGreen));
    }
}

TEST_F(StripChartTest, TheHistoryKeepsTheNewestPointsUpToItsCapacityUntilCleared) {
    FedChart fed(2, 10);
    StripChart& chart = fed.chart;
    chart.resize(200, 140);
    chart.set_trace_color(0, kRed);
    // Capacity 10 over 15 passes: passes 5 to 14 survive, so 0 back is 14 (trace 1: 100 - 14 = 86)
    // and 9 back is 5.
    for (int pass = 0; pass < 15; ++pass) {
        const double values[] = {double(pass), 100.0 - pass};
        fed.add(values, 2);
    }

    EXPECT_EQ(chart.history_size(), 10);
    EXPECT_EQ(chart.value_at(0, 0), 14);
    EXPECT_EQ(chart.value_at(1, 0), 86);
    EXPECT_EQ(chart.value_at(0, 9), 5);
    // Reads past the kept points, past the last trace, or a negative distance back all return
    // nullopt.
    EXPECT_EQ(chart.value_at(0, 10), std::nullopt);
    EXPECT_EQ(chart.value_at(2, 0), std::nullopt);
    EXPECT_EQ(chart.value_at(0, -1), std::nullopt);

    fed.clear();
    EXPECT_EQ(chart.history_size(), 0);
    EXPECT_EQ(chart.value_at(0, 0), std::nullopt);
    // After clearing, the chart draws no trace at all.
    EXPECT_FALSE(has_color(rendered(chart), kRed));
}

TEST_F(StripChartTest, AOnePassSpikeShowsWhenThousandsOfPointsShareTheWidth) {
    FedChart fed(1, 5000);
    StripChart& chart = fed.chart;
    chart.resize(200, 140);
    chart.set_trace_color(0, kRed);
    // The window spans the whole 5000-point history, many points per column.
    chart.set_window_points(5000);
    // More passes than the history holds, so the window wraps round the ring.
    for (int pass = 0; pass < 7000; ++pass) {
        // After 7000 passes the newest is 6999, so the spike at pass 4500 is 2499 points back,
        // about halfway across a 5000-point window.
        const double value = pass == 4500 ? 90 : 10;
        fed.add(&value, 1);
    }

    const QImage image = rendered(chart);
    EXPECT_TRUE(row_has_color(image, row_of(chart, 10), kRed));
    const int spike_x = chart.plot_rect().left() + chart.plot_rect().width() / 2;
    bool spike_seen = false;
    for (int x = spike_x - 2; x <= spike_x + 2; ++x) {
        // The spike is searched over five columns to allow for rounding in the point-to-column
        // mapping.
        spike_seen |= has_color_at(image, x, row_of(chart, 90), kRed);
    }
    EXPECT_TRUE(spike_seen);
}

TEST_F(StripChartTest, ATraceIsOneUnbrokenLineWhetherItsPointsAreSparseOrDense) {
    struct Case {
        const char* name;
        int window;
        double (*value)(int pass);
    };
    const Case cases[] = {
        {"five points, full swings", 5, [](int pass) { return pass % 2 ? 100.0 : 0.0; }},
        {"a point every column, steep", 201, [](int pass) { return pass % 3 ? 95.0 : 5.0; }},
        {"many points a column", 5000, [](int pass) { return 50 + 45 * std::sin(pass * 0.01) + (pass % 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedChart fed(1, 5000);
        StripChart& chart = fed.chart;
        // Sizes the widget so its plot is exactly 201 columns wide, whatever the margins.
        chart.resize(201 + chart.plot_margins().left() + chart.plot_margins().right(), 140);
        chart.set_trace_color(0, kRed);
        chart.set_window_points(c.window);
        for (int pass = 0; pass < c.window; ++pass) {
            const double value = c.value(pass);
            fed.add(&value, 1);
        }

        const QImage image = rendered(chart);
        const QRect plot = chart.plot_rect();
        std::vector<int> previous;
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const std::vector<int> rows = rows_of_color(image, x, kRed);
            // A column without red means a gap in the trace.
            ASSERT_FALSE(rows.empty()) << "column " << x;
            if (!previous.empty()) {
                // Adjacent columns touch when their row ranges overlap or meet within one pixel:
                // previous rows 40 to 42 and current row 43 pass, since 43 <= 43 and 43 >= 39.
                const bool touching =
                    rows.front() <= previous.back() + 1 && rows.back() >= previous.front() - 1;
                EXPECT_TRUE(touching) << "column " << x;
            }
            previous = rows;
        }
    }
}

TEST_F(StripChartTest, TheTimeWindowShowsThatManyOfTheNewestPoints) {
    FedChart fed(1, 1000);
    StripChart& chart = fed.chart;
    chart.resize(300, 140);
    chart.set_trace_color(0, kRed);
    // 100 passes at 20, then the newest 10 at 80.
    feed(fed, 100, {20});
    feed(fed, 10, {80});

    // A 10-point window holds only the 80s, so no 20 may be drawn.
    chart.set_window_points(10);
    QImage image = rendered(chart);
    EXPECT_TRUE(row_has_color(image, row_of(chart, 80), kRed));
    EXPECT_FALSE(row_has_color(image, row_of(chart, 20), kRed));

    // 110 covers the whole history, so both levels show.
    chart.set_window_points(110);
    image = rendered(chart);
    EXPECT_TRUE(row_has_color(image, row_of(chart, 80), kRed));
    EXPECT_TRUE(row_has_color(image, row_of(chart, 20), kRed));

    // A history shorter than the window fills it from the left.
    chart.set_window_points(1000);
    image = rendered(chart);
    const QRect plot = chart.plot_rect();
    // 110 points in a 1000-point window take only about the left eleventh of the plot, so the left
    // edge shows the oldest value, 20, and the middle column is empty.
    EXPECT_TRUE(has_color_at(image, plot.left(), row_of(chart, 20), kRed));
    EXPECT_TRUE(rows_of_color(image, plot.left() + plot.width() / 2, kRed).empty());
}

TEST_F(StripChartTest, PausingKeepsThePictureWhilePointsKeepArriving) {
    FedChart fed(1, 1000);
    StripChart& chart = fed.chart;
    chart.resize(200, 140);
    chart.set_trace_color(0, kRed);
    chart.set_window_points(50);
    feed(fed, 50, {30});

    // Pausing freezes the picture, but passes still reach the history.
    chart.set_paused(true);
    const QImage still = rendered(chart);
    feed(fed, 20, {70});

    EXPECT_EQ(rendered(chart), still);
    // The history and value_at keep following the arrivals (50 + 20 points, newest 70) while the
    // picture stays still.
    EXPECT_EQ(chart.history_size(), 70);
    EXPECT_EQ(chart.value_at(0, 0), 70);

    chart.set_paused(false);
    const QImage present = rendered(chart);
    // Unpausing shows the present, with the newest value, 70, on screen.
    EXPECT_TRUE(row_has_color(present, row_of(chart, 70), kRed));
}

// How often the chart paints while fed faster than frames is a figure of the machine's speed
// (bench_chart_paint measures it); what does not depend on it: a pass never paints by itself,
// and the points are drawn once the event loop runs.
TEST_F(StripChartTest, PassesLeaveThePaintingToTheNextFrame) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // Returning false only counts the event and lets the chart paint as usual.
            return false;
        }
    };
    FedChart fed(22, 1000);
    StripChart& chart = fed.chart;
    chart.resize(400, 200);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // Shown, exposed and with pending events handled, the first paints are over before the counter
    // starts.
    QCoreApplication::processEvents();
    PaintCounter counter;
    chart.installEventFilter(&counter);

    const std::vector<double> values(22, 40.0);
    // 2000 passes with no event processing in between: none of them may paint by itself.
    for (int pass = 0; pass < 2000; ++pass) fed.add(values.data(), 22);
    EXPECT_EQ(counter.paints, 0) << "a pass painted the chart at once";
    // qWaitFor runs the event loop for up to 5000 ms, giving the chart time to paint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000))
        << "the new points were never drawn";
}

TEST_F(StripChartTest, TheCursorNamesThePointUnderTheMouseAndValueAtGivesItsValue) {
    FedChart fed(1, 1000);
    StripChart& chart = fed.chart;
    // 201 plot columns for 101 slots: each slot two columns further right.
    chart.resize(201 + chart.plot_margins().left() + chart.plot_margins().right(), 140);
    ASSERT_EQ(chart.plot_rect().width(), 201);
    // 101 slots over 201 columns: slot s sits at column left + 2s, slot 100 is the newest point
    // and slot 0 is 100 back.
    chart.set_window_points(101);
    for (int pass = 0; pass < 300; ++pass) {
        const double value = pass;
        fed.add(&value, 1);
    }
    // The spy records each cursor_moved emission; its first argument is the number of points back.
    QSignalSpy moved(&chart, &StripChart::cursor_moved);

    struct Case {
        int slot;
        int points_back;
    };
    const Case cases[] = {{100, 0}, {0, 100}, {50, 50}, {77, 23}};
    const QRect plot = chart.plot_rect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        move_mouse(chart, plot.left() + 2 * c.slot, plot.center().y());
        ASSERT_FALSE(moved.isEmpty());
        // takeLast removes the newest emission, so each case reads its own.
        EXPECT_EQ(moved.takeLast().at(0).toInt(), c.points_back);
        EXPECT_EQ(chart.cursor_points_back(), c.points_back);
        // Pass n was fed value n, so with the newest at 299 a point k back holds 299 - k; slot 77
        // is 23 back and holds 276.
        EXPECT_EQ(chart.value_at(0, c.points_back), 299 - c.points_back);
    }

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &leave);
    ASSERT_FALSE(moved.isEmpty());
    // Leaving the widget reports -1, meaning no cursor.
    EXPECT_EQ(moved.takeLast().at(0).toInt(), -1);
    EXPECT_EQ(chart.cursor_points_back(), -1);
}

TEST_F(StripChartTest, AClickWhilePausedPinsTheCursorToItsPointAsPointsArrive) {
    FedChart fed(1, 1000);
    StripChart& chart = fed.chart;
    chart.resize(201 + chart.plot_margins().left() + chart.plot_margins().right(), 140);
    chart.set_window_points(101);
    for (int pass = 0; pass < 300; ++pass) {
        const double value = pass;
        fed.add(&value, 1);
    }
    const QRect plot = chart.plot_rect();
    chart.set_paused(true);
    // Slot 50 is 50 points back; the click pins it while paused.
    click(chart, plot.left() + 2 * 50, plot.center().y());
    ASSERT_EQ(chart.cursor_points_back(), 50);

    // 30 more passes while paused: the pinned point moves back with them, to 80 back, while moves
    // and the leave below do not unpin it.
    for (int pass = 300; pass < 330; ++pass) {
        const double value = pass;
        fed.add(&value, 1);
    }
    move_mouse(chart, plot.left(), plot.center().y());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &leave);

    EXPECT_EQ(chart.cursor_points_back(), 80);
    // With the newest at 329, 80 back holds 249.
    EXPECT_EQ(chart.value_at(0, 80), 249);

    chart.set_paused(false);
    // Unpausing releases the pin and leaves no cursor.
    EXPECT_EQ(chart.cursor_points_back(), -1);
}

TEST_F(StripChartTest, ANewBackgroundColourShowsInTheNextFrame) {
    FedChart fed(1, 100);
    StripChart& chart = fed.chart;
    chart.resize(200, 140);
    // Three pixels in from the plot corner keeps the sample off grid lines; the default background
    // there is black.
    const QPoint clear_of_grid = chart.plot_rect().topLeft() + QPoint(3, 3);
    EXPECT_TRUE(has_color_at(rendered(chart), clear_of_grid.x(), clear_of_grid.y(), 0x000000));

    chart.set_background_color(0x000080);
    // The new colour shows up in the very next render.
    EXPECT_TRUE(has_color_at(rendered(chart), clear_of_grid.x(), clear_of_grid.y(), 0x000080));
}

TEST_F(StripChartTest, SavingWritesThePictureAsPng) {
    FedChart fed(1, 100);
    StripChart& chart = fed.chart;
    chart.resize(200, 140);
    chart.set_trace_color(0, kRed);
    feed(fed, 30, {50});
    // The directory and the saved file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.png");

    ASSERT_TRUE(chart.save_png(path));
    const QImage saved(path, "PNG");
    EXPECT_EQ(saved.size(), chart.size());
    // Converted to RGB32 so pixel reads match what rendered images give.
    EXPECT_TRUE(row_has_color(saved.convertToFormat(QImage::Format_RGB32), row_of(chart, 50), kRed));
}

// A frame is made straight in the image it is painted into when the whole chart goes there pixel for
// pixel, and through a copy otherwise (another pixel format, a part of the chart): the picture is the
// same either way, in its place, and nothing around the chart is touched.
TEST_F(StripChartTest, TheFrameMadeInPlaceIsTheFrameMadeThroughACopy) {
    FedChart fed(2, 300);
    StripChart& chart = fed.chart;
    chart.resize(240, 150);
    chart.set_trace_color(0, kRed);
    chart.set_trace_color(1, kGreen);
    chart.set_window_points(200);
    for (int pass = 0; pass < 200; ++pass) {
        const double values[] = {50 + 40 * std::sin(pass / 9.0), pass / 2.0};
        fed.add(values, 2);
    }
    // RGB888 is not the chart's own pixel format, so this frame is made through a copy.
    QImage through_copy(chart.size(), QImage::Format_RGB888);
    chart.render(&through_copy);
    ASSERT_TRUE(has_color(through_copy, kRed));

    const QPoint offset(17, 9);
    QImage in_place(chart.width() + 40, chart.height() + 30, QImage::Format_RGB32);
    in_place.fill(Qt::white);
    // An RGB32 image rendered with an offset: the frame is made in place inside a larger image.
    chart.render(&in_place, offset);
    EXPECT_EQ(in_place.copy(QRect(offset, chart.size())), through_copy.convertToFormat(QImage::Format_RGB32));
    // The one-pixel band just outside the chart on every side must still be white.
    for (int x = 0; x < in_place.width(); ++x) {
        EXPECT_EQ(in_place.pixel(x, offset.y() - 1), qRgb(255, 255, 255)) << x;
        EXPECT_EQ(in_place.pixel(x, offset.y() + chart.height()), qRgb(255, 255, 255)) << x;
    }
    for (int y = 0; y < in_place.height(); ++y) {
        EXPECT_EQ(in_place.pixel(offset.x() - 1, y), qRgb(255, 255, 255)) << y;
        EXPECT_EQ(in_place.pixel(offset.x() + chart.width(), y), qRgb(255, 255, 255)) << y;
    }

    // Only the left half asked for: the right half of the image stays as it was.
    QImage half(chart.size(), QImage::Format_RGB32);
    half.fill(Qt::white);
    const QRect left(0, 0, chart.width() / 2, chart.height());
    // Only the left half is requested, through the region argument.
    chart.render(&half, QPoint(), QRegion(left));
    EXPECT_EQ(half.copy(left), through_copy.convertToFormat(QImage::Format_RGB32).copy(left));
    // No red may leak into the right half that was not asked for.
    EXPECT_FALSE(
        has_color(half.copy(QRect(left.width(), 0, chart.width() - left.width(), chart.height())), kRed));
}

}  // namespace
}  // namespace zarn
