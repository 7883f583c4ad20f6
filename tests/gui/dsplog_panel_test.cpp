// The high-speed log panel and the function generator panel as a person uses them: opened from
// the main window, the log's settings and the generator's fields shown and edited, the start
// switch with its question and countdown, the charts, the file written, and the panel that will
// not close while the log is read.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "desktop_fixture.h"
#include "gui/dsplog/dsp_log_charts.h"
#include "gui/dsplog/dsp_log_panel.h"
#include "gui/dsplog/funcgen_fields.h"
#include "gui/dsplog/funcgen_panel.h"
#include "gui/monitoring/strip_chart.h"
#include "gui/widgets/control_registry.h"
#include "gui/widgets/side_scale.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::choose_when_asked;
using testing::when_modal;

// Each test opens the log panel through open() on a simulator seeded with known values, then works
// through the panel's widgets.
class DspLogPanelTest : public testing::DesktopFixture {
protected:
    // Some seeded values are out of range on purpose: sample count 1500 in 463 and signal 0 in 466
    // are replaced on opening by 2000 and 6. get_data_on is set to 1 so the tests can see opening
    // turn it off and Done turn it back on.
    DspLogPanel* open() {
        DesktopProgram& p = make("", true);
        sim::Simulator& sim = *p.simulator();
        sim.set_value(33, 2);  // an OLVE controller
        // Variables 464 to 467 hold the four log channels' signals (1, 20, 0, 9), and 121 holds
        // the generator period in ms, so 1000 is 1 Hz.
        for (auto [number, value] : {std::pair{40, 3},
                                     {120, 1},
                                     {121, 1000},
                                     {122, 490},
                                     {123, 2050},
                                     {124, 1},
                                     {461, 2},
                                     {462, 1000},
                                     {463, 1500},
                                     {464, 1},
                                     {465, 20},
                                     {466, 0},
                                     {467, 9}})
            sim.set_value(number, value);
        EXPECT_EQ(p.start(), 1);
        p.system().connection.get_data_on = 1;
        QTest::mouseClick(find<QPushButton>("dsplog_button"), Qt::LeftButton);
        DspLogPanel* panel = p.window()->dsplog_panel();
        EXPECT_TRUE(panel->isVisible());
        return panel;
    }
    // Searches only the given panel's children. Names such as "offset" and "amplitude_type" exist
    // on both the log panel and the generator panel. A missing widget records a failure naming it
    // and is returned as null.
    template <typename T>
    T* in(QWidget* panel, const char* name) {
        T* widget = panel->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void answer_ok() {
        when_modal([](QWidget* dialog) { button_named(dialog, "OK")->click(); });
    }
};

TEST_F(DspLogPanelTest, OpeningShowsTheControllersSettingsKeptInRangeAndHoldsLiveData) {
    DspLogPanel* panel = open();
    sim::Simulator& sim = *program->simulator();
    // Opening stops the live data reads while the panel is up.
    EXPECT_EQ(program->system().connection.get_data_on, 0);
    EXPECT_EQ(in<QSpinBox>(panel, "sample_count")->value(), 2000);
    EXPECT_EQ(sim.value(463), 2000);
    EXPECT_EQ(sim.value(466), 6);
    EXPECT_EQ(in<QComboBox>(panel, "channel_signal2")->currentText(), "20 Valve Current");
    EXPECT_EQ(in<QComboBox>(panel, "channel_signal3")->currentText(), "6 Pressure Fdbk");
    // The fourth channel's list offers five signals.
    EXPECT_EQ(in<QComboBox>(panel, "channel_signal4")->count(), 5);
    EXPECT_EQ(in<QComboBox>(panel, "function_type")->currentText(), "Square");
    EXPECT_DOUBLE_EQ(in<QDoubleSpinBox>(panel, "amplitude")->value(), 10.0);
    EXPECT_DOUBLE_EQ(in<QDoubleSpinBox>(panel, "offset")->value(), 50.0);
    // Writing stays disabled until a log has been read.
    EXPECT_FALSE(in<QPushButton>(panel, "write_button")->isEnabled());
    EXPECT_EQ(in<QLabel>(panel, "log_folder")->text(),
              path_qstring(program->system().dsp.log.hs_log_data_folder));
    EXPECT_EQ(program->system().dsp.log.hs_log_data_folder.filename(), "HiSpeed_Data_Logs");

    in<QPushButton>(panel, "dsplog_done")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(program->system().connection.get_data_on, 1);
}

TEST_F(DspLogPanelTest, TheStartSwitchCountsDownReadsPlotsAndTheFileIsWritten) {
    DspLogPanel* panel = open();
    bool stayed_open = false;
    // Answers the start question with OK. The zero-delay close attempt must run before the start
    // click returns, so the countdown processes events while the log is read, and stayed_open
    // records whether the panel survived.
    when_modal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "START DSP LOG");
        // A close asked for during the countdown is refused.
        QTimer::singleShot(0, panel, [&] {
            panel->close();
            stayed_open = panel->isVisible();
        });
        button_named(dialog, "OK")->click();
    });
    // After each line read the text tells how the block stands, with the trace line at level 5.
    program->system().access.access_level = 5;
    std::vector<QString> shown;
    // Each line read appends a snapshot of the text, so shown holds one entry per line, at least
    // one per plot.
    program->system().dsp.log.line_read.subscribe(
        [&] { shown.push_back(in<QPlainTextEdit>(panel, "dsplog_text")->toPlainText()); });
    QTest::mouseClick(in<QPushButton>(panel, "start_switch"), Qt::LeftButton);
    EXPECT_TRUE(stayed_open);
    const DspLog& log = program->system().dsp.log;
    ASSERT_GE(shown.size(), 4u);
    // 4000 bytes is two bytes for each of the 2000 samples.
    const QString last = "Plot 4 maxbytes=4000\nbytes_read=4000 bytes_to_read=4000 ";
    const QString trace = "\nReading DSP Log Data...Plot 4 maxbytes=4000 bytes_read_count=4000";
    EXPECT_TRUE(shown.back().endsWith(last + trace)) << shown.back().toStdString();
    // The data index lists the four channel signals after the corrections made on opening: 1, 20,
    // 6, 9.
    EXPECT_TRUE(shown.front().startsWith("Data index: 1,20,6,9,\nPlot 1 maxbytes=4000\nbytes_read="))
        << shown.front().toStdString();
    // The first 50 samples of each of the four channels, a line each, at level 5.
    EXPECT_TRUE(in<QPlainTextEdit>(panel, "first_samples")->isVisible());
    // 200 lines are 50 samples for each of the four channels.
    EXPECT_EQ(in<QPlainTextEdit>(panel, "first_samples")->toPlainText().count('\n'), 200);
    ASSERT_EQ(log.dsplog_read, 1);
    EXPECT_FALSE(in<QPushButton>(panel, "start_switch")->isChecked());
    EXPECT_EQ(panel->charts()->scaled_chart()->history_size(), 2000);
    EXPECT_EQ(panel->charts()->raw_chart()->window_points(), 2000);
    // value_at(0, 0) is compared with the 2000th and last percent of the first channel.
    EXPECT_EQ(panel->charts()->scaled_chart()->value_at(0, 0), log.data[0].percent[1999]);
    EXPECT_TRUE(in<QPushButton>(panel, "write_button")->isEnabled());
    EXPECT_NE(in<QPlainTextEdit>(panel, "dsplog_text")->toPlainText().indexOf("Data index: 1,20,6,9,"), -1);
    // The switch is labelled with the channel number, 2, where the list shows the signal number,
    // 20.
    EXPECT_EQ(in<QCheckBox>(panel, "trace_switch2")->text(), "2 Valve Current");

    // The trace switch hides the channel on both charts.
    in<QCheckBox>(panel, "trace_switch2")->click();
    // Trace indices start at 0, so switch 2 is trace 1.
    EXPECT_FALSE(panel->charts()->scaled_chart()->trace_visible(1));
    EXPECT_FALSE(panel->charts()->raw_chart()->trace_visible(1));

    // The left scale reads the axis in the chosen signal's units, in its channel's colour.
    QComboBox* left = panel->charts()->left_list();
    // Picked by item data, signal 20, with activated emitted because setCurrentIndex alone does
    // not raise it.
    left->setCurrentIndex(left->findData(20));
    emit left->activated(left->currentIndex());
    EXPECT_EQ(panel->charts()->left_scale()->labels()[4], "2.75");
    // The colour is masked to RGB so alpha does not affect the check.
    EXPECT_EQ(panel->charts()->left_scale()->color() & 0xFFFFFF, 0xFF9900u);

    const std::filesystem::path file = dir / "written.csv";
    // The save dialog titled "Write data to file" is answered with file.
    choose_when_asked(file, "Write data to file");
    in<QCheckBox>(panel, "raw_switch")->click();
    QTest::mouseClick(in<QPushButton>(panel, "write_button"), Qt::LeftButton);
    // With the raw switch clicked on, the file matches csv_text(true), and file_counter counts the
    // file written.
    EXPECT_EQ(test::read_file(file), log.csv_text(true));
    EXPECT_EQ(log.file_counter, 1);

    in<QPushButton>(panel, "dsplog_done")->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DspLogPanelTest, TheGeneratorsFieldsWriteCountsAndBothPanelsAgree) {
    DspLogPanel* panel = open();
    sim::Simulator& sim = *program->simulator();
    type_into(in<QDoubleSpinBox>(panel, "frequency"), "0.3");
    // 0.3 Hz is a period of 3333.3 ms, written as 3334.
    EXPECT_EQ(sim.value(121), 3334);

    QTest::mouseClick(in<QPushButton>(panel, "funcgen_button"), Qt::LeftButton);
    FuncgenPanel* generator = panel->funcgen_panel();
    ASSERT_TRUE(generator->isVisible());
    EXPECT_EQ(in<QSpinBox>(generator, "period_ms")->value(), 3334);
    EXPECT_DOUBLE_EQ(generator->fields()->frequency()->value(), 0.3);

    // The amplitude type keeps the percents and rewrites both counts over the pressure span.
    QComboBox* type = generator->fields()->amplitude_type();
    // Type index 1 keeps 10 % and 50 % and writes 124 as 2. The counts fit a 410..2990 span: 50 %
    // gives 410 + 0.5 × 2580 = 1700, 10 % gives 410 + 258 = 668, and 100 % below gives 2990.
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(sim.value(122), 668);
    EXPECT_EQ(sim.value(123), 1700);
    EXPECT_EQ(sim.value(124), 2);
    // The log panel's copy of the list follows the generator's.
    EXPECT_EQ(in<QComboBox>(panel, "amplitude_type")->currentIndex(), 1);
    EXPECT_EQ(in<QSpinBox>(generator, "offset_counts")->value(), 1700);

    type_into(generator->fields()->offset(), "100");
    EXPECT_EQ(sim.value(123), 2990);
    EXPECT_DOUBLE_EQ(in<QDoubleSpinBox>(panel, "offset")->value(), 100.0);

    // The mode lists name the values; a choice writes the value it names.
    QComboBox* mode = in<QComboBox>(generator, "control_mode");
    // The list's item data is the value of variable 20, so choosing "Pressure" writes 2.
    EXPECT_EQ(mode->currentData().toInt(), sim.value(20));
    const int pressure = mode->findText("Pressure");
    ASSERT_GE(pressure, 0);
    mode->setCurrentIndex(pressure);
    emit mode->activated(pressure);
    EXPECT_EQ(sim.value(20), 2);
    // The pressure source list selects the item whose data matches variable 140.
    EXPECT_EQ(in<QComboBox>(generator, "pressure_source")->currentData().toInt(), sim.value(140));
    EXPECT_FALSE(in<QComboBox>(generator, "load_sense_source")->currentText().isEmpty());

    QTest::mouseClick(in<QPushButton>(generator, "funcgen_ok"), Qt::LeftButton);
    EXPECT_FALSE(generator->isVisible());
}

}  // namespace
}  // namespace zarn
