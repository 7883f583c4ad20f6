/*
 * Builds the communication diagnostics window from three group boxes: the link details with the
 * port survey buttons, the counters of the live data reads, and the logs. Each field is added
 * through controls_ under a diagcom number, and the panel only lays these fields out. The buttons
 * call straight into the services: the survey goes to the port diagnostics, Reset errors to the
 * comm tool and Clear log to the connection. OK only hides the window.
 */
#include "gui/engineer/comm_diagnostics_panel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zarn {

using namespace widgets;

namespace {
constexpr int kPanelWidth = 820;
constexpr int kPanelHeight = 600;
}  // namespace

CommDiagnosticsPanel::CommDiagnosticsPanel(const Services& services, QtUserInterface& ui, QWidget* parent)
    : HidingPanel(parent), s_(services), controls_(ui.controls(), diagcomPanel) {
    setWindowTitle("ZARN/OLVE GUI-Communication diagnostics");
    // Link and counters sit side by side on row 0, the logs span both columns on row 1, and OK is
    // on row 2. Only row 1 stretches, so any extra height goes to the logs.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(build_link(), 0, 0);
    grid->addWidget(build_counters(), 0, 1);
    grid->addWidget(build_logs(), 1, 0, 1, 2);
    grid->setRowStretch(1, 1);

    auto* ok = button("OK", "Hide this panel");
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    grid->addWidget(ok, 2, 1, Qt::AlignRight);
    resize(kPanelWidth, kPanelHeight);
}

// Starts the survey only while no port is open. per_port is false from the survey button and true
// from the port-by-port button, and it is passed on unchanged; the first argument is always false
// here.
void CommDiagnosticsPanel::survey(bool per_port) {
    // The survey opens and closes every port, the one in use too, which
    // would leave the link without its port while it still counts as open.
    if (s_.link.comport > 0) {
        s_.ui.message_box("Comport Diagnostic",
                          "The survey opens and closes every port.\nGo offline first, then start it again.");
        return;
    }
    s_.diagnostics.comport_diagnostic(false, per_port);
}

QWidget* CommDiagnosticsPanel::build_link() {
    auto* box = new QGroupBox("Link");
    auto* form = new QFormLayout(box);
    // Word wrap lets a long list of found ports run onto more lines instead of being cut off at
    // the field's width.
    auto* ports = controls_.add(diagcom::port_list, display("Ports that opened at the last scan", true));
    ports->setWordWrap(true);
    form->addRow("Ports found", ports);
    form->addRow("Port", controls_.add(diagcom::port, display("COM port in use; 0 when none", true)));
    form->addRow("Baud", controls_.add(diagcom::baud, display("Line speed", true)));
    form->addRow("Status",
                 controls_.add(diagcom::status, display("0 not connected, 1 connected, 3 lost", true)));

    auto* survey_all =
        controls_.add(diagcom::survey_button,
                      button("Port survey", "Try to open each of COM1 to COM32; results at the end"));
    auto* survey_each =
        controls_.add(diagcom::survey_each_button,
                      button("Survey port by port", "Try each port and show the result after each"));
    // Both buttons go through survey rather than straight to the diagnostics, so the check for an
    // open port applies to each of them.
    connect(survey_all, &QPushButton::clicked, this, [this] { survey(false); });
    connect(survey_each, &QPushButton::clicked, this, [this] { survey(true); });
    auto* row = new QHBoxLayout;
    row->addWidget(survey_all);
    row->addWidget(survey_each);
    form->addRow(row);
    return box;
}

QWidget* CommDiagnosticsPanel::build_counters() {
    auto* box = new QGroupBox("Live data reads");
    auto* form = new QFormLayout(box);
    form->addRow("Data errors", controls_.add(diagcom::data_errors, display("Blocks that came short", true)));
    form->addRow("Reads", controls_.add(diagcom::reads, display("Blocks read", true)));
    form->addRow("Error %", controls_.add(diagcom::error_percent, display("Short blocks per hundred", true)));
    form->addRow("Retries", controls_.add(diagcom::retries, display("Reads repeated after an error", true)));
    auto* reset = controls_.add(diagcom::reset_button,
                                button("Reset errors", "Zero the counters and clear the error list"));
    // The reset goes to the comm tool. The counters shown here change only when the tool refills
    // their controls.
    connect(reset, &QPushButton::clicked, this, [this] { s_.comm_tool.comreseterr_click(); });
    form->addRow(reset);
    return box;
}

QWidget* CommDiagnosticsPanel::build_logs() {
    auto* box = new QGroupBox("Logs");
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Connection log (newest last)"), 0, 0);
    grid->addWidget(new QLabel("Error list (newest first)"), 0, 1);
    // The two log boxes share row 1, which stretches along with row 4 below. When the window
    // grows, the log boxes and the diagnostics text all gain height.
    grid->addWidget(controls_.add(diagcom::connection_log, text_box(6, "Connections made", true)), 1, 0);
    grid->addWidget(controls_.add(diagcom::error_list, text_box(6, "Link errors", true)), 1, 1);
    auto* clear = controls_.add(diagcom::clear_log_button, button("Clear log", "Empty the connection log"));
    // Clear log empties only the connection log. The error list next to it is cleared by Reset
    // errors in the counters box.
    connect(clear, &QPushButton::clicked, this, [this] { s_.connection.comclearlog(); });
    grid->addWidget(clear, 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel("Data read diagnostics"), 3, 0, 1, 2);
    grid->addWidget(
        controls_.add(diagcom::diagnostics_text, text_box(6, "Short blocks and implausible words", true)), 4,
        0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(4, 1);
    return box;
}

}  // namespace zarn
