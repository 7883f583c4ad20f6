/*
 * Builds the engineer command panel: a command row that is always visible, above a scrolling area
 * of detail boxes that the Large and Small buttons show or hide. Each widget is added through
 * controls_ under a varlist number. Each user action is forwarded at once to EngineerCommands, the
 * comm tool, the variable display or the SerialLink's settings, so the panel keeps no values of
 * its own. The fields are seeded from those objects when the panel is built. Any later change to
 * them reaches the widgets only through their registered controls.
 */
#include "gui/engineer/engineer_command_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zarn {

using namespace widgets;

namespace {
constexpr int kPanelWidth = 1260;
// The highest variable number the number entry accepts. Numbers therefore run from 0 to
// kAddressLimit - 1.
constexpr int kMaxVariable = EngineerCommands::kAddressLimit - 1;
// Counts and engineering ends of a scale: beyond any the definitions hold.
constexpr int kScaleFieldLimit = 999999;
}  // namespace

EngineerCommandPanel::EngineerCommandPanel(const Services& services, QtUserInterface& ui, QWidget* parent)
    : HidingPanel(parent),
      s_(services),
      engineer_(services.engineer),
      controls_(ui.controls(), varlistPanel) {
    setWindowTitle("ZARN/OLVE GUI-Engineer command panel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The command row is added straight to the outer layout, not to the scroll area, so it stays
    // on screen when set_large(false) hides the details.
    layout->addWidget(build_command_row());

    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(build_exchange(), 0, 0);
    grid->addWidget(build_trace(), 1, 0);
    grid->addWidget(build_link_settings(), 0, 1);
    grid->addWidget(build_scaling(), 1, 1);
    // History spans both rows of column 2. Column 1 gets no stretch, so the width left over is
    // shared 3 to 2 between exchange/trace and history.
    grid->addWidget(build_history(), 0, 2, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 2);
    details_ = new QScrollArea;
    details_->setWidgetResizable(true);
    details_->setFrameShape(QFrame::NoFrame);
    details_->setWidget(inner);
    layout->addWidget(details_, 1);
    // The panel starts large, with the details visible, at kPanelWidth by kLargeHeight.
    set_large(true);
}

// Shows or hides the detail boxes and resizes the window to 1260 by 575 when large, or 1260 by 135
// when small.
void EngineerCommandPanel::set_large(bool large) {
    details_->setVisible(large);
    // The minimum size follows the details only once the layout has seen them go.
    layout()->activate();
    resize(kPanelWidth, large ? kLargeHeight : kSmallHeight);
}

QPushButton* EngineerCommandPanel::make_button(int control, const QString& text, const QString& tip,
                                               void (EngineerCommands::*action)()) {
    // The closure holds the commands themselves, not the panel: GCC's type check of the panel in
    // `(engineer_.*action)()` reads a register set only on the virtual-call branch.
    return make_button(control, text, tip, [&engineer = engineer_, action] { (engineer.*action)(); });
}

QPushButton* EngineerCommandPanel::make_button(int control, const QString& text, const QString& tip,
                                               const std::function<void()>& action) {
    // The button is registered under its control number, then its clicked signal is tied to the
    // action. The action runs with this panel as the connection's context.
    QPushButton* b = controls_.add(control, button(text, tip));
    connect(b, &QPushButton::clicked, this, action);
    return b;
}

QWidget* EngineerCommandPanel::build_command_row() {
    auto* box = new QGroupBox("Command");
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(4);

    // Editing the number only tells the commands which variable is chosen, on Enter or when focus
    // leaves. Nothing is read until Read is pressed, unless the commands act on auto_read.
    auto* number = controls_.add(
        varlist::number, number_entry(0, kMaxVariable, "Command (variable) number; Enter selects it"));
    number->setValue(engineer_.number());
    connect(number, &QSpinBox::editingFinished, this,
            [this, number] { engineer_.cmdval_click(number->value()); });

    auto* list = controls_.add(varlist::variable_list, new QComboBox);
    list->setToolTip("Every defined variable; choosing one selects it");
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(32);
    list->setMaxVisibleItems(25);
    // activated is emitted only for a choice the user makes, not when the list is changed by code.
    // The item's data, not its row, is sent as the variable number.
    connect(list, &QComboBox::activated, this,
            [this, list](int index) { engineer_.varlist_click(list->itemData(index).toInt()); });

    auto* name = controls_.add(varlist::name, display("Name of the selected variable"));

    auto* value_dec = controls_.add(varlist::value_dec,
                                    number_entry(0, EngineerCommands::kMaxValue, "Value to send, decimal"));
    auto* value_hex = controls_.add(varlist::value_hex, hex_entry("Value to send, hexadecimal"));
    value_dec->setValue(engineer_.value());
    // The hex field starts as the same value written in capital hex; for example, a value of 255
    // shows as "FF". Either entry reports through dataval_change when editing finishes.
    value_hex->setText(QString::number(engineer_.value(), 16).toUpper());
    connect(value_dec, &QSpinBox::editingFinished, this,
            [this, value_dec] { engineer_.dataval_change(value_dec->value()); });
    connect(value_hex, &QLineEdit::editingFinished, this,
            [this, value_hex] { engineer_.dataval_change(hex_value(value_hex)); });

    auto* read_dec = controls_.add(varlist::read_dec, display("Value read, decimal", true));
    auto* read_hex = controls_.add(varlist::read_hex, display("Value read, hexadecimal", true));

    auto* auto_read =
        controls_.add(varlist::auto_read_switch,
                      switch_box("Auto read", "Read a variable as soon as it is chosen from the list"));
    auto_read->setChecked(engineer_.auto_read());
    connect(auto_read, &QCheckBox::toggled, this, [this](bool on) { engineer_.set_auto_read(on); });

    auto* large = controls_.add(varlist::large_button, button("Large", "Show the whole panel"));
    auto* small = controls_.add(varlist::small_button, button("Small", "Show only the command row"));
    connect(large, &QPushButton::clicked, this, [this] { set_large(true); });
    connect(small, &QPushButton::clicked, this, [this] { set_large(false); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make_button(varlist::read_button, "Read", "Read the variable from the controller",
                                   &EngineerCommands::readcmd_click));
    buttons->addWidget(
        make_button(varlist::send_value_button, "Send value",
                    "Send the value frame alone; the controller applies it at the write command",
                    &EngineerCommands::sendval_click));
    buttons->addWidget(make_button(varlist::write_button, "Write cmd", "Send the write frame of the number",
                                   &EngineerCommands::writedata_click));
    buttons->addWidget(make_button(varlist::change_button, "Change data",
                                   "Write the value to the variable and read it back",
                                   &EngineerCommands::chgdata_click));
    // Only the three buttons that send something are dimmed when sending is not allowed; Read
    // stays usable. The state is set once, here, from sending_allowed at construction.
    for (int c : {varlist::send_value_button, varlist::write_button, varlist::change_button})
        s_.ui.set_dimmed(ctrl(varlistPanel, c), !engineer_.sending_allowed());

    auto* status = controls_.add(varlist::status_text, display("What the panel is doing"));

    // Two rows only: the small panel shows nothing else.
    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel("Number"));
    first->addWidget(number);
    first->addWidget(name, 1);
    first->addWidget(list, 2);
    first->addWidget(auto_read);
    first->addWidget(large);
    first->addWidget(small);
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel("Value"));
    second->addWidget(value_dec);
    second->addWidget(value_hex);
    second->addSpacing(12);
    second->addWidget(new QLabel("Read"));
    second->addWidget(read_dec);
    second->addWidget(read_hex);
    second->addSpacing(12);
    second->addLayout(buttons);
    second->addWidget(status, 1);
    rows->addLayout(first);
    rows->addLayout(second);
    return box;
}

