#pragma once

#include <QDialog>

#include "gui/production/model_mode_buttons.h"
#include "production/direct_model_entry.h"

class QPushButton;

namespace zarn {

class ModelCodeFields;

// The model panel opened from the main program to enter a new model code for the controller
// connected. A view over DirectModelEntry, which asks, saves and configures.
class ModelEntryPanel : public QDialog {
public:
    struct Services {
        DirectModelEntry& entry;
        ModelModeButtons::Services buttons;
    };
    explicit ModelEntryPanel(Services s, QWidget* parent = nullptr);

    // Asks and saves first; shows the panel on the controller's code when that went through.
    void open_panel();

protected:
    // The close box is the cancel button.
    void closeEvent(QCloseEvent* event) override;

private:
    void set_pressed();

    Services s_;
    ModelCodeFields* fields_ = nullptr;
    QPushButton* set_ = nullptr;
};

}  // namespace zarn
