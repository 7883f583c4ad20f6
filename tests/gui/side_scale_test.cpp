/*
 * Checks how SideScale draws and places its texts by rendering it into a black image and finding
 * the pixels of one test colour. texts_from_top turns each run of adjacent inked rows into one Ink
 * box, so every drawn line of text becomes one box, listed from the top. The first test draws a
 * title and five labels of growing width on each side, then checks each box's row against label_y
 * and its side against the widget's edges. The second test checks that label_y follows the chart's
 * plot rectangle, including after the chart's margins change.
 */
#include "gui/widgets/side_scale.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "gui/monitoring/strip_chart.h"
#include "qt_application.h"

namespace zarn {
namespace {

// Pure green on a black background, so only the scale's own text can match it; every comparison
// masks with 0xFFFFFF to drop the alpha byte that pixel() returns.
constexpr QRgb kColor = 0x00FF00;

// The rows and columns one drawn text covers in the colour.
struct Ink {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    // Integer midpoint of the inked rows: rows 10 to 19 give 14.
    int middle() const { return (top + bottom) / 2; }
};

// True if any pixel in row y is exactly the test colour.
bool row_inked(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) == kColor) return true;
    }
    return false;
}

// Texts drawn one above another, from the top.
std::vector<Ink> texts_from_top(const QImage& image) {
    std::vector<Ink> texts;
    for (int y = 0; y < image.height(); ++y) {
        if (!row_inked(image, y)) continue;
        // A new box starts whenever this inked row is not directly below the last box. Rows 10–19
        // inked, 20–24 blank and 25 inked give two boxes. left starts at the image width and right
        // at -1, so the first inked pixel sets both.
        if (texts.empty() || texts.back().bottom != y - 1) texts.push_back({y, y, image.width(), -1});
        Ink& ink = texts.back();
        ink.bottom = y;
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != kColor) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return texts;
}

class SideScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensure_application(); }
};

// Two sides are drawn, each with its title arrow pointing outward.
TEST_F(SideScaleTest, DrawsTheTitleAndFiveLabelsFromBottomToTopInItsColourOnItsSide) {
    struct Case {
        SideScale::Side side;
        QString title;
    };
    const Case cases[] = {{SideScale::Side::left, "<Pressure-bar"},
                          {SideScale::Side::right, "Pressure-bar>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        TraceHistory history(1, 100);
        StripChart chart(history);
        chart.resize(400, 240);
        SideScale scale(c.side);
        QFont sharp = scale.font();
        sharp.setStyleStrategy(QFont::NoAntialias);  // every inked pixel is then exactly the colour
        scale.setFont(sharp);
        scale.resize(120, 240);
        scale.follow_chart(&chart);
        // Widths growing from the bottom label to the top one tell the order.
        scale.set_labels({"0", "25", "500", "7500", "100000"}, c.title, kColor);

        QImage image(scale.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        scale.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const std::vector<Ink> texts = texts_from_top(image);

        // One box for the title and one for each of the five labels; this holds only while no two
        // texts share or touch a row.
        ASSERT_EQ(texts.size(), 6u);
        const Ink& title = texts[0];
        // label_y(4) is the top label's row, so the title must end above it.
        EXPECT_LT(title.bottom, scale.label_y(4));
        const int line = scale.fontMetrics().height();
        for (int index = 0; index < 5; ++index) {
            SCOPED_TRACE(index);
            // Index 0 is the bottom label and therefore the last box: index 0 maps to texts[5] and
            // index 4 to texts[1].
            const Ink& label = texts[5 - index];
            // A tolerance of half a line height allows for the glyphs sitting off the text's
            // centre.
            EXPECT_NEAR(label.middle(), scale.label_y(index), line / 2);
            if (index > 0) {
                const Ink& below = texts[6 - index];
                EXPECT_GT(label.right - label.left, below.right - below.left);
            }
            // Labels keep to the chart, the title to the outer edge.
            if (c.side == SideScale::Side::left) {
                // Within 5 pixels of the inner edge: the right edge for a left scale, the left
                // edge for a right scale.
                EXPECT_GE(label.right, scale.width() - 6);
            } else {
                EXPECT_LE(label.left, 5);
            }
        }
        if (c.side == SideScale::Side::left) {
            EXPECT_LE(title.left, 5);
        } else {
            EXPECT_GE(title.right, scale.width() - 6);
        }
    }
}

// Checks that the labels at the ends and in the middle match the chart's plot rectangle, not the
// widget's own height.
TEST_F(SideScaleTest, LabelsLineUpWithTheChartsAxisEndsAndFollowItsMargins) {
    TraceHistory history(1, 100);
    StripChart chart(history);
    chart.resize(400, 240);
    SideScale scale(SideScale::Side::right);
    scale.resize(80, 240);
    scale.follow_chart(&chart);

    EXPECT_EQ(scale.label_y(4), chart.plot_rect().top());
    EXPECT_EQ(scale.label_y(0), chart.plot_rect().bottom());

    // With new margins the plot rectangle moves, and label_y must follow it without another
    // follow_chart call; index 2 is the middle of the five labels.
    chart.set_plot_margins(QMargins(2, 40, 2, 31));
    EXPECT_EQ(scale.label_y(4), chart.plot_rect().top());
    EXPECT_EQ(scale.label_y(2), chart.plot_rect().center().y());
    EXPECT_EQ(scale.label_y(0), chart.plot_rect().bottom());
}

}  // namespace
}  // namespace zarn
