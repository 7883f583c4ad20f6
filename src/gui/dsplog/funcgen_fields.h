#pragma once

#include <QWidget>

#include "dsplog/function_generator.h"

class QComboBox;
class QDoubleSpinBox;

namespace zarn {

// The function generator's main fields: its wave, frequency, amplitude and offset in percent and
// the amplitude type. The generator panel and the high-speed log panel each show a set; both
// follow the generator's settings whenever they are shown anew, so they always agree.
class FuncgenFields : public QWidget {
public:
    explicit FuncgenFields(FunctionGenerator& generator, QWidget* parent = nullptr);

    // Shows the settings as the variable table holds them.
    void refresh();

    QComboBox* type() const { return type_; }
    QDoubleSpinBox* frequency() const { return frequency_; }
    QDoubleSpinBox* amplitude() const { return amplitude_; }
    QDoubleSpinBox* offset() const { return offset_; }
    QComboBox* amplitude_type() const { return amplitude_type_; }

private:
    FunctionGenerator& generator_;
    QComboBox* type_ = nullptr;
    QDoubleSpinBox* frequency_ = nullptr;
    QDoubleSpinBox* amplitude_ = nullptr;
    QDoubleSpinBox* offset_ = nullptr;
    QComboBox* amplitude_type_ = nullptr;
};

}  // namespace zarn
