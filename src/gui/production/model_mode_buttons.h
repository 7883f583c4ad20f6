#pragma once

#include <QWidget>

namespace zarn {

class ControlModeReset;
class ErrorMasks;

// The model panel's three controller buttons: the control mode back to the model code's, the
// error masks the control mode wants, and error detection off. Each asks before it writes.
class ModelModeButtons : public QWidget {
public:
    struct Services {
        ControlModeReset& mode_reset;
        ErrorMasks& masks;
    };
    explicit ModelModeButtons(Services s, QWidget* parent = nullptr);

private:
    Services s_;
};

}  // namespace zarn
