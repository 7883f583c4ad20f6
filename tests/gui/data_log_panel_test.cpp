/*
 * Drives the data log panel against the whole desktop program, using the shared fixture's virtual
 * clock and simulator. Each test builds the panel from the program's system and user interface,
 * works its widgets by object name, and checks both the widgets and the core's log state. Live
 * passes advance one whole second at a time. The expected log rows and header are rebuilt from the
 * same channels and clock the core's writer uses, so the written file can be compared byte for
 * byte. File, question and error dialogs are answered through the modal helpers, which are set up
 * before the click that raises each dialog.
 */
#include "gui/monitoring/data_log_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <cmath>
#include <vector>

#include "desktop_fixture.h"
#include "gui/program/panel_services.h"
#include "monitor/data_log.h"
#include "runtime/text_format.h"
#include "settings/plot_ini.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using testing::button_named;
using testing::choose_when_asked;
using testing::press_when_asked;
using testing::when_modal;

// A channel goes into the log only when it is enabled and its trace is switched on, and the
// expected rows and header use this same test.
bool logged(const PumpChannel& channel) { return channel.enabled != 0 && channel.trace_on == 1; }

class DataLogPanelTest : public testing::DesktopFixture {
protected:
    // The panel is built on the program's system and user interface, so it is destroyed before the
    // fixture's teardown frees the program.
    void TearDown() override {
        panel.reset();
        DesktopFixture::TearDown();
    }

    DataLogPanel& build() {
        // This needs a program that has already been started, since it reads the program's system
        // and ui.
        panel = std::make_unique<DataLogPanel>(data_log_services(program->system()), program->ui());
        panel->show();
        return *panel;
    }
    template <typename T>
    T* on_panel(const char* name) {
        return panel->findChild<T*>(name);
    }
    void choose_interval(int seconds) {
        auto* ring = on_panel<QComboBox>("log_interval_ring");
        const int index = ring->findData(seconds);
        ASSERT_GE(index, 0);
        // setCurrentIndex alone does not emit activated, which Qt keeps for user choices, so the
        // signal is emitted by hand to reach the panel's handler.
        ring->setCurrentIndex(index);
        emit ring->activated(index);
    }
    QListWidgetItem* channel_item(int channel) {
        auto* list = on_panel<QListWidget>("log_channel_list");
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == channel) return list->item(row);
        return nullptr;
    }

    // One live pass begun on a whole second, so that the row it adds is
    // stamped with the clock's text after it.
    void pass() {
        clock.advance_to(std::floor(clock.timer()) + 1.0);
        program->turn(false);
    }
    // The row the core's writer makes of the channels' present values.
    std::string row_now() {
        // For two logged channels reading 1.5 and 20, the row is the date, the time, then
        // "1.50,20.00," and a newline.
        std::string row = clock.get_date_now() + " " + clock.get_time_now() + ",";
        for (const PumpChannel& channel : program->system().channels.pump_data)
            if (logged(channel)) row += strformat("%.2f,", channel.shown_value());
        return row + "\n";
    }

    std::unique_ptr<DataLogPanel> panel;
};

