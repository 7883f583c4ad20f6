// What the live data page lets a person switch, by link, log and data definition.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>

#include "desktop_fixture.h"
#include "gui/monitoring/data_log_panel.h"
#include "gui/monitoring/data_page.h"
#include "gui/program/panel_services.h"
#include "gui/settings/quick_settings_page.h"
#include "monitor/channel_access.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::choose_when_asked;
using testing::when_modal;

class DataPageAccessTest : public testing::DesktopFixture {
protected:
    // Shows the data page and flushes it, so pending row updates are applied before the table is
    // read.
    DataPage* page() {
        DataPage* data = program->window()->data_page();
        program->window()->show_panel(program->window()->page_index(data));
        data->flush();
        return data;
    }
    // The rows shown, each as usable (true) or dimmed.
    std::vector<bool> switches_usable() {
        std::vector<bool> usable;
        QTableWidget* table = page()->table();
        // Hidden rows are skipped, so the vector covers only visible rows; each entry records
        // whether that row's switch cell is enabled.
        for (int row = 0; row < table->rowCount(); ++row)
            if (!table->isRowHidden(row))
                usable.push_back(table->item(row, DataPage::switch_column)->flags() & Qt::ItemIsEnabled);
        return usable;
    }
    bool data_set_usable() { return page()->findChild<QComboBox*>("data_set")->isEnabled(); }
    bool all_traces_usable() { return page()->findChild<QCheckBox*>("all_traces")->isEnabled(); }
    // Answers Yes to the disconnect question, then clicks the connect switch; comport 0 confirms
    // the port is closed.
    void go_offline() {
        when_modal([](QWidget* dialog) {
            if (QPushButton* yes = button_named(dialog, "Yes")) yes->click();
        });
        find<QPushButton>("connect_switch")->click();
        ASSERT_EQ(program->system().link.comport, 0);
    }
};

TEST_F(DataPageAccessTest, AnOlveControllersSwitchesNeedALinkAndRestWhileTheLogRuns) {
    DesktopProgram& p = make("", true);
    // Simulator value 33 is set to 2 before start, and the assertion below checks that the program
    // then does not treat the controller as a ZARN pump.
    p.simulator()->set_value(33, 2);
    ASSERT_EQ(p.start(), 1);
    ASSERT_FALSE(p.system().connection.ZARN_pump);
    const std::vector<bool> usable = switches_usable();
    ASSERT_GE(usable.size(), 14u);
    // Every visible switch is usable while the link is up.
    EXPECT_EQ(std::count(usable.begin(), usable.end(), true), static_cast<long>(usable.size()));
    EXPECT_TRUE(all_traces_usable());
    EXPECT_TRUE(data_set_usable());

    // A log run keeps its columns: nothing can be switched until it stops.
    DataLogPanel log(data_log_services(p.system()), p.ui());
    choose_when_asked(dir / "run.csv");
    log.findChild<QPushButton*>("log_start_button")->click();
    ASSERT_EQ(p.system().log.log_status, 1);
    // While a run is going, every switch and the all-traces box are dimmed.
    EXPECT_EQ(switches_usable(), std::vector<bool>(usable.size(), false));
    EXPECT_FALSE(all_traces_usable());
    when_modal([](QWidget* dialog) {
        if (QPushButton* yes = button_named(dialog, "Yes")) yes->click();
    });
    log.findChild<QPushButton*>("log_stop_button")->click();
    ASSERT_EQ(p.system().log.log_status, 0);
    // After stopping, the list of usable switches matches the one from before the run exactly.
    EXPECT_EQ(switches_usable(), usable);

    // Clicking a dimmed switch changes nothing.
    go_offline();
    EXPECT_EQ(switches_usable(), std::vector<bool>(usable.size(), false));
    EXPECT_FALSE(all_traces_usable());
    EXPECT_FALSE(data_set_usable());
    QTableWidget* table = page()->table();
    QTableWidgetItem* first = table->item(0, DataPage::switch_column);
    const Qt::CheckState before = first->checkState();
    // Clicks the centre of the first switch cell with the mouse, as a person would.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(first).center());
    EXPECT_EQ(first->checkState(), before);
    // The channel's trace_on matches the unchanged tick: 1 if the cell was checked, 0 if not.
    EXPECT_EQ(p.system().channels.pump_data[0].trace_on, before == Qt::Checked ? 1 : 0);
}

TEST_F(DataPageAccessTest, AZarnControllersFirstThirteenChannelsStayUsableOffline) {
    DesktopProgram& p = start("", true);
    ASSERT_TRUE(p.system().connection.ZARN_pump);
    // Offline, this controller keeps only rows 0 to 12 usable, and every row from 13 on is dimmed.
    go_offline();
    const std::vector<bool> usable = switches_usable();
    ASSERT_GE(usable.size(), 14u);
    for (size_t row = 0; row < usable.size(); ++row) EXPECT_EQ(usable[row], row < 13) << "row " << row;
}

TEST_F(DataPageAccessTest, TheDataSetChoiceNeedsALinkAndOneOfItsTwoBlocks) {
    DesktopProgram& p = start("", true);
    ASSERT_TRUE(data_set_usable());
    // A torque limit mode brings its own definition: the choice rests until it is left.
    MainWindow* w = p.window();
    w->show_panel(w->page_index(w->quick_settings()));
    auto* mode = find<QComboBox>("var20");
    // Mode data 4 on var20 loads definition 603, and the data set choice stays dimmed while that
    // definition is loaded.
    mode->setCurrentIndex(mode->findData(4));
    emit mode->activated(mode->currentIndex());
    ASSERT_EQ(p.system().channels.loaded_data_cmdval, 603);
    EXPECT_FALSE(data_set_usable());
    // Mode data 1 makes the choice usable again.
    mode->setCurrentIndex(mode->findData(1));
    emit mode->activated(mode->currentIndex());
    EXPECT_TRUE(data_set_usable());

    struct Case {
        bool port_open;
        int mode;
        int loaded;
        bool usable;
    };
    // Only an open port with mode 1 or 8 and definition 600 or 601 gives true; a closed port,
    // modes 4, 5 or 10, or definitions 603 or 700 each give false.
    for (const Case& c : {Case{true, 1, 600, true}, Case{true, 8, 601, true}, Case{false, 1, 600, false},
                          Case{true, 4, 600, false}, Case{true, 5, 601, false}, Case{true, 10, 600, false},
                          Case{true, 1, 603, false}, Case{true, 1, 700, false}})
        EXPECT_EQ(data_set_choice_usable(c.port_open, c.mode, c.loaded), c.usable)
            << c.port_open << " mode " << c.mode << " definition " << c.loaded;
}

}  // namespace
}  // namespace zarn
