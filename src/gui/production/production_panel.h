#pragma once

#include <QDialog>
#include <map>

#include "production/production_test.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zarn {

// The production test's panels in one window: the title and instruction of the panel the test
// shows, the model code entry with its two check texts and valid lamp on the model code step, and
// the buttons that panel waits for. A view over ProductionTest, which says where each button leads.
class ProductionPanel : public QDialog {
public:
    struct Services {
        ProductionTest& production;
    };
    explicit ProductionPanel(Services s, QWidget* parent = nullptr);

    // Enters the production test at its mode selection and shows the window.
    void open_panel();

private:
    void press(ProductionTest::Button b);
    void code_edited();
    void refresh();

    Services s_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QWidget* model_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QLineEdit* assembly_ = nullptr;
    QLineEdit* build_date_ = nullptr;
    QLabel* size_text_ = nullptr;
    QLabel* control_text_ = nullptr;
    QLabel* valid_ = nullptr;
    std::map<ProductionTest::Button, QPushButton*> buttons_;
};

}  // namespace zarn
