#pragma once

#include <QDialog>

#include "dsplog/function_generator.h"
#include "variables/variable_table.h"

class QComboBox;
class QSpinBox;

namespace zarn {

class FuncgenFields;

// The function generator panel: the generator's fields in hertz and percent and as the raw
// counts the controller keeps, the three mode lists by name, the data select command and the log's
// sample settings. Every edit is written at once; Read values reads them all again.
class FuncgenPanel : public QDialog {
public:
    FuncgenPanel(FunctionGenerator& generator, const VariableTable& variables, QWidget* parent = nullptr);

    // Reads every setting and shows the panel; `from_log_panel` reads them again on OK.
    void open_panel(bool from_log_panel);
    bool panel_on() const { return panel_on_; }
    FuncgenFields* fields() const { return fields_; }

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    QSpinBox* number_field(int number, const char* name, const QString& tip);
    // A mode variable (20, 140, 180) as the list of its named values.
    QComboBox* mode_list(int number, const char* name, const QString& tip);
    void refresh();
    void ok();

    FunctionGenerator& generator_;
    const VariableTable& variables_;
    FuncgenFields* fields_ = nullptr;
    std::vector<std::pair<int, QSpinBox*>> numbers_;
    std::vector<std::pair<int, QComboBox*>> lists_;
    bool panel_on_ = false;
    bool from_log_panel_ = false;
};

}  // namespace zarn
