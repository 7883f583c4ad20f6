/*
 * Checks the chart page of a started desktop program against the System's channel data. Each pass
 * of live() runs one turn of the program loop, and each turn adds one point to the strip chart's
 * history. Traces follow each channel's shown and trace_on flags and its colour. The scale lists
 * and side scales follow each channel's range and shown flag. The cursor label reads back the
 * values of stored points.
 */
#include "gui/monitoring/chart_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>

#include "desktop_fixture.h"
#include "gui/monitoring/data_page.h"
#include "gui/monitoring/strip_chart.h"
#include "gui/widgets/side_scale.h"

namespace zarn {
namespace {

class ChartPageTest : public testing::DesktopFixture {
protected:
    ChartPage* page() { return program->window()->chart_page(); }
    // Each turn(false) is one pass of the program loop; the tests count exactly one history point
    // per pass.
    void live(int passes) {
        for (int i = 0; i < passes; ++i) program->turn(false);
    }
};

TEST_F(ChartPageTest, PlottedChannelsDrawTracesAndASwitchedOffChannelHidesItsTrace) {
    DesktopProgram& p = start("", true);
    const System& s = p.system();
    const int before = page()->chart()->history_size();
    live(10);
    EXPECT_EQ(page()->chart()->history_size(), before + 10);
    for (int i = 0; i < LiveHistory::kTraces; ++i) {
        const PumpChannel& ch = s.channels.pump_data[i];
        // A trace is visible only when its channel is both shown and switched on.
        EXPECT_EQ(page()->chart()->trace_visible(i), ch.shown && ch.trace_on) << i;
        if (ch.shown && ch.trace_on) {
            // Only the low 24 bits, the red, green and blue, are compared, so the alpha byte of
            // either colour does not matter.
            EXPECT_EQ(page()->chart()->trace_color(i) & 0xFFFFFFu,
                      static_cast<QRgb>(ch.trace_color) & 0xFFFFFFu);
            // Point 0 is the newest one, and it must hold the channel's current strip percentage.
            EXPECT_NEAR(*page()->chart()->value_at(i, 0), p.system().live.strip_percent_data[i], 1e-9);
        }
    }
    constexpr int kPressureFeedback = 4;
    ASSERT_TRUE(page()->chart()->trace_visible(kPressureFeedback));
    // Unchecking row 4's switch on the data page has to hide the same channel's trace on the
    // chart, because both pages follow the same channel state.
    p.window()
        ->data_page()
        ->table()
        ->item(kPressureFeedback, DataPage::switch_column)
        ->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(page()->chart()->trace_visible(kPressureFeedback));
}

TEST_F(ChartPageTest, TheSideScalesOfAChannelReadItsRangeInFiveStepsInItsColour) {
    DesktopProgram& p = start("", true);
    PumpChannel& ch = p.system().channels.pump_data[4];
    ch.range_min[0] = 0;
    ch.range_max[0] = 280;
    // The lists are rebuilt after the range is changed so the scale picks up 0..280.
    page()->init_stripscale_lists();
    QComboBox* right = page()->right_list();
    const int item = right->findData(4);
    ASSERT_GE(item, 0);
    right->setCurrentIndex(item);
    // A combo box emits activated only for user interaction, not for setCurrentIndex, so the
    // signal is emitted here by hand.
    emit right->activated(item);
    EXPECT_EQ(page()->rightscale_index, 4);
    const std::array<QString, 5> expected = {"0", "70", "140", "210", "280"};
    // Five labels split the range into four steps: (280 − 0) / 4 = 70.
    EXPECT_EQ(page()->right_scale()->labels(), expected);
    EXPECT_EQ(page()->right_scale()->title(), QString("Pressure Feedback-BAR>"));
    // The left scale keeps its own channel.
    EXPECT_EQ(page()->leftscale_index, 0);
    EXPECT_EQ(page()->left_scale()->title(), QString("<Displacement Command-%"));
}

TEST_F(ChartPageTest, AHiddenChannelIsNotInTheScaleLists) {
    DesktopProgram& p = start("", true);
    const System& s = p.system();
    for (QComboBox* list : {page()->left_list(), page()->right_list()}) {
        for (int i = 0; i < s.channels.atod_data_points; ++i) {
            const PumpChannel& ch = s.channels.pump_data[i];
            // A channel is offered in a list only when it is shown and has a name.
            EXPECT_EQ(list->findData(i) >= 0, ch.shown && !ch.name.empty()) << ch.name;
        }
    }
}

TEST_F(ChartPageTest, PauseHoldsThePictureWhileTheDataKeepsComing) {
    DesktopProgram& p = start("", true);
    auto* pause = p.window()->findChild<QPushButton*>("pause_button");
    // The pause button toggles, and a paused chart still takes in the points of each pass.
    pause->click();
    EXPECT_TRUE(page()->chart()->paused());
    const int before = page()->chart()->history_size();
    live(5);
    EXPECT_EQ(page()->chart()->history_size(), before + 5);
    pause->click();
    EXPECT_FALSE(page()->chart()->paused());
}

// The cursor reads what the live table showed at that pass, in the channel's units; the
// pressure command stands still, so every point back reads the table's value of now.
TEST_F(ChartPageTest, TheCursorReadsTheValuesTheLiveTableShowed) {
    DesktopProgram& p = start("", true);
    const System& s = p.system();
    live(20);
    p.window()->show();
    page()->show();
    StripChart* chart = page()->chart();
    chart->resize(600, 300);
    // Over the newest points, at the right end of the plot.
    const QPointF at(chart->plot_rect().right() - 2, chart->plot_rect().center().y());
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    ASSERT_GE(chart->cursor_points_back(), 0);
    int checked = 0;
    for (int i = 0; i < LiveHistory::kTraces; ++i) {
        const PumpChannel& ch = s.channels.pump_data[i];
        // Only Pressure Command is checked, because its value stands still; the count at the end
        // requires exactly one such channel to be visible.
        if (ch.name != "Pressure Command" || !chart->trace_visible(i)) continue;
        const QString shown = QString("%1 %2 %3")
                                  .arg(QString::fromStdString(ch.name))
                                  .arg(ch.scaled_value[0], 0, 'f', ch.precision)
                                  .arg(QString::fromStdString(ch.unit_name[0]));
        const QString text = p.window()->findChild<QLabel*>("cursor_text")->text();
        EXPECT_TRUE(text.contains(shown)) << text.toStdString() << " / " << shown.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace zarn
