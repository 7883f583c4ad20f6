/*
 * Builds the tool panel as a grid. The identity, watch and override boxes stack in the left
 * column, the port-test box spans their three rows on the right, and a status line runs across
 * both columns at the bottom. Every field is added through controls_, which registers it under its
 * tool:: number in the registry of the user interface, so the core can reach it by reference.
 * Entry fields write into the fields of the Services subsystems as they change. Buttons call the
 * owner's callbacks or run a PortDiagnostics test.
 */
#include "gui/program/tool_panel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/version.h"
#include "gui/calibration/engineer_tuning_panel.h"

namespace zarn {

using namespace widgets;

namespace {
constexpr int kPanelWidth = 760;
constexpr int kPanelHeight = 560;
// The upper limit of the three count entries of the port tests. Each entry sets its own lower
// limit.
constexpr int kMaxTestCount = 100000;

// A read-only, monospaced line with the given tooltip, for the random text that the port tests
// send and read back.
QLineEdit* text_display(const QString& tip) {
    auto* line = new QLineEdit;
    line->setReadOnly(true);
    line->setFont(monospace());
    line->setToolTip(tip);
    return line;
}
}  // namespace

// Services is copied into s_, but its reference members still point at the caller's subsystems, so
// every handler below works on those objects.
ToolPanel::ToolPanel(const Services& services, QtUserInterface& ui, QWidget* parent)
    : HidingPanel(parent), s_(services), ui_(ui), controls_(ui.controls(), toolPanel) {
    setWindowTitle("ZARN/OLVE GUI-Tool panel");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(build_identity(), 0, 0);
    grid->addWidget(build_watch(), 1, 0);
    grid->addWidget(build_override(), 2, 0);
    grid->addWidget(build_port_tests(), 0, 1, 3, 1);
    // Row 3 is empty and takes the spare height, so the left boxes keep their natural size and the
    // status line stays at the bottom in row 4.
    grid->setRowStretch(3, 1);
    grid->addWidget(controls_.add(tool::status_text, display("Active status codes")), 4, 0, 1, 2);
    resize(kPanelWidth, kPanelHeight);
}

// findChildren searches recursively, so fields inside the group boxes and the tuning panel's
// widgets are reached too.
ToolPanel::~ToolPanel() {
    // A field may still have the focus: it loses it as the window goes, and what its edit does
    // must not reach a panel already half gone.
    for (QWidget* field : findChildren<QWidget*>()) field->blockSignals(true);
}

QWidget* ToolPanel::build_identity() {
    auto* box = new QGroupBox("Program and access");
    auto* form = new QFormLayout(box);
    auto* program = controls_.add(tool::program_version, display("Version and part number of this program"));
    program->setText(QString("%1  %2").arg(versiontext, part_number));
    form->addRow("Program", program);
    form->addRow("Controller", controls_.add(tool::version, display("Controller software version", true)));

    auto* level =
        controls_.add(tool::access_level, number_entry(0, 5, "Access level 0 to 5; Enter applies it"));
    // The entry starts at the level held when the panel is built.
    level->setValue(s_.access.access_level);
    // editingFinished fires on Enter and also when the field loses focus, so the comparison keeps
    // an unchanged value from calling access_click again.
    connect(level, &QSpinBox::editingFinished, this, [this, level] {
        if (level->value() != s_.access.access_level) s_.access.access_click(level->value());
    });
    form->addRow("Access level", level);
    auto* engineer = controls_.add(tool::engpanel_flag,
                                   indicator("Engineer panel allowed", "Set by the developer access code"));
    // Only the value 1 ticks the indicator; it is set once here and no signal of it is connected.
    engineer->setChecked(s_.access.access_engpanel == 1);
    form->addRow(engineer);
    auto* mode_row = new QHBoxLayout;
    mode_row->addWidget(controls_.add(tool::startup_mode, display("Start-up mode from the options")));
    auto* change_mode = new QPushButton("Change...");
    change_mode->setObjectName("startmode_button");
    change_mode->setToolTip("Choose the start-up mode; it applies at the next start");
    // A click does nothing while the callback is unset, so the owner may wire it after
    // construction.
    connect(change_mode, &QPushButton::clicked, this, [this] {
        if (on_change_start_mode) on_change_start_mode();
    });
    mode_row->addWidget(change_mode);
    form->addRow("Start-up mode", mode_row);
    auto* quick_exit = controls_.add(
        tool::quick_exit_button, button("Quick exit",
                                        "Developer mode: end the program at once, without questions; "
                                        "otherwise as the main window's Exit. Not while the data log runs"));
    quick_exit->setObjectName("quick_exit_button");
    // Like the start-mode button, this stays inert until the owner sets on_quick_exit.
    connect(quick_exit, &QPushButton::clicked, this, [this] {
        if (on_quick_exit) on_quick_exit();
    });
    form->addRow(quick_exit);
    form->addRow(build_tuning_switch());
    auto* keys =
        controls_.add(tool::modifier_keys,
                      display("Modifier keys held at the last right click on the logo: with Shift it "
                              "opens the engineer command panel, with Ctrl this panel (developer mode)"));
    keys->setObjectName("modifier_keys");
    form->addRow("Logo keys", keys);
    return box;
}

// The tuning panel is parented to this panel, so it lives as long as the tool panel does, and the
// button's checked state mirrors whether it is shown.
QWidget* ToolPanel::build_tuning_switch() {
    auto* on = new QPushButton("Small tuning panel");
    on->setObjectName("devtune_switch");
    on->setCheckable(true);
    on->setToolTip("The proportional and integral gains of every loop in a small window");
    auto* panel = new EngineerTuningPanel(s_.settings, ui_, this);
    // Unchecking the switch when the panel closes lets the next click show it again.
    // setChecked(false) also runs the toggled handler below, which hides the panel.
    panel->on_closed = [on] { on->setChecked(false); };
    connect(on, &QPushButton::toggled, this, [on, panel](bool shown) {
        if (shown) {
            // (0, height) in the switch's own coordinates is its lower-left corner; mapToGlobal
            // turns it into screen coordinates, so the panel opens just below the switch.
            panel->show_at(on->mapToGlobal(QPoint(0, on->height())));
        } else {
            panel->hide();
        }
    });
    return on;
}

// The test is called through a member pointer, so both start buttons share this path. The Stop
// press is consumed before the call, not after it.
void ToolPanel::run_test(void (PortDiagnostics::*test)()) {
    ui_.controls().take_pressed(ctrl(toolPanel, tool::test_stop));
    PortDiagnostics& diagnostics = s_.diagnostics;  // see EngineerCommandPanel::make_button
    (diagnostics.*test)();
}

QWidget* ToolPanel::build_port_tests() {
    auto* box = new QGroupBox("Port tests - stop the live data first");
    auto* layout = new QVBoxLayout(box);
    // The entries below bind their handlers to fields of this object by reference.
    PortDiagnostics::Settings& settings = s_.diagnostics.settings;

    auto* form = new QFormLayout;
    // Each change of the spin box is written into the settings field at once, without waiting for
    // Enter. The handler keeps a reference to the field, not a copy.
    auto count_entry = [&](int control, int& field, int min, const QString& tip) {
        QSpinBox* entry = controls_.add(control, number_entry(min, kMaxTestCount, tip));
        entry->setValue(field);
        connect(entry, &QSpinBox::valueChanged, this, [&field](int v) { field = v; });
        return entry;
    };
    // Works like count_entry, for the two delays given in seconds.
    auto delay_entry = [&](int control, double& field, const QString& tip) {
        QDoubleSpinBox* entry = controls_.add(control, seconds_entry(10.0, tip));
        entry->setValue(field);
        connect(entry, &QDoubleSpinBox::valueChanged, this, [&field](double v) { field = v; });
        return entry;
    };
    form->addRow("Bytes per line",
                 count_entry(tool::byte_count, settings.byte_count, 1, "Random characters sent per loop"));
    form->addRow("Loops",
                 count_entry(tool::loop_count, settings.loop_count, 1, "How often the test repeats"));
    // The lower limit here is 0 rather than 1, because 0 means no read-back.
    form->addRow("Read back bytes", count_entry(tool::readback_count, settings.readback_count, 0,
                                                "Bytes read after each line; 0 none"));
    form->addRow("Delay between bytes",
                 delay_entry(tool::byte_delay, settings.byte_delay, "Wait after each byte"));
    form->addRow("Delay between loops",
                 delay_entry(tool::loop_delay, settings.loop_delay, "Wait after each loop"));
    layout->addLayout(form);

    // Both start buttons sit in one control that the tests dim while one runs:
    // a click on the other would otherwise start a test inside the running one.
    auto* starts = controls_.add(tool::test_start, new QWidget);
    auto* start_row = new QHBoxLayout(starts);
    // Zero margins keep the two start buttons level with the Stop button beside them.
    start_row->setContentsMargins(0, 0, 0, 0);
    auto* send =
        controls_.add(tool::testbytes_button, button("Send test", "Send random text, optionally read back"));
    auto* open_close = controls_.add(
        tool::testport_button, button("Open-close test", "Open and close the port in use again and again"));
    // Each button passes a different PortDiagnostics member to run_test.
    connect(send, &QPushButton::clicked, this, [this] { run_test(&PortDiagnostics::send_testbytes); });
    connect(open_close, &QPushButton::clicked, this, [this] { run_test(&PortDiagnostics::testport_loop); });
    start_row->addWidget(send);
    start_row->addWidget(open_close);
    auto* stop =
        controls_.add(tool::test_stop, button("Stop", "End the running test after its current loop"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(starts);
    buttons->addWidget(stop);
    layout->addLayout(buttons);

    auto* results = new QFormLayout;
    results->addRow("Status", controls_.add(tool::test_status, display("Which test runs")));
    results->addRow("Progress", controls_.add(tool::test_progress, display("Step of the current loop")));
    auto* loop = controls_.add(tool::test_loop, display("Loop count and bytes read"));
    // The field gets room for two lines: two line spacings plus 6 pixels. For example, a spacing
    // of 15 gives 2 × 15 + 6 = 36 pixels.
    loop->setMinimumHeight(2 * loop->fontMetrics().lineSpacing() + 6);
    results->addRow("Loop", loop);
    results->addRow("Sent count", controls_.add(tool::sent_count, display("Characters sent", true)));
    results->addRow("Sent text",
                    controls_.add(tool::sent_text, text_display("Random text of the last loop")));
    results->addRow("Received count",
                    controls_.add(tool::received_count, display("Characters read back", true)));
    results->addRow("Received text", controls_.add(tool::received_text, text_display("Text read back")));
    layout->addLayout(results);
    layout->addStretch();
    return box;
}

QWidget* ToolPanel::build_watch() {
    auto* box = new QGroupBox("Watch a scaled variable");
    auto* form = new QFormLayout(box);
    auto* number =
        controls_.add(tool::watch_number, number_entry(0, kVariableCount - 1, "Variable to watch; 0 none"));
    number->setValue(s_.display.watch_number);
    // Unlike the access level, the number is stored and passed to update_variable_controls on
    // every finished edit, even when it has not changed.
    connect(number, &QSpinBox::editingFinished, this, [this, number] {
        s_.display.watch_number = number->value();
        s_.display.update_variable_controls(number->value());
    });
    form->addRow("Variable", number);
    form->addRow("Raw value", controls_.add(tool::watch_raw, display("Raw count", true)));
    form->addRow("Slope (imperial)", controls_.add(tool::watch_slope1, display("Units per count", true)));
    form->addRow("Scaled (metric)", controls_.add(tool::watch_scaled0, display("Metric value", true)));
    form->addRow("Scaled (imperial)", controls_.add(tool::watch_scaled1, display("Imperial value", true)));
    return box;
}

QWidget* ToolPanel::build_override() {
    auto* box = new QGroupBox("Live data override");
    auto* form = new QFormLayout(box);
    // The handlers capture live by reference and write each change into its override fields at
    // once.
    LiveData& live = s_.live;

    auto* on =
        controls_.add(tool::override_switch,
                      switch_box("Override a channel", "Replace one channel's raw count with the value"));
    on->setChecked(live.override_on);
    connect(on, &QCheckBox::toggled, this, [&live](bool checked) { live.override_on = checked; });
    auto* channel =
        controls_.add(tool::override_channel,
                      number_entry(-1, kChannelCount - 1, "Channel whose raw count is replaced; -1 none"));
    channel->setValue(live.override_channel);
    connect(channel, &QSpinBox::valueChanged, this, [&live](int v) { live.override_channel = v; });
    auto* value = controls_.add(tool::override_value, number_entry(-32767, 65535, "Raw count to use"));
    value->setValue(live.override_value);
    connect(value, &QSpinBox::valueChanged, this, [&live](int v) { live.override_value = v; });

    auto* simulate =
        controls_.add(tool::simulation_switch,
                      switch_box("Simulate status codes",
                                 "Show the codes ticked in the simulation list instead of the live ones"));
    // Any value of 1 or more ticks the box, but toggling it writes back only 0 or 1.
    simulate->setChecked(s_.status.testing_status_codes >= 1);
    connect(simulate, &QCheckBox::toggled, this,
            [this](bool checked) { s_.status.testing_status_codes = checked ? 1 : 0; });

    auto* inspected =
        controls_.add(tool::inspector_channel,
                      number_entry(-1, kChannelCount - 1, "Channel whose scaling is shown; -1 none"));
    inspected->setValue(live.inspector_channel);
    connect(inspected, &QSpinBox::valueChanged, this, [&live](int v) { live.inspector_channel = v; });
    auto* inspector =
        controls_.add(tool::inspector_text, display("Each step of the channel's scaling, every pass", true));

    // Rows are laid out in this order, independent of the order in which the widgets were created
    // above.
    form->addRow(on);
    form->addRow("Channel", channel);
    form->addRow("Raw value", value);
    form->addRow(simulate);
    form->addRow("Inspect channel", inspected);
    form->addRow(inspector);
    return box;
}

}  // namespace zarn