QWidget* EngineerCommandPanel::build_exchange() {
    auto* box = new QGroupBox("Exchange");
    auto* grid = new QGridLayout(box);

    auto* text = controls_.add(varlist::text, new QLineEdit);
    // Each character of the text goes out as its own value frame.
    text->setToolTip("Text to send to a text variable, one value frame per character");
    text->setFont(monospace());
    text->setText(to_qstring(engineer_.text()));
    auto* length = controls_.add(varlist::text_length, display("Characters in the text"));
    length->setMinimumWidth(40);
    length->setText(QString::number(engineer_.text().size()));
    // textEdited fires only for typing by the user, so the setText above does not send the
    // starting text back to the commands.
    connect(text, &QLineEdit::textEdited, this,
            [this](const QString& typed) { engineer_.datastring_chg(from_qstring(typed)); });
    QPushButton* send_text =
        make_button(varlist::send_text_button, "Send text",
                    "Send the text as value frames; the write command is a separate press",
                    &EngineerCommands::sendstring_click);
    // Send text is disabled with setEnabled rather than dimmed through the UI, and only from the
    // state at construction.
    send_text->setEnabled(engineer_.sending_allowed());

    grid->addWidget(new QLabel("Text"), 0, 0);
    grid->addWidget(text, 0, 1, 1, 4);
    grid->addWidget(length, 0, 5);
    grid->addWidget(send_text, 0, 6);

    struct Action {
        int control;
        const char* text;
        const char* tip;
        std::function<void()> action;
    };
    // Turns a member of EngineerCommands into an action bound to engineer_, in the same way as the
    // member-pointer make_button. Read data is the one entry in the table that goes to the comm
    // tool instead.
    const auto engineer = [this](void (EngineerCommands::*action)()) {
        return [&engineer = engineer_, action] { (engineer.*action)(); };
    };
    const Action actions[] = {
        {varlist::read_line_button, "Read line", "Send the read frame of the number, then read a line",
         engineer(&EngineerCommands::readbuf_click)},
        {varlist::read_port_button, "Read port", "Read a line without sending anything",
         engineer(&EngineerCommands::readport_click)},
        {varlist::serial_button, "Serial no.", "Read the controller's serial number",
         engineer(&EngineerCommands::sernum_pressed)},
        {varlist::version_button, "Version", "Read the controller's software version",
         engineer(&EngineerCommands::readver_pressed)},
        {varlist::ack_button, "ACK", "Exchange the acknowledge frame",
         engineer(&EngineerCommands::ack_pressed)},
        {varlist::read_all_button, "Read all", "Connect if needed and read every setting",
         engineer(&EngineerCommands::readall_click)},
        {varlist::read_data_button, "Read data", "Read one live data block",
         [this] { s_.comm_tool.readdata_click(); }},
    };
    int column = 0;
    for (const Action& a : actions) {
        // Buttons fill four to a row, each two grid columns wide, starting on row 1 under the text
        // row. The seventh action (column 6) lands on row 1 + 6/4 = 2 at grid column 6%4*2 = 4, so
        // rows 1 and 2 hold all seven buttons and row 3 is free for the byte entry.
        grid->addWidget(make_button(a.control, a.text, a.tip, a.action), 1 + column / 4, column % 4 * 2, 1,
                        2);
        ++column;
    }

    auto* send_byte =
        controls_.add(varlist::send_byte, number_entry(0, 255, "One byte to send alone, decimal"));
    send_byte->setValue(engineer_.send_byte());
    connect(send_byte, &QSpinBox::editingFinished, this,
            [this, send_byte] { engineer_.send_byte_change(send_byte->value()); });
    grid->addWidget(new QLabel("Byte"), 3, 0);
    grid->addWidget(send_byte, 3, 1);
    grid->addWidget(
        make_button(varlist::send_byte_button, "Send byte",
                    "Send the byte by itself, with no frame around it", &EngineerCommands::sendint_click),
        3, 2, 1, 2);
    return box;
}

