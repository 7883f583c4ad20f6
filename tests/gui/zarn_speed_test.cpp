// The pump speed a person types for a ZARN controller, and the cam sensor's voltage.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include "desktop_fixture.h"
#include "gui/monitoring/data_page.h"
#include "gui/settings/quick_settings_page.h"

namespace zarn {
namespace {

class ZarnSpeedTest : public testing::DesktopFixture {
protected:
    // Runs the program's turn the given number of times, then flushes the data page so its table
    // holds the values those passes read.
    void live(int passes) {
        for (int i = 0; i < passes; ++i) program->turn(false);
        program->window()->data_page()->flush();
    }
    // Returns the value text of the first visible row with this name, skipping hidden rows. A
    // missing row gives "no row NAME", so the comparison fails and shows which row was missing.
    QString shown(const QString& name) {
        QTableWidget* table = program->window()->data_page()->table();
        for (int row = 0; row < table->rowCount(); ++row)
            if (!table->isRowHidden(row) && table->item(row, DataPage::name_column)->text() == name)
                return table->item(row, DataPage::value_column)->text();
        return "no row " + name;
    }
};

TEST_F(ZarnSpeedTest, TheTypedSpeedIsTheSpeedOfTheLiveData) {
    DesktopProgram& p = start("", true);
    ASSERT_TRUE(p.system().connection.ZARN_pump);
    MainWindow* w = p.window();
    w->show_panel(w->page_index(w->quick_settings()));
    auto* field = w->quick_settings()->findChild<QSpinBox*>("zarn_speed_field");
    ASSERT_NE(field, nullptr);
    // The field starts at 1800. Each typed speed shows in the live data as "N RPM" after three
    // passes on the data page.
    EXPECT_EQ(field->value(), 1800);

    type_into(field, "1500");
    w->show_panel(w->page_index(w->data_page()));
    live(3);
    EXPECT_EQ(shown("Pump Speed").toStdString(), "1500 RPM");

    w->show_panel(w->page_index(w->quick_settings()));
    type_into(field, "900");
    w->show_panel(w->page_index(w->data_page()));
    live(3);
    EXPECT_EQ(shown("Pump Speed").toStdString(), "900 RPM");
}

TEST_F(ZarnSpeedTest, TheCamSensorVoltageIsShownWithTheExtendedDataSet) {
    DesktopProgram& p = start("", true);
    MainWindow* w = p.window();
    w->show_panel(w->page_index(w->data_page()));
    live(3);
    auto* volts = w->data_page()->findChild<QLabel*>("cam_volts");
    ASSERT_NE(volts, nullptr);
    // The cam voltage label is hidden with the first data set. Moving the data set down one loads
    // 601 and shows the label, and moving back up hides it again.
    EXPECT_FALSE(volts->isVisible());

    auto* data_set = w->data_page()->findChild<QComboBox*>("data_set");
    data_set->setFocus();
    QTest::keyClick(data_set, Qt::Key_Down);
    live(3);
    ASSERT_EQ(p.system().channels.loaded_data_cmdval, 601);
    EXPECT_TRUE(volts->isVisible());
    // The pump at rest: the cam at 778 counts, 0.06 V + 778 x 1.0853 mV.
    ASSERT_EQ(shown("Cam Position Counts").toStdString(), "778 cnts");
    // 778 × 1.0853 mV = 0.84436 V. Adding 0.06 V gives 0.90436, shown to three decimals as 0.904.
    EXPECT_EQ(volts->text().toStdString(), "0.904");

    data_set->setFocus();
    QTest::keyClick(data_set, Qt::Key_Up);
    live(3);
    EXPECT_FALSE(volts->isVisible());
}

}  // namespace
}  // namespace zarn
