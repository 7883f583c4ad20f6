/*
 * Builds and drives the chart page. It has one strip chart drawn from the shared live history, a
 * side scale on each hand, lists choosing the channel each scale reads, pause, the time window and
 * PNG saving. Other panels can attach extra charts and scale views. charts_ and views_ hold them,
 * so passes, clears and trace settings reach every chart, and a scale choice reaches every view.
 * The chosen channels are kept in leftscale_index and rightscale_index, and the update methods
 * redraw each view's scale and quietly set its list to match.
 */
#include "gui/monitoring/chart_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/monitoring/strip_chart.h"
#include "gui/widgets/side_scale.h"
#include "monitor/chart_scale.h"
#include "runtime/text_format.h"

namespace zarn {

namespace {

constexpr int kPlottedChannels = LiveHistory::kTraces;
// The time window's choices are in live passes; at the standard block's
// hundred passes a second each is a number of seconds a person thinks in.
constexpr double kNominalPassesPerSecond = 100.0;

// Keeps the low 24 bits, so a value such as 0xFF00FF00 becomes 0x00FF00.
QRgb rgb_of(int color) { return static_cast<QRgb>(color) & 0xFFFFFFu; }

// Selects the item holding value with the list's signals blocked, so a selection made in code
// starts no handler. A value not in the list leaves the selection as it was.
void select_item(QComboBox* list, int value) {
    const QSignalBlocker quiet(list);
    const int index = list->findData(value);
    if (index >= 0) list->setCurrentIndex(index);
}

}  // namespace

ChartPage::ChartPage(const Services& services, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), s_(services) {
    (void)ui;
    setObjectName("chart_page");
    auto* layout = new QVBoxLayout(this);

    auto* controls = new QHBoxLayout;
    left_list_ = new QComboBox(this);
    left_list_->setObjectName("left_scale_list");
    left_list_->setToolTip("The channel the left scale reads");
    right_list_ = new QComboBox(this);
    right_list_->setObjectName("right_scale_list");
    right_list_->setToolTip("The channel the right scale reads");
    // The page's own lists get the same handlers that add_scale_view gives to lists added later.
    connect_lists(left_list_, right_list_);
    controls->addWidget(new QLabel("Left scale", this));
    controls->addWidget(left_list_, 1);

    pause_ = new QPushButton("Pause", this);
    pause_->setObjectName("pause_button");
    pause_->setCheckable(true);
    pause_->setToolTip("Hold the picture; the data keeps coming in and keeps being logged");
    QObject::connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        chart_->set_paused(on);
        pause_->setText(on ? "Resume" : "Pause");
    });
    auto* window = new QComboBox(this);
    window->setObjectName("time_window");
    // Each choice stores its point count and shows it in seconds at 100 passes a second; for
    // example, 1000 points shows as "10 s".
    for (int points : StripChart::kWindowChoices)
        window->addItem(QStringLiteral("%1 s").arg(points / kNominalPassesPerSecond), points);
    window->setToolTip("Time shown across the chart, at 100 live passes a second");
    // activated fires only on a user's choice, and the item's point count goes to the chart.
    QObject::connect(window, &QComboBox::activated, this, [this, window](int index) {
        chart_->set_window_points(window->itemData(index).toInt());
    });
    auto* save = new QPushButton("Save picture...", this);
    save->setObjectName("save_chart_button");
    QObject::connect(save, &QPushButton::clicked, this, [this] { save_picture(); });
    controls->addWidget(pause_);
    controls->addWidget(new QLabel("Window", this));
    controls->addWidget(window);
    controls->addWidget(save);
    controls->addWidget(new QLabel("Right scale", this));
    controls->addWidget(right_list_, 1);
    layout->addLayout(controls);

    auto* row = new QHBoxLayout;
    // Pushed first, so charts_ always begins with this page's chart.
    chart_ = new StripChart(s_.live_history.plotted(), this);
    charts_.push_back(chart_);
    chart_->setObjectName("strip_chart");
    chart_->set_background_color(0x000000);
    left_ = new SideScale(SideScale::Side::left, this);
    left_->setObjectName("left_scale");
    right_ = new SideScale(SideScale::Side::right, this);
    right_->setObjectName("right_scale");
    left_->follow_chart(chart_);
    right_->follow_chart(chart_);
    // This page's view is pushed before any from add_scale_view, so it stays first in views_.
    views_.push_back({left_, right_, left_list_, right_list_});
    row->addWidget(left_);
    row->addWidget(chart_, 1);
    row->addWidget(right_);
    layout->addLayout(row, 1);
    {
        // The default of 1000 points (10 s) is selected with signals blocked and then set on the
        // chart directly, so the list and the chart agree from the start.
        const QSignalBlocker quiet(window);
        window->setCurrentIndex(window->findData(1000));
    }
    chart_->set_window_points(1000);

    cursor_text_ = new QLabel(this);
    cursor_text_->setObjectName("cursor_text");
    cursor_text_->setWordWrap(true);
    cursor_text_->setText("Point at the chart to read every trace there.");
    layout->addWidget(cursor_text_);
    QObject::connect(chart_, &StripChart::cursor_moved, this, [this](int back) { show_cursor(back); });
}

void ChartPage::connect_lists(QComboBox* left_list, QComboBox* right_list) {
    QObject::connect(left_list, &QComboBox::activated, this, [this, left_list](int index) {
        // While trap_input is set, a choice leaves the index and every scale as they were.
        if (s_.flags.trap_input) return;
        // The channel number is the item's data, not its row, because the lists hold only the
        // entries that scale_list_items returns.
        leftscale_index = left_list->itemData(index).toInt();
        update_graph_leftscale();
    });
    QObject::connect(right_list, &QComboBox::activated, this, [this, right_list](int index) {
        if (s_.flags.trap_input) return;
        rightscale_index = right_list->itemData(index).toInt();
        update_graph_rightscale();
    });
}

