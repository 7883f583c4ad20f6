/*
 * Tests of the live data page and the quick view against a started desktop program. Each test
 * starts the program through the fixture, shows a page and runs live passes so the pages refresh.
 * It then compares table cells or gauge values with the channel records in system(). Rows are
 * found by their visible name, and the tests index pump_data by that same row, so they rely on
 * table rows following channel order. One test restarts the program to check that a switched-off
 * trace comes back through the plot file.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>

#include "desktop_fixture.h"
#include "gui/monitoring/data_page.h"
#include "gui/monitoring/quick_view_page.h"
#include "gui/widgets/bar_gauge.h"
#include "runtime/text_format.h"

namespace zarn {
namespace {

// Fixture adding two helpers over DesktopFixture's program: live() moves the values and refreshes
// both pages, and row_named() finds a table row.
class MonitorPagesTest : public testing::DesktopFixture {
protected:
    // Live passes, then the screens' own refresh.
    void live(int passes) {
        // The passes run first so that the data page flushes and the quick view refreshes with
        // values that have already moved; with zero passes only the refresh happens.
        for (int i = 0; i < passes; ++i) program->turn(false);
        program->window()->data_page()->flush();
        program->window()->quick_view()->refresh();
    }
    // Gives the first visible row whose name column matches exactly, or -1 when none does, so a
    // channel left hidden counts as having no row.
    int row_named(const QString& name) {
        QTableWidget* table = program->window()->data_page()->table();
        for (int row = 0; row < table->rowCount(); ++row)
            if (!table->isRowHidden(row) && table->item(row, DataPage::name_column)->text() == name)
                return row;
        return -1;
    }
};

TEST_F(MonitorPagesTest, TheLiveDataPageShowsEachChannelInTheUnitsInForce) {
    DesktopProgram& p = start("", true);
    p.window()->show_panel(p.window()->page_index(p.window()->data_page()));
    live(5);
    // ASSERT stops the test when the channel has no row, because the row is then used as an index
    // into pump_data.
    const int row = row_named("Pressure Feedback");
    ASSERT_GE(row, 0);
    const PumpChannel& ch = p.system().channels.pump_data[row];
    QTableWidget* table = p.window()->data_page()->table();
    // Expects the value with no decimals followed by the first unit, and the percent with one
    // decimal.
    EXPECT_EQ(table->item(row, DataPage::value_column)->text().toStdString(),
              strformat("%.0f BAR", ch.scaled_value[0]));
    EXPECT_EQ(table->item(row, DataPage::percent_column)->text().toStdString(),
              strformat("%.1f", ch.percent));
    // Channels the definition does not show have no row.
    EXPECT_EQ(row_named("Pump Enabled"), -1);
}

// Each column shows its own figure of the channel record, in the units in force.
TEST_F(MonitorPagesTest, EachColumnOfARowShowsItsOwnFigureOfTheChannel) {
    DesktopProgram& p = start("", true);
    DataPage* page = p.window()->data_page();
    p.window()->show_panel(p.window()->page_index(page));
    // Channel 0 is changed in place and the page is flushed with no live passes, so the figures
    // set here are exactly what the row must show.
    PumpChannel& ch = p.system().channels.pump_data[0];
    ch.precision = 1;
    ch.unit_name[0] = "%";
    ch.unit_name[1] = "pct";
    ch.scaled_value[0] = 50.0;
    ch.min_seen_value[0] = 12.5;
    ch.max_seen_value[0] = 87.25;
    ch.scaled_value[1] = 150.0;  // a figure of 100 or more shows no decimals
    ch.min_seen_value[1] = 1.0;
    ch.max_seen_value[1] = 2.0;
    // 49.96 at one decimal shows as "50.0"; percent_int 49 lies inside the span, so the percent
    // column is filled.
    ch.percent = 49.96;
    ch.percent_int = 49;
    page->flush();
    auto row = [&] {
        QStringList texts;
        for (int column = DataPage::value_column; column <= DataPage::percent_column; ++column)
            texts << page->table()->item(0, column)->text();
        return texts;
    };
    // With display_units 0 every column reads slot 0: figures below 100 show two decimals and the
    // unit name after a space.
    EXPECT_EQ(row(), QStringList({"50.00 %", "12.50 %", "87.25 %", "50.0"}));
    // Unit set 1 makes every column read slot 1 and its unit name.
    p.system().variables.display_units = 1;
    ch.percent_int = 40000;  // beyond the span's reach: no percent
    page->flush();
    // 150 has no decimals while 1 and 2 keep two, and the percent column is left empty.
    EXPECT_EQ(row(), QStringList({"150 pct", "1.00 pct", "2.00 pct", ""}));
}

TEST_F(MonitorPagesTest, AChannelSwitchedOffStaysOffAfterARestartThroughThePlotFile) {
    {
        DesktopProgram& p = start("", true);
        live(2);
        const int row = row_named("Pressure Feedback");
        ASSERT_GE(row, 0);
        // Precondition: the trace starts switched on, so the uncheck below is a real change.
        ASSERT_EQ(p.system().channels.pump_data[row].trace_on, 1);
        // Unchecking the switch cell is expected to clear trace_on at once and to rewrite
        // cmd600plot.ini with CRLF lines.
        p.window()->data_page()->table()->item(row, DataPage::switch_column)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(p.system().channels.pump_data[row].trace_on, 0);
        const std::string plot = test::read_file(p.system().options.folder().read_path("cmd600plot.ini"));
        EXPECT_NE(plot.find("showplot_04=0\r\n"), std::string::npos) << plot;
    }
    // The first program is destroyed before the second one starts, so the restart can only learn
    // the switch from the file written above.
    program.reset();
    DesktopProgram& again = start("", true);
    const int row = row_named("Pressure Feedback");
    ASSERT_GE(row, 0);
    EXPECT_EQ(again.system().channels.pump_data[row].trace_on, 0);
    EXPECT_EQ(again.window()->data_page()->table()->item(row, DataPage::switch_column)->checkState(),
              Qt::Unchecked);
}

TEST_F(MonitorPagesTest, TheQuickViewShowsTheGaugesOfTheControlMode) {
    DesktopProgram& p = start("", true);
    QuickViewPage* view = p.window()->quick_view();
    p.window()->show_panel(p.window()->page_index(view));
    struct Case {
        int mode;
        std::array<bool, QuickViewPage::kGauges> shown;
    };
    // Each control mode paired with the visibility it expects, one flag per gauge in Gauge order.
    const Case cases[] = {{1, {true, false, false, false}},
                          {2, {false, true, false, false}},
                          {31, {true, true, false, false}},
                          {32, {true, true, true, false}}};
    // var20 is the combo box that selects the pump control mode.
    auto* ring = find<QComboBox>("var20");
    for (const Case& c : cases) {
        ring->setCurrentIndex(ring->findData(c.mode));
        // setCurrentIndex alone never emits activated, so the signal is emitted by hand, as a
        // choice by the person would emit it.
        emit ring->activated(ring->currentIndex());
        // Confirms the mode reached the variables before the gauges are judged, so a wrong gauge
        // is not mistaken for an unapplied mode.
        ASSERT_EQ(p.system().variables.pump_control_mode(), c.mode);
        // Passes let the quick view pick up the new mode before visibility is read.
        live(3);
        for (int g = 0; g < QuickViewPage::kGauges; ++g)
            EXPECT_EQ(view->gauge(static_cast<QuickViewPage::Gauge>(g))->isVisible(), c.shown[g])
                << "mode " << c.mode << " gauge " << g;
    }
    const int pressure = row_named("Pressure Feedback");
    ASSERT_GE(pressure, 0);
    // The pressure gauge must sit within 1.0 of the channel's first scaled value.
    EXPECT_NEAR(view->gauge(QuickViewPage::pressure)->value(),
                p.system().channels.pump_data[pressure].scaled_value[0], 1.0);
}

}  // namespace
}  // namespace zarn
