// The cam position's digital calibration panel: opened from the main window with the
// controller's counts and the configuration's defaults, the fields written through the
// calibration write, and the step buttons.
#include "gui/calibration/digital_calibration_panel.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "desktop_fixture.h"

namespace zarn {
namespace {

// Sets counts 2252 and 778 for 53 and 54 on the simulator before start, so the panel opens with
// those values. Each call makes a new program, so callers reset `program` between calls.
class DigitalCalibrationPanelTest : public testing::DesktopFixture {
protected:
    DigitalCalibrationPanel* open() {
        DesktopProgram& p = make("", true);
        p.simulator()->set_value(53, 2252);
        p.simulator()->set_value(54, 778);
        EXPECT_EQ(p.start(), 1);
        QTest::mouseClick(find<QPushButton>("cam_cal_button"), Qt::LeftButton);
        DigitalCalibrationPanel* panel = p.window()->cam_panel();
        EXPECT_TRUE(panel->isVisible());
        return panel;
    }
    template <typename T>
    T* in(QWidget* panel, const char* name) {
        T* widget = panel->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(DigitalCalibrationPanelTest, TheFieldsShowTheCountsAndACommitWritesThemThroughTheCalibration) {
    DigitalCalibrationPanel* panel = open();
    EXPECT_EQ(in<QSpinBox>(panel, "cal_min53")->value(), 2252);
    EXPECT_EQ(in<QSpinBox>(panel, "cal_max54")->value(), 778);
    EXPECT_EQ(in<QLabel>(panel, "cal_defaults")->text().toStdString(),
              "Pump configuration: CW Standard\n Default Cmd 53=2252, Default Cmd 54=778");
    const size_t before = frames_so_far();
    type_into(in<QSpinBox>(panel, "cal_min53"), "2100");
    // Typing 2100 reaches the simulator's 53 through the calibration write, while 64 stays 0.
    EXPECT_EQ(program->simulator()->value(53), 2100);
    EXPECT_EQ(program->simulator()->value(64), 0);
    // The calibration write: five writes of value and write frames.
    EXPECT_EQ(frames_since(before).size(), 10u);
}

TEST_F(DigitalCalibrationPanelTest, EachButtonDoesItsPart) {
    struct Case {
        const char* button;
        int step;
        int min53;  // from 2252
        bool visible;
    };
    // A step of 10 moves 53 by ten either way from 2252 (2242 down, 2262 up). A step of 0, or of
    // 101, leaves 2252 unchanged, and close hides the panel without writing.
    const Case cases[] = {
        {"cal_step_down", 10, 2242, true},  {"cal_step_up", 10, 2262, true}, {"cal_step_up", 0, 2252, true},
        {"cal_step_down", 101, 2252, true}, {"cal_close", 10, 2252, false},
    };
    for (const Case& c : cases) {
        DigitalCalibrationPanel* panel = open();
        in<QSpinBox>(panel, "cal_step")->setValue(c.step);
        in<QPushButton>(panel, c.button)->click();
        EXPECT_EQ(program->simulator()->value(53), c.min53) << c.button << " " << c.step;
        EXPECT_EQ(in<QSpinBox>(panel, "cal_min53")->value(), c.min53) << c.button;
        EXPECT_EQ(panel->isVisible(), c.visible) << c.button;
        // Destroyed so the next case's open starts from a fresh program with 53 at 2252 again.
        program.reset();
    }
}

}  // namespace
}  // namespace zarn
