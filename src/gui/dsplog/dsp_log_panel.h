#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "dsplog/dsp_log.h"
#include "dsplog/function_generator.h"
#include "ui/user_interface.h"
#include "variables/access.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zarn {

class DspLogCharts;
class FuncgenFields;
class FuncgenPanel;

// The high-speed log panel: the log's settings and the generator's main fields, the start
// switch with its countdown, read, erase, write and the folder, the charts, and the text of the
// last read (with the first 50 samples at the highest access level). Live data waits while it is
// open; it cannot be closed while the log records or is read.
class DspLogPanel : public QDialog {
public:
    DspLogPanel(DspLog& log, FunctionGenerator& generator, const VariableTable& variables,
                const Access& access, UserInterface& ui, QWidget* parent = nullptr);

    void open_panel();

    DspLogCharts* charts() const { return charts_; }
    FuncgenPanel* funcgen_panel() const { return funcgen_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* build_settings();
    QWidget* build_buttons();
    QSpinBox* number_field(int min, int max, const char* name, const QString& tip);
    void refresh_settings();
    void refresh_data();
    void start_switched(bool on);
    void write_file();
    void run_busy(const std::function<void()>& step);

    DspLog& log_;
    FunctionGenerator& generator_;
    const VariableTable& variables_;
    const Access& access_;
    UserInterface& ui_;
    DspLogCharts* charts_ = nullptr;
    FuncgenFields* fields_ = nullptr;
    FuncgenPanel* funcgen_ = nullptr;
    QSpinBox* sample_time_ = nullptr;
    QDoubleSpinBox* time_factor_ = nullptr;
    QSpinBox* sample_rate_ = nullptr;
    QSpinBox* sample_count_ = nullptr;
    QSpinBox* command_select_ = nullptr;
    std::array<QComboBox*, kDspChannelCount> signals_{};
    QCheckBox* signed_switch_ = nullptr;
    QCheckBox* raw_switch_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* erase_ = nullptr;
    QPushButton* write_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPlainTextEdit* samples_ = nullptr;
    QLabel* folder_ = nullptr;
};

}  // namespace zarn
