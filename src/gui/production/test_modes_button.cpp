/*
 * A tool button with an instant-popup menu that opens one of three panels. All three panels are
 * built in the constructor, parented to the given window. The production test and the board test
 * first go through TestModeEntry, and their panel opens only if that call returns true; model
 * entry opens directly. show_start_panel opens a test panel without that check.
 */
#include "gui/production/test_modes_button.h"

#include <QAction>
#include <QMenu>

#include "gui/production/board_test_panel.h"

namespace zarn {

TestModesButton::TestModesButton(Services s, QWidget* window, QWidget* parent) : QToolButton(parent), s_(s) {
    setObjectName("test_modes_button");
    setText("Model && tests");
    setToolTip("Enter a new model code, or run the production test or the board test");
    setPopupMode(QToolButton::InstantPopup);
    // Each panel is parented to `window` rather than the button, so Qt deletes the panels together
    // with that window.
    production_ = new ProductionPanel(s_.production, window);
    model_entry_ = new ModelEntryPanel(s_.model_entry, window);
    board_test_ = new BoardTestPanel(s_.board_test, window);
    auto* menu = new QMenu(this);
    // The menu is the connection's context object, so each action's connection ends when the menu
    // is destroyed.
    auto add = [menu](const char* text, const char* name, auto action) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        QObject::connect(a, &QAction::triggered, menu, action);
    };
    add("Enter model code...", "tool_model_code", [this] { open_model_entry(); });
    add("Production test...", "tool_production_test", [this] { open_production_test(); });
    add("Board test...", "tool_board_test", [this] { open_board_test(); });
    setMenu(menu);
}

TestModesButton::~TestModesButton() = default;

void TestModesButton::open_model_entry() { model_entry_->open_panel(); }

void TestModesButton::open_production_test() {
    // A false return from the entry check means the panel stays closed.
    if (!s_.entry.enter_production_test()) return;
    production_->open_panel();
}

void TestModesButton::open_board_test() {
    if (!s_.entry.enter_board_test()) return;
    board_test_->open_panel();
}

// If both flags are set, only the production test panel opens.
void TestModesButton::show_start_panel(bool production_test_mode, bool board_test_mode) {
    if (production_test_mode)
        production_->open_panel();
    else if (board_test_mode)
        board_test_->open_panel();
}

}  // namespace zarn