TEST_F(DataLogPanelTest, ARunStartedAndStoppedOnThePanelWritesTheCoreLogFile) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    build();
    // Interval 0 leaves log_time at 0, and each of the passes below then adds one row.
    choose_interval(0);
    ASSERT_EQ(s.log.log_time, 0);

    const fs::path file = dir / "pump run.csv";
    // Queues the file name for the save dialog that the start button opens.
    choose_when_asked(file);
    on_panel<QPushButton>("log_start_button")->click();
    ASSERT_EQ(s.log.log_status, 1);
    EXPECT_FALSE(on_panel<QPushButton>("log_start_button")->isVisible());
    EXPECT_TRUE(on_panel<QPushButton>("log_stop_button")->isVisible());
    EXPECT_FALSE(on_panel<QListWidget>("log_channel_list")->isEnabled());
    EXPECT_FALSE(on_panel<QComboBox>("log_interval_ring")->isEnabled());
    EXPECT_TRUE(on_panel<QFrame>("log_lamp")->property("lamp_on").toBool());
    EXPECT_EQ(on_panel<QLabel>("log_file_name")->text(), "pump run.csv");

    std::string rows;
    for (int i = 0; i < 3; ++i) {
        pass();
        // Each row is built right after its pass, while the clock still shows the time the writer
        // stamped on it.
        rows += row_now();
    }
    EXPECT_EQ(on_panel<QLabel>("log_status_line")->text(), "Logging...2");
    std::string live;
    for (const PumpChannel& channel : s.channels.pump_data)
        if (logged(channel)) live += channel.name + ", " + strformat("%.2f", channel.shown_value()) + "\n";
    EXPECT_EQ(on_panel<QPlainTextEdit>("log_live_text")->toPlainText().toStdString(), live);

    // Confirms the question that the stop button asks.
    press_when_asked("Yes");
    on_panel<QPushButton>("log_stop_button")->click();
    ASSERT_EQ(s.log.log_status, 0);

    // Both header lines open with a blank first column, which sits above the date and time column.
    std::string names = " ,", units = " ,";
    int columns = 0;
    for (const PumpChannel& channel : s.channels.pump_data) {
        if (!logged(channel)) continue;
        names += channel.name + ",";
        units += channel.shown_unit() + ",";
        ++columns;
    }
    // Requires at least three logged columns, so the comparison covers more than one value per
    // row.
    ASSERT_GE(columns, 3);
    // The header names each logged channel and its unit, in the same order as the row values.
    const std::string header = "ZARER LOGGED DATA FILE,File date," + clock.date_str() + ",File time," +
                               clock.time_str() + ",\n" + names + "\n" + units + "\n";
    EXPECT_EQ(test::read_file(file), header + rows);
    EXPECT_TRUE(on_panel<QPushButton>("log_start_button")->isVisible());
    EXPECT_FALSE(on_panel<QPushButton>("log_stop_button")->isVisible());
    EXPECT_FALSE(on_panel<QFrame>("log_lamp")->property("lamp_on").toBool());
    EXPECT_EQ(on_panel<QLabel>("log_status_line")->text(), "Log stopped");
    EXPECT_EQ(on_panel<QLabel>("log_saved_text")->text(), "Saved log file, index 0\nTruncate");
    // The file just written stays in view, whole, beside "Open log folder".
    EXPECT_EQ(on_panel<QLabel>("log_file_name")->text().toStdString(), "Saved to " + file.string());
}

TEST_F(DataLogPanelTest, StartingNeedsAnOpenPortAndTheControlsFollowTheLink) {
    DesktopProgram& p = start("", true);
    build();
    // Reports whether the panel widget with that name is enabled.
    auto usable = [&](const char* name) { return on_panel<QWidget>(name)->isEnabled(); };
    EXPECT_TRUE(usable("log_start_button"));
    EXPECT_TRUE(usable("log_interval_ring"));
    EXPECT_TRUE(usable("log_save_period"));
    // The endurance period field starts dimmed, even with a link.
    EXPECT_FALSE(usable("log_endurance_period"));

    press_when_asked("Yes");
    // With the link up, clicking the connect switch and answering Yes closes the port, shown by
    // comport 0.
    find<QPushButton>("connect_switch")->click();
    ASSERT_EQ(p.system().link.comport, 0);
    EXPECT_FALSE(usable("log_start_button"));
    EXPECT_FALSE(usable("log_interval_ring"));
    EXPECT_FALSE(usable("log_save_period"));
    // The channel list stays usable offline; only starting a run and its timing controls need the
    // port.
    EXPECT_TRUE(usable("log_channel_list"));
}

