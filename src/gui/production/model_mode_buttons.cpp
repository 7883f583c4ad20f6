/*
 * Lays out three buttons in a row, each passing its click straight to ControlModeReset or
 * ErrorMasks. The widget keeps no state of its own.
 */
#include "gui/production/model_mode_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "model/control_mode_reset.h"
#include "model/error_masks.h"

namespace zarn {

ModelModeButtons::ModelModeButtons(Services s, QWidget* parent) : QWidget(parent), s_(s) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The generic action lets each lambda keep its own type. Making this widget the connection
    // context ends the connection when the widget is destroyed.
    auto add = [this, row](const char* text, const char* name, const char* tip, auto action) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        row->addWidget(b);
    };
    add("Reset control mode...", "pt_reset_mode",
        "Compare the controller's control mode with its model code's and reset it to the latter",
        [this] { s_.mode_reset.rstcmd20_click(); });
    add("Default error masks...", "pt_default_masks",
        "Let the controller set its error masks from its control mode",
        [this] { s_.masks.defmask_button(); });
    add("Error detection off...", "pt_all_off",
        "Turn off the coil, feedback, pressure and temperature error detection",
        [this] { s_.masks.alloff_button(); });
    row->addStretch();
}

}  // namespace zarn
