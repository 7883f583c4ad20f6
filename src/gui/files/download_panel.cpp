/*
 * Builds the modal software-update dialog around a HexDownload, with a file side (version,
 * instruction, file name, records, select/begin/exit) and a transfer side (progress, counters,
 * last replies, operator settings and the engineer's start buttons). Most widgets are registered
 * through PanelControls under downloadPanel ids, while the operator settings write their values
 * straight into download_'s fields. Every start goes through run(), which does nothing while
 * download_active is set. Each way out (Exit, the close box, Escape) is blocked the same way
 * during a transfer and otherwise calls dlreturn_click before closing. open_panel prepares the
 * download and then blocks in exec().
 */
#include "gui/files/download_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and passed
// to c.add in one expression.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// download, access and link are held by reference and must outlive the dialog; ui is used only
// while the sides are built.
DownloadPanel::DownloadPanel(HexDownload& download, Access& access, SerialLink& link, QtUserInterface& ui,
                             QWidget* parent)
    : QDialog(parent), download_(download), access_(access), link_(link) {
    setObjectName("download_panel");
    setWindowTitle("ZARN/OLVE GUI - Update Controller Software");
    setModal(true);
    resize(1100, 640);
    auto* layout = new QHBoxLayout(this);
    // Both sides get stretch 1, so each takes half of the dialog's width.
    layout->addWidget(build_file_side(ui), 1);
    layout->addWidget(build_transfer_side(ui), 1);
}

QWidget* DownloadPanel::build_file_side(QtUserInterface& ui) {
    // c.add pairs a widget with a download:: id under downloadPanel and returns that widget, so it
    // can go into a layout at once.
    widgets::PanelControls c(ui.controls(), downloadPanel);
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* version = c.add(download::version_line, named(new QLabel(side), "version_line"));
    version->setStyleSheet("font-weight: bold;");
    layout->addWidget(version);
    auto* instruction = c.add(download::instruction, named(new QLabel(side), "instruction"));
    instruction->setStyleSheet("font-weight: bold; color: #1d4f91;");
    layout->addWidget(instruction);

    auto* form = new QFormLayout;
    form->addRow("Hex file",
                 c.add(download::file_name, named(widgets::display("The file to send"), "file_name")));
    form->addRow("Lines", c.add(download::line_count,
                                named(widgets::display("Records of the file, empty lines not counted"),
                                      "line_count")));
    layout->addLayout(form);
    auto* report =
        c.add(download::file_report,
              named(widgets::text_box(3, "What the check of the whole file found"), "file_report"));
    layout->addWidget(report);
    auto* lines = c.add(download::line_list,
                        named(widgets::text_box(10, "The records that will be sent", true), "line_list"));
    // Without wrapping, each record stays on one line however long it is.
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(lines, 1);

    auto* buttons = new QHBoxLayout;
    auto* select =
        c.add(download::select_button,
              named(widgets::button("SELECT FILE", "Choose the hex file to send"), "select_button"));
    auto* begin = c.add(download::begin_button, named(widgets::button("BEGIN DOWNLOAD",
                                                                      "Update the controller's "
                                                                      "software with this file"),
                                                      "begin_button"));
    begin->setStyleSheet("font-weight: bold;");
    auto* exit = c.add(
        download::exit_button,
        named(widgets::button("EXIT", "Leave the update; live data reading starts again"), "exit_button"));
    buttons->addWidget(select);
    buttons->addWidget(begin);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // Both buttons go through run(), so a click during an active transfer is dropped instead of
    // starting a second operation.
    connect(select, &QPushButton::clicked, this, [this] { run([this] { download_.selhexfile_click(); }); });
    connect(begin, &QPushButton::clicked, this, [this] { run([this] { download_.autoload_click(); }); });
    // Exit goes through leave(), which also refuses to close while a transfer is active.
    connect(exit, &QPushButton::clicked, this, [this] { leave(); });
    return side;
}

