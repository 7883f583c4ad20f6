// The production test's panels (its mode selection, the model panel with a valid and an invalid
// code, the calibration, test and pump ratings pages) and a board test step.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include "gui/production/board_test_panel.h"
#include "gui/production/production_panel.h"
#include "gui/production/test_modes_button.h"
#include "gui/program/main_window.h"
#include "sim/simulator.h"
#include "tour.h"

namespace zarn::tour {

namespace {

void click(QWidget* panel, const char* name) {
    if (auto* button = panel->findChild<QPushButton*>(name)) button->click();
}

}  // namespace

bool production_shots(Tour& tour) {
    DesktopProgram& program = tour.program;
    System& system = program.system();
    TestModesButton* modes = program.window()->test_modes();
    ProductionPanel* panel = modes->production_panel();
    // The questions on the way (the valid code found) take their default answer.
    QObject owner;
    answer_questions(&owner);
    // A pump on the bench: its controller holds a model code and its serial number.
    for (auto [number, text] : {std::pair{7, "ZX060PA-BCDR-000-EP0-123456"}, {6, "PS-1207"}, {8, "AS-4410"}})
        program.simulator()->set_text(number, text);
    system.access.access_level = 4;
    modes->open_production_test();
    for (int number : {6, 7, 8}) system.tx.read_pump_variable(number);
    panel->move(0, 0);
    panel->resize(900, 520);
    tour.settle(5);
    bool all = tour.save("production-mode-selection.png");

    click(panel, "pt_begin");
    tour.settle(5);
    all &= tour.save("model-panel-valid.png");
    auto* code = panel->findChild<QLineEdit*>("pt_model_code");
    if (!code) return false;
    // As if typed: the check runs on every edit.
    code->setText("ZX027PA-BCDR-000-EQ0-123456");
    emit code->textEdited(code->text());
    tour.settle(5);
    all &= tour.save("model-panel-invalid.png");

    // The other pages straight from the mode selection, as a test station reaches them again.
    panel->open_panel();
    struct Page {
        const char* button;
        const char* picture;
    };
    for (const Page& page :
         {Page{"pt_calibrate", "production-calibration-page.png"}, Page{"pt_next", "production-ratings.png"},
          Page{"pt_test", "production-test-page.png"}}) {
        click(panel, page.button);
        tour.settle(5);
        all &= tour.save(page.picture);
    }
    system.production.end();
    panel->hide();

    BoardTestPanel* board = modes->board_test_panel();
    modes->open_board_test();
    system.board_test.open_step(4);
    board->open_panel();
    board->move(0, 0);
    board->resize(560, 380);
    // Two voltages measured on the board, and the gain they give.
    for (auto [name, volts] : {std::pair{"bt_pressure_1", 4.0}, {"bt_pressure_2", 1.0}})
        if (auto* field = board->findChild<QDoubleSpinBox*>(name)) field->setValue(volts);
    tour.settle(5);
    all &= tour.save("board-test-step.png");
    system.board_test.end();
    board->hide();
    return all;
}

}  // namespace zarn::tour
