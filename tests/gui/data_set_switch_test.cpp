// The live data page's data-set switch names the definition in force.
#include <gtest/gtest.h>

#include <QComboBox>

#include "desktop_fixture.h"
#include "gui/monitoring/data_page.h"
#include "gui/settings/quick_settings_page.h"

namespace zarn {
namespace {

class DataSetSwitchTest : public testing::DesktopFixture {
protected:
    // Flushes the page so the combo's text reflects the definition loaded now.
    QString switch_text() {
        program->window()->data_page()->flush();
        return program->window()->data_page()->findChild<QComboBox*>("data_set")->currentText();
    }
};

TEST_F(DataSetSwitchTest, TheSwitchFollowsEveryDefinitionLoaded) {
    DesktopProgram& p = make("601", true);
    ASSERT_EQ(p.start(), 1);
    MainWindow* w = p.window();
    ASSERT_NE(w, nullptr);
    w->show_panel(w->page_index(w->data_page()));
    EXPECT_EQ(switch_text(), "Extended (601)");

    // A torque limit mode brings the torque definition.
    w->show_panel(w->page_index(w->quick_settings()));
    auto* mode = find<QComboBox>("var20");
    // Emitting activated after setCurrentIndex runs the page's handler as a user choice would;
    // mode data 4 loads definition 603, which has the plain label Definition 603.
    mode->setCurrentIndex(mode->findData(4));
    emit mode->activated(mode->currentIndex());
    ASSERT_EQ(p.system().channels.loaded_data_cmdval, 603);
    w->show_panel(w->page_index(w->data_page()));
    EXPECT_EQ(switch_text(), "Definition 603");

    auto* data_set = w->data_page()->findChild<QComboBox*>("data_set");
    // Emitting activated with the row whose data is 600 loads that definition, and the switch text
    // follows.
    emit data_set->activated(data_set->findData(600));
    EXPECT_EQ(p.system().channels.loaded_data_cmdval, 600);
    EXPECT_EQ(switch_text(), "Standard (600)");
}

}  // namespace
}  // namespace zarn
