/*
 * Checks that the engineer panel's strip chart and the chart page's chart show the same scale
 * lists and side scales, that a choice made in either panel's list moves the other, and that the
 * engineer chart's background colour is set on its own. Each test starts the program in developer
 * mode and then works only through the two panels' widgets. The helpers compare lists by their
 * item texts and pick items by their data, as a user's pick does. They also read the chart's
 * colour from a rendered image rather than from the chart's own state.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>

#include "desktop_fixture.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/monitoring/chart_page.h"
#include "gui/monitoring/strip_chart.h"
#include "gui/widgets/side_scale.h"

namespace zarn {
namespace {

using testing::when_modal;

// The engineer panel's strip chart: its two scale lists and side scales, which show the same two
// channels as the chart page's, and its background colour.
class EngineerChartTest : public testing::DesktopFixture {
protected:
    ChartPage* page() { return program->window()->chart_page(); }
    EngineerPanel* panel() { return program->engineer_panel(); }
    // Collects the texts in order, so two lists compare equal only if they hold the same entries
    // in the same order.
    static QStringList items(QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
        return texts;
    }
    // Picks by item data, the channel number or colour, rather than by position. A value that is
    // not in the list stops the test here. activated is emitted by hand because setCurrentIndex
    // raises only currentIndexChanged, and activated is the signal a person's pick raises.
    static void choose(QComboBox* list, int value) {
        const int index = list->findData(value);
        ASSERT_GE(index, 0) << value;
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // The colour of the chart's plot just inside its top left corner, clear of the grid.
    static QRgb plot_colour(StripChart* chart) {
        // The chart is rendered into an image of its own size, so the check sees what is drawn.
        // Masking with 0xFFFFFF drops the alpha byte.
        QImage image(chart->size(), QImage::Format_RGB32);
        chart->render(&image);
        const QPoint clear_of_grid = chart->plot_rect().topLeft() + QPoint(3, 3);
        return image.pixel(clear_of_grid) & 0xFFFFFFu;
    }
};

constexpr int kPressureFeedback = 4;
constexpr int kSpeed = 0;

TEST_F(EngineerChartTest, TheScaleListsHoldTheChartPagesChannelsAndFollowAUnitChange) {
    start("dev", true);
    ASSERT_GT(page()->left_list()->count(), 1);
    EXPECT_EQ(items(panel()->left_list()), items(page()->left_list()));
    EXPECT_EQ(items(panel()->right_list()), items(page()->right_list()));
    EXPECT_EQ(panel()->left_scale()->labels(), page()->left_scale()->labels());

    // Unit setting 1 must rebuild both lists alike, with pressure now named in PSI.
    program->system().set_display_units(1);
    EXPECT_EQ(items(panel()->left_list()), items(page()->left_list()));
    EXPECT_TRUE(items(panel()->left_list()).join('\n').contains("PSI", Qt::CaseInsensitive));
}

TEST_F(EngineerChartTest, AChannelChosenInAnEngineerListIsShownOnThatSideOfBothCharts) {
    start("dev", true);
    // Value 4 is the pressure feedback channel, and choosing it in the engineer's right list moves
    // the chart page's right scale to that channel.
    choose(panel()->right_list(), kPressureFeedback);
    EXPECT_EQ(page()->rightscale_index, kPressureFeedback);
    // The title is matched against the channel's name in pump_data, so a renamed channel does not
    // break the check.
    const std::string name = program->system().channels.pump_data[kPressureFeedback].name;
    EXPECT_TRUE(panel()->right_scale()->title().startsWith(to_qstring(name)))
        << panel()->right_scale()->title().toStdString();
    EXPECT_EQ(panel()->right_scale()->title(), page()->right_scale()->title());
    EXPECT_EQ(panel()->right_scale()->labels(), page()->right_scale()->labels());
    EXPECT_EQ(page()->right_list()->currentData().toInt(), kPressureFeedback);
    // The left side keeps its channel.
    EXPECT_EQ(page()->leftscale_index, 0);

    // And the other way: the chart page's list moves the engineer panel's scale.
    choose(page()->left_list(), kPressureFeedback);
    EXPECT_EQ(panel()->left_list()->currentData().toInt(), kPressureFeedback);
    EXPECT_EQ(panel()->left_scale()->title(), page()->left_scale()->title());
    choose(panel()->left_list(), kSpeed);
    EXPECT_EQ(page()->left_list()->currentData().toInt(), kSpeed);
}

TEST_F(EngineerChartTest, TheBackgroundListColoursTheEngineerChartOnly) {
    start("dev", true);
    StripChart* chart = panel()->chart();
    auto* background = panel()->findChild<QComboBox*>("engineer_chart_background");
    ASSERT_NE(background, nullptr);
    // The starting background is black, and the chart page's chart is expected to stay black after
    // the change.
    EXPECT_EQ(plot_colour(chart), 0x000000u);
    choose(background, 0xFFFFFF);
    EXPECT_EQ(chart->background_color() & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(plot_colour(chart), 0xFFFFFFu);
    EXPECT_EQ(page()->chart()->background_color() & 0xFFFFFFu, 0x000000u);
}

TEST_F(EngineerChartTest, OtherChoosesAnyColourAndCancelKeepsTheOneInUse) {
    start("dev", true);
    StripChart* chart = panel()->chart();
    auto* background = panel()->findChild<QComboBox*>("engineer_chart_background");
    // The "Other..." entry opens a colour dialog. The handler is set up before the pick so that it
    // answers that dialog.
    const int other = background->findText("Other...");
    ASSERT_GE(other, 0);
    when_modal([](QWidget* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
        colours->accept();
    });
    background->setCurrentIndex(other);
    emit background->activated(other);
    EXPECT_EQ(chart->background_color() & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(plot_colour(chart), 0x123456u);
    // An accepted custom colour is listed and shown as its hex text.
    EXPECT_EQ(background->currentText(), "#123456");

    // "Other..." is looked up again rather than reusing other, so the test does not rely on where
    // the new "#123456" entry went.
    const int other_now = background->findText("Other...");
    // Rejecting the dialog must leave both the colour and the list's shown text as they were.
    when_modal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    background->setCurrentIndex(other_now);
    emit background->activated(other_now);
    EXPECT_EQ(chart->background_color() & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(background->currentText(), "#123456");
}

}  // namespace
}  // namespace zarn
