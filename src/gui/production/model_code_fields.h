#pragma once

#include <QWidget>
#include <functional>

#include "model/model_code.h"
#include "production/pump_configurator.h"

class QLabel;
class QLineEdit;

namespace zarn {

// The model panel's fields: the model code, upper-cased as it is typed and checked at every key,
// the three texts stored beside it, what the check found (size, flow and rotation; the controls;
// the control mode and the gains of the size) on a green or red ground, and the valid lamp.
class ModelCodeFields : public QWidget {
public:
    explicit ModelCodeFields(QWidget* parent = nullptr);

    void set_entry(const ModelEntry& entry);
    ModelEntry entry() const;
    const ModelCodeCheck& check() const { return check_; }

    // Called after every check, with whether the code is valid.
    std::function<void(bool)> on_checked;

private:
    void code_edited();
    void show_check();

    QLineEdit* code_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QLineEdit* assembly_ = nullptr;
    QLineEdit* build_date_ = nullptr;
    QLabel* size_text_ = nullptr;
    QLabel* control_text_ = nullptr;
    QLabel* mode_ = nullptr;
    QLabel* gains_ = nullptr;
    QLabel* valid_ = nullptr;
    ModelCodeCheck check_;
};

}  // namespace zarn
