#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

#include "app/plot_choices.h"
#include "gui/program/qt_user_interface.h"
#include "link/connection.h"
#include "link/serial_link.h"
#include "monitor/channel_table.h"
#include "monitor/data_log.h"
#include "monitor/live_data.h"
#include "runtime/program_flags.h"
#include "variables/access.h"
#include "variables/variable_table.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QTableWidget;

namespace zarn {

// The live numbers: one row per channel of the loaded data definition with
// its value, the lowest and highest seen, and the percent of its span, in
// the units in force; each row's switch puts the channel on the chart and in
// the log, and the choice is kept in the definition's plot file.
class DataPage : public QWidget {
public:
    // The subsystems it works through.
    struct Services {
        Access& access;
        ChannelTable& channels;
        Connection& connection;
        ProgramFlags& flags;
        SerialLink& link;
        LiveData& live;
        DataLog& log;
        PlotChoices& plots;
        VariableTable& variables;
    };

    DataPage(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // Shows the channel records as they are now; the program calls it at the screen rate.
    void flush();

    enum Column {
        switch_column,
        name_column,
        value_column,
        min_column,
        max_column,
        percent_column,
        kColumns
    };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show_channels();
    void sync_switches();
    void show_loaded_definition();
    // Dims the controls that may not be used now (level, link, log, definition).
    void apply_access();
    void switch_changed(int row, bool on);
    void all_traces(bool on);

    Services s_;
    QTableWidget* table_ = nullptr;
    QCheckBox* all_ = nullptr;
    QFormLayout* form_ = nullptr;
    QComboBox* data_set_ = nullptr;
    QLabel* cam_volts_ = nullptr;
    bool syncing_ = false;
};

}  // namespace zarn
