#pragma once

#include <QToolButton>

#include "gui/production/board_test_panel.h"
#include "gui/production/model_entry_panel.h"
#include "gui/production/production_panel.h"
#include "production/test_mode_entry.h"

namespace zarn {

// The main window's way into the factory procedures: a button whose menu enters a new model code
// for the controller, starts the production test or the board test (each behind its code). It
// owns the windows it opens.
class TestModesButton : public QToolButton {
public:
    struct Services {
        TestModeEntry& entry;
        ProductionPanel::Services production;
        ModelEntryPanel::Services model_entry;
        BoardTestPanel::Services board_test;
    };
    // The windows open over `window`.
    TestModesButton(Services s, QWidget* window, QWidget* parent);
    ~TestModesButton() override;

    void open_model_entry();
    void open_production_test();
    void open_board_test();
    // At start-up in a test mode: that test's first panel instead of the normal screens.
    void show_start_panel(bool production_test_mode, bool board_test_mode);

    ProductionPanel* production_panel() const { return production_; }
    ModelEntryPanel* model_entry_panel() const { return model_entry_; }
    BoardTestPanel* board_test_panel() const { return board_test_; }

private:
    Services s_;
    ProductionPanel* production_ = nullptr;
    ModelEntryPanel* model_entry_ = nullptr;
    BoardTestPanel* board_test_ = nullptr;
};

}  // namespace zarn
