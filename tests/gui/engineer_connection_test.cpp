/*
 * Checks what the engineer panels show once the controller's settings have been read, at start-up
 * and again through the variable list panel's read-all button. Controls are looked up by panel and
 * control id in the program's control registry. The simulator or the definition file is changed
 * between start-up and the read-all click, so each check shows the new value reaching the panels.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "desktop_fixture.h"
#include "gui/engineer/engineer_command_panel.h"
#include "gui/engineer/engineer_panel.h"

namespace zarn {
namespace {

// What reading the settings on connecting brings to the engineer panels in the program.
class EngineerConnectionTest : public testing::DesktopFixture {
protected:
    // qobject_cast gives null both for a control that is not registered and for one of another
    // widget type; either case records a failure naming the panel and control.
    template <class W>
    W* at(Panel panel, int control) {
        auto* widget = qobject_cast<W*>(program->ui().controls().find(ctrl(panel, control)));
        EXPECT_NE(widget, nullptr) << panel << " " << control;
        return widget;
    }
    // Replaces one line of the program's variable definition file.
    void change_definition_line(const std::string& from, const std::string& to) {
        // The file is read and written in binary so its line endings stay as they are. Only the
        // first match of from is replaced. If it is missing, the test stops with the file
        // unchanged. The temporary ofstream closes at the end of the statement, so the file is
        // complete before the read-all click.
        const std::filesystem::path file = dir / "program" / "canvars.csv";
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        const size_t at_line = text.find(from);
        ASSERT_NE(at_line, std::string::npos);
        text.replace(at_line, from.size(), to);
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(EngineerConnectionTest, TheVariableListStartsAtTheSoftwareVersion) {
    start("dev", true);
    auto* list = at<QComboBox>(devPanel, dev::variable_list);
    // Item data holds the variable number, and the text is the number, a dash and the name.
    EXPECT_EQ(list->currentData().toInt(), 2);
    EXPECT_EQ(list->currentText(), "2-Controller software version");
}

TEST_F(EngineerConnectionTest, TheModelRingShowsTheControllerKind) {
    start("dev", true);
    EXPECT_EQ(at<QComboBox>(devPanel, dev::model_ring)->currentText(), "ZARN");
    // Changing variable 33 in the simulator shows on the ring only after a read-all.
    program->simulator()->set_value(33, 8);
    at<QPushButton>(varlistPanel, varlist::read_all_button)->click();
    EXPECT_EQ(at<QComboBox>(devPanel, dev::model_ring)->currentText(), "KX07");
}

// The definitions are loaded again when the settings are read; the scaled entries take what the
// file says now, as they do at the start.
TEST_F(EngineerConnectionTest, ReadingAllSettingsFormatsTheScaledEntriesFromTheDefinitionsLoadedAgain) {
    start("dev", true);
    ASSERT_EQ(find<QDoubleSpinBox>("var63")->decimals(), 1);
    // The third field goes from 1 to 2, and after the read the variable's precision and the
    // field's decimals are both 2.
    change_definition_line("%,%,1,0,100,0,100,100,4000,0,0,0,0,0", "%,%,2,0,100,0,100,100,4000,0,0,0,0,0");
    at<QPushButton>(varlistPanel, varlist::read_all_button)->click();
    EXPECT_EQ(program->system().variables.find(63)->precision, 2);
    EXPECT_EQ(find<QDoubleSpinBox>("var63")->decimals(), 2);
}

TEST_F(EngineerConnectionTest, TheEngineerPanelShowsItsVariableAsReadWhenConnecting) {
    start("dev", true);
    auto* number = at<QSpinBox>(devPanel, dev::number);
    number->setValue(52);
    // setValue does not raise editingFinished, so it is emitted to commit 52 as the panel's
    // variable, as leaving the field would.
    emit number->editingFinished();
    // The new value is set only after 52 is chosen, so 612 can reach the field only through the
    // read-all.
    program->simulator()->set_value(52, 612);
    at<QPushButton>(varlistPanel, varlist::read_all_button)->click();
    EXPECT_EQ(at<QSpinBox>(devPanel, dev::value)->value(), 612);
    EXPECT_EQ(at<QComboBox>(devPanel, dev::variable_list)->currentData().toInt(), 52);
}

}  // namespace
}  // namespace zarn
