#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QTableWidget>
#include <cmath>
#include <vector>

#include "desktop_fixture.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/monitoring/chart_page.h"
#include "gui/monitoring/data_page.h"
#include "gui/monitoring/quick_view_page.h"
#include "gui/monitoring/strip_chart.h"
#include "gui/widgets/bar_gauge.h"
#include "monitor/channel_text.h"

namespace zarn {
namespace {

constexpr int kPressureFeedback = 4;
constexpr int kDisplacementAndPressure = 31;

// A live pass reaches every screen from the one live data model: the channel records and the
// history both strip charts draw. Nothing here calls a screen's refresh: what the screens show
// comes from the pass itself.
class LiveScreensTest : public testing::DesktopFixture {
protected:
    ChartPage* page() { return program->window()->chart_page(); }
    StripChart* engineer_chart() { return program->engineer_panel()->chart(); }
    // The rows in the chart's right-most plot column drawn in `color`: the newest point's line.
    static std::vector<int> newest_rows(StripChart* chart, QRgb color) {
        QImage image(chart->size(), QImage::Format_RGB32);
        chart->render(&image);
        std::vector<int> rows;
        const int x = chart->plot_rect().right();
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFFu) == (color & 0xFFFFFFu)) rows.push_back(y);
        return rows;
    }
    static int row_of(StripChart* chart, double percent) {
        const QRect plot = chart->plot_rect();
        return plot.bottom() -
               static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0) / 100.0 * (plot.height() - 1)));
    }
};

TEST_F(LiveScreensTest, BothChartsAndTheQuickViewShowTheSamePass) {
    DesktopProgram& p = start("dev", true);
    auto* ring = find<QComboBox>("var20");
    ring->setCurrentIndex(ring->findData(kDisplacementAndPressure));
    emit ring->activated(ring->currentIndex());
    QuickViewPage* view = p.window()->quick_view();
    p.window()->show_panel(p.window()->page_index(view));
    ASSERT_TRUE(view->isVisible());
    BarGauge* gauge = view->gauge(QuickViewPage::pressure);
    ASSERT_TRUE(gauge->isVisible());

    constexpr int kPasses = 6;
    for (StripChart* chart : {page()->chart(), engineer_chart()}) {
        chart->resize(400, 200);
        chart->set_window_points(kPasses);
    }
    const int before = page()->chart()->history_size();
    // Far from any reading, so that only a pass can bring the gauge back.
    gauge->set_value(-1000);
    std::vector<double> plotted;
    for (int pass = 0; pass < kPasses; ++pass) {
        program->turn(false);
        plotted.push_back(p.system().live.strip_percent_data[kPressureFeedback]);
    }
    const PumpChannel& ch = p.system().channels.pump_data[kPressureFeedback];

    // Both charts hold the very same points, each pass's plotted percent.
    ASSERT_EQ(page()->chart()->history_size(), before + kPasses);
    ASSERT_EQ(engineer_chart()->history_size(), before + kPasses);
    for (int back = 0; back < kPasses; ++back) {
        const double expected = plotted[kPasses - 1 - back];
        EXPECT_EQ(page()->chart()->value_at(kPressureFeedback, back), expected) << back;
        EXPECT_EQ(engineer_chart()->value_at(kPressureFeedback, back), expected) << back;
    }
    // And both draw the newest of them at the right edge, in the channel's colour.
    const QRgb color = static_cast<QRgb>(ch.trace_color);
    for (StripChart* chart : {page()->chart(), engineer_chart()}) {
        ASSERT_TRUE(chart->trace_visible(kPressureFeedback));
        const std::vector<int> rows = newest_rows(chart, color);
        EXPECT_NE(std::find(rows.begin(), rows.end(), row_of(chart, plotted.back())), rows.end())
            << chart->objectName().toStdString();
    }
    // The quick view shows the last pass's value, within what its bar can show.
    EXPECT_NEAR(gauge->value(), ch.scaled_value[0], (ch.range_max[0] - ch.range_min[0]) / 2000.0);
    EXPECT_GT(gauge->value(), 0.0) << "the simulated pump holds pressure";
    // The live data page reads the same record.
    DataPage* data = p.window()->data_page();
    data->flush();
    EXPECT_EQ(data->table()->item(kPressureFeedback, DataPage::value_column)->text().toStdString(),
              channel_value_text(ch, ch.scaled_value[0], 0));
}

}  // namespace
}  // namespace zarn
