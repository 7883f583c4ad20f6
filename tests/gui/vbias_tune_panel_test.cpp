// The vbias tune panel as a person uses it: opened from the main window with the controller put
// in its test state, the three lamps following the measured displacement, and the panel's
// buttons each ending the tune their way.
#include "gui/calibration/vbias_tune_panel.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "desktop_fixture.h"

namespace zarn {
namespace {

class VbiasTunePanelTest : public testing::DesktopFixture {
protected:
    // Seeds the simulator before start() so the program's first read finds these values, then
    // opens the panel through the main window's button. Each test calls this once for every
    // program it needs.
    VbiasTunePanel* open() {
        DesktopProgram& p = make("", true);
        sim::Simulator& sim = *p.simulator();
        // Pairs of variable number and value. 43 starts at 22600, the value a tune step moves down
        // from in the button cases.
        for (auto [number, value] : {std::pair{20, 2}, {40, 1}, {41, 3000}, {43, 22600}, {44, 500}, {45, 8}})
            sim.set_value(number, value);
        EXPECT_EQ(p.start(), 1);
        QTest::mouseClick(find<QPushButton>("vbias_button"), Qt::LeftButton);
        VbiasTunePanel* panel = p.window()->vbias_panel();
        EXPECT_TRUE(panel->isVisible());
        return panel;
    }
    template <typename T>
    T* in(QWidget* panel, const char* name) {
        T* widget = panel->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The lamp shown: exactly one of the three.
    std::string lamp_shown(QWidget* panel) {
        std::string shown;
        for (const char* name : {"lamp_within2", "lamp_within5", "lamp_off5"})
            if (!in<QLabel>(panel, name)->isHidden()) shown += (shown.empty() ? "" : "+") + std::string(name);
        return shown;
    }
};

TEST_F(VbiasTunePanelTest, TheLampsFollowTheDisplacementOnceTheTuneStarts) {
    VbiasTunePanel* panel = open();
    // Opening the panel alone has moved 20 from its seeded 2 to 1 and 41 from 3000 to 2050. The
    // within-2 lamp is shown but not yet lit, and save stays hidden until a tune starts.
    EXPECT_EQ(program->simulator()->value(20), 1);
    EXPECT_EQ(program->simulator()->value(41), 2050);
    EXPECT_EQ(lamp_shown(panel), "lamp_within2");
    EXPECT_FALSE(in<QLabel>(panel, "lamp_within2")->property("lit").toBool());
    EXPECT_TRUE(in<QPushButton>(panel, "vbias_save")->isHidden());

    in<QPushButton>(panel, "vbias_start")->click();
    // Once started, start is disabled and exit hidden, leaving save and don't-save as the ways to
    // end the tune.
    EXPECT_FALSE(in<QPushButton>(panel, "vbias_start")->isEnabled());
    EXPECT_FALSE(in<QPushButton>(panel, "vbias_save")->isHidden());
    EXPECT_TRUE(in<QPushButton>(panel, "vbias_exit")->isHidden());
    struct Case {
        double measured;
        const char* lamp;
    };
    // 49.5 shows the within-2 lamp, 48.0 the within-5 lamp and 45.0 the off-5 lamp, and whichever
    // lamp is shown is also lit.
    for (const Case& c : {Case{49.5, "lamp_within2"}, Case{48.0, "lamp_within5"}, Case{45.0, "lamp_off5"}}) {
        program->system().vbias.evaluate(c.measured);
        EXPECT_EQ(lamp_shown(panel), c.lamp) << c.measured;
        EXPECT_TRUE(in<QLabel>(panel, c.lamp)->property("lit").toBool());
    }
    in<QPushButton>(panel, "vbias_dont_save")->click();
}

TEST_F(VbiasTunePanelTest, EachButtonEndsTheTuneItsWay) {
    struct Case {
        const char* button;
        bool start_first;
        int bias43;   // after a step down of 100 from 22600
        int bias143;  // the copy the save makes
    };
    // Save keeps the stepped 22500 in 43 and copies it to 143, and don't-save puts 22600 back.
    // Exit, pressed without a start, writes neither. Every button closes the panel and returns 20
    // and 41 to 2 and 3000.
    const Case cases[] = {
        {"vbias_save", true, 22500, 22500},
        {"vbias_dont_save", true, 22600, 22600},
        {"vbias_exit", false, 22600, 22600},
    };
    for (const Case& c : cases) {
        VbiasTunePanel* panel = open();
        sim::Simulator& sim = *program->simulator();
        sim.set_value(143, 22600);
        program->system().variables.find(28)->value = 0;
        if (c.start_first) {
            in<QPushButton>(panel, "vbias_start")->click();
            program->system().vbias.evaluate(45.0);  // 5 % low: one step
            EXPECT_EQ(sim.value(43), 22500);
        }
        in<QPushButton>(panel, c.button)->click();
        EXPECT_FALSE(panel->isVisible()) << c.button;
        EXPECT_EQ(sim.value(43), c.bias43) << c.button;
        EXPECT_EQ(sim.value(143), c.bias143) << c.button;
        EXPECT_EQ(sim.value(20), 2) << c.button;
        EXPECT_EQ(sim.value(41), 3000) << c.button;
        // Ends this case's program so the next open() builds a fresh one from the same seeds.
        program.reset();
    }
}

TEST_F(VbiasTunePanelTest, TheIntervalTypedIsKeptInTheOptionsFile) {
    VbiasTunePanel* panel = open();
    type_into(in<QSpinBox>(panel, "vbias_interval"), "3");
    EXPECT_EQ(program->system().vbias.interval(), 3);
    // One typed value reaches the tuner, the options in memory and the options file text.
    EXPECT_EQ(program->system().options.autotune_interval, 3);
    EXPECT_NE(test::read_file(program->system().options.options_filename()).find("autotune_interval=3"),
              std::string::npos);
    in<QPushButton>(panel, "vbias_exit")->click();
}

}  // namespace
}  // namespace zarn