void ChartPage::add_scale_view(SideScale* left, SideScale* right, QComboBox* left_list,
                               QComboBox* right_list) {
    views_.push_back({left, right, left_list, right_list});
    connect_lists(left_list, right_list);
    // Refilling every list gives the new lists their items and the current two selections.
    init_stripscale_lists();
}

void ChartPage::pass_recorded() {
    for (StripChart* chart : charts_) chart->points_added();
}

void ChartPage::history_cleared() {
    for (StripChart* chart : charts_) chart->history_cleared();
}

void ChartPage::update_traces() {
    // Only the first kPlottedChannels channels have traces. A trace is visible only when its
    // channel is both shown and trace_on, and each chart gets the same colour and visibility.
    for (int i = 0; i < kPlottedChannels; ++i) {
        const PumpChannel& ch = s_.channels.pump_data[i];
        for (StripChart* chart : charts_) {
            chart->set_trace_color(i, rgb_of(ch.trace_color));
            chart->set_trace_visible(i, ch.shown && ch.trace_on);
        }
    }
}

void ChartPage::init_stripscale_lists() {
    // A display_units of 1 picks the second unit set; any other value falls back to the first.
    const int u = s_.variables.display_units == 1 ? 1 : 0;
    const auto items = scale_list_items(s_.channels.pump_data, s_.channels.atod_data_points, u,
                                        s_.live.displacement_adj_style);
    for (const ScaleView& view : views_) {
        for (QComboBox* list : {view.left_list, view.right_list}) {
            const QSignalBlocker quiet(list);
            list->clear();
            // clear drops the selection, so the two update calls below select the current channels
            // again in every list.
            for (const auto& [value, text] : items) list->addItem(to_qstring(text), value);
        }
    }
    update_graph_leftscale();
    update_graph_rightscale();
}

void ChartPage::update_scale(SideScale* scale, int channel, ScaleSide side) {
    // A channel outside 0 to kChannelCount - 1 leaves the scale unchanged.
    if (channel < 0 || channel >= kChannelCount) return;
    const int u = s_.variables.display_units == 1 ? 1 : 0;
    const ScaleLabels labels = scale_labels(s_.channels.pump_data[channel], channel, u, side,
                                            s_.live.displacement_adj_style, s_.live.pump_disp_data_limit);
    // The scale takes exactly five label texts, plus a title and a colour.
    std::array<QString, 5> texts;
    for (int i = 0; i < 5; ++i) texts[i] = to_qstring(labels.labels[i]);
    scale->set_labels(texts, to_qstring(labels.title), rgb_of(labels.color));
}

void ChartPage::update_graph_leftscale() {
    for (const ScaleView& view : views_) {
        update_scale(view.left, leftscale_index, ScaleSide::left);
        select_item(view.left_list, leftscale_index);
    }
}

void ChartPage::update_graph_rightscale() {
    for (const ScaleView& view : views_) {
        update_scale(view.right, rightscale_index, ScaleSide::right);
        select_item(view.right_list, rightscale_index);
    }
}

void ChartPage::show_cursor(int points_back) {
    // A negative count brings back the hint text instead of readings.
    if (points_back < 0) {
        cursor_text_->setText("Point at the chart to read every trace there.");
        return;
    }
    const int u = s_.variables.display_units == 1 ? 1 : 0;
    QStringList parts;
    for (int i = 0; i < kPlottedChannels; ++i) {
        // A hidden trace is skipped, and so is any trace with no stored value that far back.
        if (!chart_->trace_visible(i)) continue;
        // The value the point stood for, as the live table showed it at that pass, even where
        // the trace is drawn clipped at the chart's edge.
        const std::optional<double> value = s_.live_history.value_at(u, i, points_back);
        if (!value) continue;
        const PumpChannel& ch = s_.channels.pump_data[i];
        // Each part is a square in the trace colour, written as six hex digits, then the name, the
        // value to the channel's precision, and the unit. The name and unit are HTML-escaped, so
        // characters such as < or & cannot break the rich text.
        parts << QStringLiteral("<span style='color:#%1'>&#9632;</span> %2 %3 %4")
                     .arg(rgb_of(ch.trace_color), 6, 16, QChar('0'))
                     .arg(to_qstring(ch.name).toHtmlEscaped())
                     .arg(*value, 0, 'f', ch.precision)
                     .arg(to_qstring(ch.unit_name[u]).toHtmlEscaped());
    }
    // The offset is points_back divided by 100 passes a second; for example, 250 points back reads
    // "2.50 s back:".
    cursor_text_->setText(
        QStringLiteral("%1 s back: ").arg(points_back / kNominalPassesPerSecond, 0, 'f', 2) +
        parts.join("&nbsp;&nbsp; "));
}

void ChartPage::save_picture() {
    const QString name =
        QFileDialog::getSaveFileName(this, "Save the chart", QString(), "PNG pictures (*.png)");
    if (name.isEmpty()) return;
    // ".png" is added unless the name already ends with it in any case, so "run1" is saved as
    // "run1.png" and "RUN1.PNG" is kept. A failed save shows a timed message.
    if (!chart_->save_png(name.endsWith(".png", Qt::CaseInsensitive) ? name : name + ".png"))
        s_.messages.show_timed_message(strformat("Could not save %s", from_qstring(name).c_str()), 2);
}

}  // namespace zarn