QWidget* DownloadPanel::build_transfer_side(QtUserInterface& ui) {
    widgets::PanelControls c(ui.controls(), downloadPanel);
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* progress = c.add(download::progress, named(new QProgressBar(side), "progress"));
    progress->setRange(0, 100);
    layout->addWidget(progress);
    auto* status = c.add(download::status_line,
                         named(widgets::text_box(2, "What the transfer does now"), "status_line"));
    layout->addWidget(status);

    auto* grid = new QGridLayout;
    int row = 0;
    // Places a label in the given column and its widget in the next one on the current row;
    // passing 2 puts a second pair in columns 2 and 3.
    auto add = [&](const QString& label, QWidget* widget, int column = 0) {
        grid->addWidget(new QLabel(label, side), row, column);
        grid->addWidget(widget, row, column + 1);
    };
    add("Line", c.add(download::line_index, named(widgets::display("The record being sent"), "line_index")));
    add("Minutes left",
        c.add(download::remaining_minutes,
              named(widgets::display("Time left, from the last 25 records"), "remaining_minutes")),
        2);
    // add captures row by reference, so raising it here sends the following pairs to the next grid
    // row.
    ++row;
    add("Seconds a line",
        c.add(download::mean_pass, named(widgets::display("Mean time of the last 25 records"), "mean_pass")));
    add("Drain time-outs",
        c.add(download::drain_timeouts,
              named(widgets::display("Bytes sent before the output queue emptied"), "drain_timeouts")),
        2);
    ++row;
    add("Wrong replies",
        c.add(download::wrong_total, named(widgets::display("Replies that asked for the line "
                                                            "again, in total"),
                                           "wrong_total")));
    add("Unknown replies",
        c.add(download::unknown_total,
              named(widgets::display("Replies not understood, in total"), "unknown_total")),
        2);
    ++row;
    add("Last wrong",
        c.add(download::wrong_reply, named(widgets::display("The last wrong reply", true), "wrong_reply")));
    add("Length", c.add(download::wrong_length, named(widgets::display("Its length"), "wrong_length")), 2);
    ++row;
    add("Last unknown",
        c.add(download::unknown_reply,
              named(widgets::display("The last reply not understood", true), "unknown_reply")));
    add("Length", c.add(download::unknown_length, named(widgets::display("Its length"), "unknown_length")),
        2);
    ++row;
    add("Reply", c.add(download::reply_text,
                       named(widgets::display("The loader's reply to the last record", true), "reply_text")));
    // Only the value columns 1 and 3 stretch, so the labels in columns 0 and 2 keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    auto* current =
        c.add(download::current_line, named(widgets::display("The record being sent", true), "current_line"));
    layout->addWidget(current);

    auto* w_row = new QHBoxLayout;
    auto* w_lamp =
        c.add(download::w_indicator, named(new QLabel("Waiting for W from the loader", side), "w_indicator"));
    w_lamp->setStyleSheet("color: #b00020; font-weight: bold;");
    // The W lamp starts hidden, while the text beside it keeps its place in the row.
    w_lamp->setVisible(false);
    w_row->addWidget(w_lamp);
    w_row->addWidget(c.add(download::w_text, named(widgets::display("What the loader sent", true), "w_text")),
                     1);
    layout->addLayout(w_row);

    layout->addWidget(build_operator_settings(ui));
    // Kept in engineer_ so that open_panel can show or hide the whole group by access level each
    // time the panel opens.
    engineer_ = build_engineer_buttons(ui);
    layout->addWidget(engineer_);
    layout->addStretch(1);
    return side;
}