QWidget* EngineerCommandPanel::build_trace() {
    auto* box = new QGroupBox("Trace");
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    struct Trace {
        int control;
        const char* label;
        const char* tip;
    };
    const Trace traces[] = {
        {varlist::trace_rx_dec, "Received dec", "Bytes received, decimal"},
        {varlist::trace_rx_hex, "Received hex", "Bytes received, hexadecimal"},
        {varlist::trace_rx_chars, "Received text", "Bytes received as characters"},
        {varlist::trace_tx_dec, "Sent dec", "Bytes of the last frame sent, decimal"},
        {varlist::trace_tx_hex, "Sent hex", "Bytes of the last frame sent, hexadecimal"},
    };
    int row = 0;
    // Each trace is a two-line read-only box on its own row, rows 0 to 4. The received count goes
    // on row 5, below them.
    for (const Trace& t : traces) {
        grid->addWidget(new QLabel(t.label), row, 0, Qt::AlignTop);
        grid->addWidget(controls_.add(t.control, text_box(2, t.tip, true)), row, 1);
        ++row;
    }
    grid->addWidget(new QLabel("Received count"), row, 0);
    grid->addWidget(controls_.add(varlist::trace_rx_count, display("Bytes received by the last read", true)),
                    row, 1, Qt::AlignLeft);
    return box;
}

