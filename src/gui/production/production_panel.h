#pragma once

#include <QDialog>
#include <map>

#include "gui/production/model_mode_buttons.h"
#include "gui/program/qt_user_interface.h"
#include "gui/widgets/setting_services.h"
#include "production/production_test.h"

class QLabel;
class QPushButton;
class QWidget;

namespace zarn {

class ModelCodeFields;
class RatingsFields;

// The production test's panels in one window: the title and instruction of the panel the test
// shows, the model panel's fields and controller buttons on the model code step, the buttons that
// panel waits for, and the way back to the user mode. A view over ProductionTest, which says where
// each button leads.
class ProductionPanel : public QDialog {
public:
    struct Services {
        ProductionTest& production;
        ModelModeButtons::Services model_buttons;
        SettingServices settings;  // the ratings page's controls
        QtUserInterface& ui;
    };
    explicit ProductionPanel(Services s, QWidget* parent = nullptr);

    // Enters the production test at its mode selection and shows the window.
    void open_panel();

protected:
    // The close box asks to go back to the user mode, as the user mode button does.
    void closeEvent(QCloseEvent* event) override;

private:
    void press(ProductionTest::Button b);
    void go_to_user_mode();
    void refresh();

    Services s_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QWidget* model_ = nullptr;
    ModelCodeFields* fields_ = nullptr;
    RatingsFields* ratings_ = nullptr;
    std::map<ProductionTest::Button, QPushButton*> buttons_;
};

}  // namespace zarn