QGroupBox* DownloadPanel::build_operator_settings(QtUserInterface& ui) {
    widgets::PanelControls c(ui.controls(), downloadPanel);
    auto* group = named(new QGroupBox("Operator settings (engineer starts)"), "operator_settings");
    auto* form = new QFormLayout(group);
    auto* send_step = c.add(download::send_step, named(new QComboBox(group), "send_step"));
    send_step->addItem("Run freely", 0);
    send_step->addItem("Confirm each line", 1);
    send_step->addItem("Confirm each byte", 2);
    // Setting the index straight from send_step works because items 0, 1 and 2 carry data 0, 1 and
    // 2; activated fires only on a user's pick, so setting the index here writes nothing back.
    send_step->setCurrentIndex(download_.send_step);
    connect(send_step, &QComboBox::activated, this,
            [this, send_step](int index) { download_.send_step = send_step->itemData(index).toInt(); });
    form->addRow("Send step", send_step);
    auto* read_step = c.add(download::read_step,
                            named(widgets::switch_box("Confirm before each reply is read", ""), "read_step"));
    read_step->setChecked(download_.read_step);
    connect(read_step, &QCheckBox::toggled, this, [this](bool on) { download_.read_step = on; });
    form->addRow("Read step", read_step);
    // The drain limit and the W time-outs are wired only through their signals: every change of
    // value writes straight into download_.
    auto* drain = named(widgets::seconds_entry(5.0, "Longest wait for the output queue before each byte"),
                        "drain_limit");
    drain->setValue(download_.drain_limit);
    connect(drain, &QDoubleSpinBox::valueChanged, this, [this](double s) { download_.drain_limit = s; });
    form->addRow("Drain limit", drain);
    auto* w_timeouts =
        named(widgets::number_entry(1, 1000, "Read time-outs before asking about the W"), "w_timeouts");
    w_timeouts->setValue(download_.w_timeouts);
    connect(w_timeouts, &QSpinBox::valueChanged, this, [this](int n) { download_.w_timeouts = n; });
    form->addRow("\"W\" time-outs", w_timeouts);
    auto* erase = c.add(download::erase_time, named(widgets::number_entry(0, 600,
                                                                          "Seconds the loader takes to erase "
                                                                          "the flash"),
                                                    "erase_time"));
    erase->setValue(download_.erase_time);
    connect(erase, &QSpinBox::valueChanged, this, [this](int s) { download_.erase_time = s; });
    form->addRow("Erase time (s)", erase);
    auto* nodsp =
        c.add(download::nodsp, named(widgets::indicator("No controller (simulation)", ""), "nodsp"));
    form->addRow("", nodsp);
    return group;
}

QGroupBox* DownloadPanel::build_engineer_buttons(QtUserInterface& ui) {
    auto* group = named(new QGroupBox("Engineer starts"), "engineer_buttons");
    // The group as a whole is registered under engineer_buttons, not each button inside it.
    ui.controls().add(ctrl(downloadPanel, download::engineer_buttons), group);
    auto* row = new QHBoxLayout(group);
    struct Start {
        const char* text;
        const char* name;
        const char* tip;
        std::function<void()> step;
    };
    // Each start gives the button text, object name, tool tip and action; Send 8193 and Boot load
    // both clear autoload first and differ only in passing 0 or 1 to transfer_canbus_hexfile.
    const Start starts[] = {
        {"Send 8193", "send8193_button", "Start the download with the start command",
         [this] {
             download_.autoload = 0;
             download_.transfer_canbus_hexfile(0);
         }},
        {"Boot load", "bootload_button", "Start the download with the loader's W/Z handshake",
         [this] {
             download_.autoload = 0;
             download_.transfer_canbus_hexfile(1);
         }},
        {"Restart", "cubeready_button", "Send the file again to a controller that stayed in its loader",
         [this] { download_.transfer_hexfile_cubeready(); }},
        {"Test save/restore", "test001_button", "Save the settings and restore them, as a download does",
         [this] { download_.test001_click(); }},
    };
    for (const Start& s : starts) {
        auto* b = named(widgets::button(s.text, s.tip), s.name);
        // The step is copied into the lambda because starts is a local array that ends when this
        // function returns.
        connect(b, &QPushButton::clicked, this, [this, step = s.step] { run(step); });
        row->addWidget(b);
    }
    row->addStretch(1);
    return group;
}

void DownloadPanel::open_panel(bool from_engineer_panel) {
    // Opening needs access level 1 or higher and a nonzero comport; otherwise nothing is shown and
    // download_click is not called.
    if (access_.access_level < 1 || link_.comport == 0) return;
    download_.download_click(from_engineer_panel, false);
    // The engineer's starts are for engineer access.
    engineer_->setVisible(access_.access_engpanel == 1);
    // Blocks here until the dialog is accepted or rejected.
    exec();
}

void DownloadPanel::run(const std::function<void()>& step) {
    // While download_active is set the step is dropped, so a click during a transfer does nothing.
    if (download_.download_active) return;
    step();
}

void DownloadPanel::leave() {
    if (download_.download_active) return;
    // dlreturn_click runs before accept, so its work is done before the dialog closes and exec()
    // returns in open_panel.
    download_.dlreturn_click();
    accept();
}

void DownloadPanel::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open while a transfer runs.
    if (download_.download_active) {
        event->ignore();
        return;
    }
    download_.dlreturn_click();
    QDialog::closeEvent(event);
}

void DownloadPanel::reject() {
    // Escape, like the close box, does not end a download halfway.
    if (download_.download_active) return;
    // The same return step as Exit and the close box, run before the base class closes the dialog.
    download_.dlreturn_click();
    QDialog::reject();
}

}  // namespace zarn