QWidget* EngineerCommandPanel::build_link_settings() {
    auto* box = new QGroupBox("Link settings");
    auto* form = new QFormLayout(box);
    // Every lambda below holds a reference to the link's own settings. A change in a field is
    // written to the link at once, with no apply step.
    LinkSettings& settings = s_.link.settings;

    auto* byte_delay = controls_.add(varlist::byte_delay, seconds_entry(1.0, "Wait after every byte sent"));
    // The value is set before the connect, so filling the field here does not write it back to the
    // settings.
    byte_delay->setValue(settings.byte_delay);
    connect(byte_delay, &QDoubleSpinBox::valueChanged, this,
            [&settings](double s) { settings.byte_delay = s; });
    auto* char_delay =
        controls_.add(varlist::char_delay, seconds_entry(1.0, "Wait after each character of a text sent"));
    char_delay->setValue(settings.char_delay);
    connect(char_delay, &QDoubleSpinBox::valueChanged, this,
            [&settings](double s) { settings.char_delay = s; });

    auto* confirm =
        controls_.add(varlist::confirm_switch,
                      switch_box("Confirm each byte", "Ask before every byte is sent; No stops the frame"));
    confirm->setChecked(settings.confirm_each_byte);
    connect(confirm, &QCheckBox::toggled, this, [&settings](bool on) { settings.confirm_each_byte = on; });

    auto* wait_output = controls_.add(
        varlist::wait_output_switch,
        switch_box("Wait for empty output", "After every byte, wait until the port has sent it"));
    wait_output->setChecked(settings.wait_output_empty);
    connect(wait_output, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.wait_output_empty = on; });
    auto* waiting =
        controls_.add(varlist::queue_wait_lamp, indicator("waiting", "Lit while the output drains"));
    auto* polls = controls_.add(varlist::queue_wait_count, display("Looks at the output queue", true));
    auto* wait_row = new QHBoxLayout;
    wait_row->addWidget(wait_output);
    wait_row->addWidget(waiting);
    wait_row->addWidget(polls);

    auto* read_step =
        controls_.add(varlist::read_step,
                      number_entry(0, 9, "0 off, 1 confirm each byte read, 2 or more also wait 0.01 s"));
    read_step->setValue(settings.read_step);
    connect(read_step, &QSpinBox::valueChanged, this, [&settings](int step) { settings.read_step = step; });

    form->addRow("Byte delay", byte_delay);
    form->addRow("Character delay", char_delay);
    form->addRow(confirm);
    form->addRow(wait_row);
    form->addRow("Read step", read_step);
    return box;
}