TEST_F(DataLogPanelTest, TheEnduranceCycleIsSetFromItsFieldsAndKeptInTheOptionsFile) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    build();
    on_panel<QSpinBox>("log_endurance_period")->setValue(3);
    auto* unit = on_panel<QComboBox>("log_endurance_unit");
    // Unit data 60 multiplies the period, so 3 * 60 gives log_cycle_min 180, and the on time of 20
    // added on top gives log_cycle_max 200.
    unit->setCurrentIndex(unit->findData(60));
    emit unit->activated(unit->currentIndex());
    on_panel<QSpinBox>("log_endurance_on_time")->setValue(20);
    // kEnduranceInterval turns endurance on and is stored as interval index 8.
    choose_interval(kEnduranceInterval);

    EXPECT_EQ(s.log.log_endurance, 1);
    EXPECT_EQ(s.log.log_cycle_min, 180);
    EXPECT_EQ(s.log.log_cycle_max, 200);
    EXPECT_EQ(s.log.log_data_interval_index, 8);
    EXPECT_TRUE(on_panel<QSpinBox>("log_endurance_on_time")->isEnabled());
    // A change while endurance is chosen applies at once.
    on_panel<QSpinBox>("log_endurance_on_time")->setValue(30);
    // 30 added to the unchanged 180 gives 210, without the interval being chosen again.
    EXPECT_EQ(s.log.log_cycle_max, 210);

    // The options file is written as the fields change, and each expected key=value line must
    // appear somewhere in it.
    const std::string options = test::read_file(s.options.options_filename());
    for (const char* line :
         {"log_data_interval_index=8", "log_cycledur=3", "log_cycle_type=1", "log_cyclelen=30"})
        EXPECT_NE(options.find(line), std::string::npos) << line << " in\n" << options;

    // A plain 5-second interval turns endurance off and dims the on-time field.
    choose_interval(5);
    EXPECT_EQ(s.log.log_endurance, 0);
    EXPECT_EQ(s.log.log_time, 5);
    EXPECT_FALSE(on_panel<QSpinBox>("log_endurance_on_time")->isEnabled());

    // Loading the options file shows its cycle and goes back to the first interval.
    s.options.option_log_cyclelen = 45;
    // Writes 45 to the file and reloads it; the panel must show the loaded value, keep period 3,
    // and go back to the interval whose data is 1.
    ASSERT_TRUE(s.options.options_write_file());
    s.options.options_load_file();
    EXPECT_EQ(on_panel<QSpinBox>("log_endurance_on_time")->value(), 45);
    EXPECT_EQ(on_panel<QSpinBox>("log_endurance_period")->value(), 3);
    EXPECT_EQ(on_panel<QComboBox>("log_interval_ring")->currentData().toInt(), 1);
    EXPECT_EQ(s.log.log_time, 1);
}

TEST_F(DataLogPanelTest, AnUntickedChannelLeavesTheChartAndTheLogAndThePlotFileRemembersIt) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    build();
    int channel = -1;
    // Picks the first channel that is both logged and shown, so unticking it affects the chart and
    // the log together.
    for (int i = 0; i < kChannelCount && channel < 0; ++i)
        if (logged(s.channels.pump_data[i]) && s.channels.pump_data[i].shown) channel = i;
    ASSERT_GE(channel, 0);
    QListWidgetItem* item = channel_item(channel);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->checkState(), Qt::Checked);

    item->setCheckState(Qt::Unchecked);
    EXPECT_EQ(s.channels.pump_data[channel].trace_on, 0);
    // Reads the plot file back for the loaded definition, to check that the untick was saved and
    // not only held in memory.
    EXPECT_EQ(options_load_showplot(s.options.folder(), s.channels.loaded_data_cmdval)[channel], 0);

    // Switched on elsewhere, the tick follows when the page is shown again.
    panel->hide();
    // The state is changed while the panel is hidden and must be picked up when the panel is shown
    // again.
    s.plots.update_plot_on_off(channel, 1);
    panel->show();
    EXPECT_EQ(channel_item(channel)->checkState(), Qt::Checked);
}

TEST_F(DataLogPanelTest, ALogAndTheLogFolderAreOpenedAsFileUrlsWhateverTheirNames) {
    // Runs without the simulator, since these actions only open paths and need no link.
    DesktopProgram& p = start("-c", false);
    System& s = p.system();
    build();
    std::vector<QUrl> opened;
    // Replaces the desktop's URL opener with a recorder, so nothing is actually launched.
    p.ui().open_url = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    on_panel<QPushButton>("log_open_folder_button")->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    // The URL must be a file URL for exactly the log data folder.
    EXPECT_EQ(fs::path(opened[0].toLocalFile().toStdString()), s.log.log_data_folder);

    // Characters a command line would read as commands or variables.
    const fs::path odd = dir / "run & del %TEMP% 'x' #2;.csv";
    test::write_file(odd, "x\n");
    choose_when_asked(odd);
    on_panel<QPushButton>("log_open_spreadsheet_button")->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[1].isLocalFile());
    EXPECT_EQ(opened[1].toLocalFile().toStdString(), odd.string());

    // A desktop that cannot open the folder is reported, not passed over.
    p.ui().open_url = [](const QUrl&) { return false; };
    QString title;
    when_modal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        if (QPushButton* ok = button_named(dialog, "OK")) ok->click();
    });
    on_panel<QPushButton>("log_open_folder_button")->click();
    EXPECT_EQ(title, "SYSTEM ERROR");
}

}  // namespace
}  // namespace zarn
