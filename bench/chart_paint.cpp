// What the strip chart costs, drawing from the live history as the program's
// charts do: one frame of 22 visible traces over a full 5000-point window at
// two common screen sizes, against a budget of 4 ms a frame (30 frames a
// second then take an eighth of the processor); one live pass taken into the
// history and announced to a chart, against the 10 ms that a live pass lasts
// at the least (the protocol's wait after the read frame); and the paints
// while passes come in faster than frames, against one a frame period.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "gui/monitoring/strip_chart.h"
#include "monitor/live_history.h"

namespace {

constexpr int kTraces = zarn::LiveHistory::kTraces;
constexpr int kHistory = zarn::LiveHistory::kDefaultPasses;
constexpr double kFrameBudget = 0.004;
constexpr double kShortestPass = 0.010;

// Slow waves of different periods with noise of 3 % of the span, as live
// channels look: with 2.6 points a column at 1920 pixels, each column holds
// a vertical stroke of up to 3 % of the plot height per trace, which is what
// a frame spends most of its time drawing.
std::array<double, zarn::kChannelCount> live_like_pass(int pass, std::uint32_t& noise) {
    std::array<double, zarn::kChannelCount> values{};
    for (int t = 0; t < kTraces; ++t) {
        noise = noise * 1664525u + 1013904223u;
        const double jitter = static_cast<double>(noise >> 8) / (1u << 24) - 0.5;
        values[t] = 50 + 40 * std::sin(pass * (0.002 + 0.0007 * t) + t) + 3 * jitter;
    }
    return values;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The live history as a full window of passes leaves it.
struct FullHistory {
    FullHistory() {
        std::uint32_t noise = 1;
        for (int pass = 0; pass < kHistory; ++pass) history.record(live_like_pass(pass, noise), channels);
    }
    zarn::ChannelArray channels{};
    zarn::LiveHistory history;
};

void BM_PaintFrame(benchmark::State& state) {
    FullHistory full;
    zarn::StripChart chart(full.history.plotted());
    chart.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    chart.set_window_points(kHistory);
    chart.points_added();
    QImage frame(chart.size(), QImage::Format_ARGB32_Premultiplied);
    chart.render(&frame);  // the background is cached from here on, as after the first frame on screen

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        chart.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    const double frame_time = seconds_since(start) / static_cast<double>(state.iterations());
    state.counters["budget_ratio"] = frame_time / kFrameBudget;
    state.counters["frames_per_s"] = 1.0 / frame_time;
    state.SetLabel("budget_ratio = frame time / 4 ms");
}
BENCHMARK(BM_PaintFrame)
    ->ArgNames({"width", "height"})
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a live pass costs the charts: the history takes the pass, both charts hear of it.
void BM_AddPoints(benchmark::State& state) {
    FullHistory full;
    zarn::StripChart chart(full.history.plotted());
    zarn::StripChart second(full.history.plotted());
    std::uint32_t noise = 7;
    const auto pass = live_like_pass(0, noise);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        full.history.record(pass, full.channels);
        chart.points_added();
        second.points_added();
        benchmark::ClobberMemory();
    }
    state.counters["pass_ratio"] =
        seconds_since(start) / static_cast<double>(state.iterations()) / kShortestPass;
    state.SetLabel("pass_ratio = time a pass costs the charts / 10 ms live pass");
}
BENCHMARK(BM_AddPoints)->Unit(benchmark::kNanosecond)->UseRealTime();

// Live passes far faster than frames, the event loop running between them: the chart paints
// once a frame period (34 ms) at most, however many passes came in between.
void BM_PaintsWhileFed(benchmark::State& state) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    };
    zarn::LiveHistory history(1000);
    zarn::StripChart chart(history.plotted());
    chart.resize(400, 200);
    chart.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    chart.installEventFilter(&counter);
    zarn::ChannelArray channels{};
    std::array<double, zarn::kChannelCount> values{};
    values.fill(40.0);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        history.record(values, channels);
        chart.points_added();
        QCoreApplication::processEvents();
    }
    const double seconds = seconds_since(start);
    state.counters["paints_per_s"] = counter.paints / seconds;
    state.counters["frame_ratio"] = counter.paints / (seconds / 0.034 + 1);
    state.SetLabel("frame_ratio = paints / frame periods of 34 ms, at most 1");
}
BENCHMARK(BM_PaintsWhileFed)->MinTime(2.0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A frame drawn into an image needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