QWidget* EngineerCommandPanel::build_scaling() {
    auto* box = new QGroupBox("Variable summary");
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);

    auto* follow = controls_.add(
        varlist::follow_switch,
        switch_box("Follow", "Show here the variable of any control that is being used elsewhere"));
    // The switch reads and writes varlist_follow on the variable display directly.
    follow->setChecked(s_.display.varlist_follow);
    connect(follow, &QCheckBox::toggled, this, [this](bool on) { s_.display.varlist_follow = on; });
    grid->addWidget(follow, 0, 0, 1, 3);

    grid->addWidget(new QLabel("metric"), 1, 1);
    grid->addWidget(new QLabel("imperial"), 1, 2);
    struct Pair {
        const char* label;
        int metric;
        int imperial;
    };
    // Each pair fills one row, with the metric control in column 1 and the imperial one in column
    // 2. In Counts min/max, the two columns hold the minimum and the maximum instead.
    const Pair pairs[] = {
        {"Units", varlist::unit_name0, varlist::unit_name1},
        {"Scaled value", varlist::scaled0, varlist::scaled1},
        {"Eng. min", varlist::eng_min0, varlist::eng_min1},
        {"Eng. max", varlist::eng_max0, varlist::eng_max1},
        {"Slope", varlist::slope0, varlist::slope1},
        {"Counts min/max", varlist::count_min, varlist::count_max},
    };
    // The ends of a linear scale may be changed for the run; the core dims them for other variables.
    auto scale_field = [this](int control, const char* label) -> QWidget* {
        // A scale end is a spin box in the range -999999 to 999999. It is named "scale_field"
        // followed by its control number, for example "scale_field" plus the number of count_min.
        auto* field = controls_.add(
            control, number_entry(-kScaleFieldLimit, kScaleFieldLimit,
                                  QString("%1 of a linear scale; Enter changes it for this run (the "
                                          "definition file stays as it is)")
                                      .arg(label)));
        field->setObjectName(QString("scale_field%1").arg(control));
        // Scale fields start disabled and stay so here; any enabling is left to whatever drives
        // these controls.
        field->setEnabled(false);
        connect(field, &QSpinBox::editingFinished, this,
                [this, control, field] { engineer_.scale_field_change(control, field->value()); });
        return field;
    };
    // Six controls are editable: the two count ends and the engineering minimum and maximum in
    // both units. Units, scaled value and slope stay read-only displays.
    auto is_scale_field = [](int control) {
        return control == varlist::count_min || control == varlist::count_max ||
               control == varlist::eng_min0 || control == varlist::eng_max0 || control == varlist::eng_min1 ||
               control == varlist::eng_max1;
    };
    // The six pairs take rows 2 to 7, under the follow switch on row 0 and the column headings on
    // row 1. The loop leaves row at 8 for the signed value.
    int row = 2;
    for (const Pair& p : pairs) {
        grid->addWidget(new QLabel(p.label), row, 0);
        for (int column : {1, 2}) {
            const int control = column == 1 ? p.metric : p.imperial;
            grid->addWidget(is_scale_field(control) ? scale_field(control, p.label)
                                                    : controls_.add(control, display(p.label, true)),
                            row, column);
        }
        ++row;
    }
    grid->addWidget(new QLabel("Signed value"), row, 0);
    grid->addWidget(controls_.add(varlist::signed_value, display("Value less 32767", true)), row, 1);
    return box;
}

QWidget* EngineerCommandPanel::build_history() {
    auto* box = new QGroupBox("Command history");
    auto* layout = new QVBoxLayout(box);
    // The history box gets stretch 1, so it takes all the height of the tall column; the Clear
    // history button stays at its own height.
    layout->addWidget(controls_.add(varlist::history, text_box(8, "Every write, newest on top", true)), 1);
    layout->addWidget(make_button(varlist::clear_history_button, "Clear history", "Empty the history box",
                                  &EngineerCommands::clearhist_click),
                      0, Qt::AlignRight);
    return box;
}

}  // namespace zarn
