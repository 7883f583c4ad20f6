// The high-speed log after two seconds of a 1 Hz square wave on the displacement command, and the
// function generator panel opened from it.
#include "gui/dsplog/dsp_log_panel.h"
#include "gui/dsplog/funcgen_panel.h"
#include "gui/program/main_window.h"
#include "sim/simulator.h"
#include "tour.h"

namespace zarn::tour {

// Each pair is a simulator variable number and the value it is given. All of them are set before
// the log panel opens and the log starts, so the first picture already holds the signal named at
// the top of this file.
bool dsplog_shots(Tour& tour) {
    DesktopProgram& program = tour.program;
    for (auto [number, value] : {std::pair{40, 3},
                                 {120, 1},
                                 {121, 1000},
                                 {122, 1270},
                                 {123, 2050},
                                 {124, 1},
                                 {461, 3},
                                 {462, 1000},
                                 {463, 2000},
                                 {464, 1},
                                 {465, 2},
                                 {466, 6},
                                 {467, 9}})
        program.simulator()->set_value(number, value);
    DspLogPanel* panel = program.window()->dsplog_panel();
    panel->open_panel();
    panel->move(0, 0);
    // The five settle turns after start_log are what fill the log before its picture is taken.
    program.system().dsp.log.start_log(3, false);
    tour.settle(5);
    bool all = tour.save("dsplog-panel.png");
    // The function generator panel is opened from the log panel and moved to the screen's corner,
    // so the whole-screen grab shows it where the log panel was placed.
    panel->funcgen_panel()->open_panel(true);
    panel->funcgen_panel()->move(0, 0);
    tour.settle(5);
    all &= tour.save("funcgen-panel.png");
    panel->funcgen_panel()->hide();
    panel->close();
    return all;
}

}  // namespace zarn::tour
