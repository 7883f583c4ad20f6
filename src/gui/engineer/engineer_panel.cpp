/*
 * Builds the engineer panel, whose whole contents sit in a scroll area. The panel holds boxes for
 * controller state, the command entry, live data communication, the raw live data block and values
 * read back after writes. Below them come a strip chart with two side scales and the definition
 * file list. Widgets are registered through two control tables: controls_ under dev numbers and
 * comtool_ under comtool numbers. Edits are forwarded at once to EngineerCommands, the comm tool
 * or the link's settings. Each read-back display is also added to the shared control bindings.
 * Read-back labels are renamed each time the panel is shown, because the names arrive with the
 * definition file after construction.
 */
#include "gui/engineer/engineer_panel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/version.h"
#include "gui/engineer/definition_file_list.h"
#include "gui/monitoring/strip_chart.h"
#include "gui/widgets/side_scale.h"

namespace zarn {

using namespace widgets;

namespace {
constexpr int kPanelWidth = 980;
constexpr int kPanelHeight = 740;
}  // namespace

EngineerPanel::EngineerPanel(const Services& services, QtUserInterface& ui, QWidget* parent)
    : HidingPanel(parent),
      s_(services),
      engineer_(services.engineer),
      controls_(ui.controls(), devPanel),
      comtool_(ui.controls(), comtoolPanel) {
    setWindowTitle(QString("ZARN/OLVE GUI-Engineer panel %1").arg(versiontext));
    // The panel itself is registered as the dev::title control.
    controls_.add(dev::title, static_cast<QWidget*>(this));

    // The panel holds more than the smallest screen shows at once: its contents scroll.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea;
    scroller->setObjectName("engineer_panel_scroller");
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    scroller->setWidget(inner);
    outer->addWidget(scroller);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(build_controller_state(), 0, 0);
    grid->addWidget(build_command_section(), 1, 0);
    grid->addWidget(build_comtool(), 2, 0);
    grid->addWidget(build_block_data(), 0, 1, 2, 1);
    grid->addWidget(build_readback(), 2, 1);
    grid->addWidget(build_chart(), 3, 0, 1, 2);
    // The file list gets only the four services it needs from this panel's own, and this panel as
    // its parent.
    grid->addWidget(
        new DefinitionFileList({services.channels, services.flags, services.program_dir, services.ui}, this),
        4, 0, 1, 2);
    // Row 3, the chart, gets the extra height, together with row 1; the columns share width 3 to
    // 2.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(1, 1);
    resize(kPanelWidth, kPanelHeight);
}

QWidget* EngineerPanel::build_chart() {
    auto* box = new QGroupBox("Strip chart");
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    left_list_ = new QComboBox;
    left_list_->setObjectName("engineer_left_scale_list");
    left_list_->setToolTip("The channel the left scale reads (the chart page's left scale follows)");
    right_list_ = new QComboBox;
    right_list_->setObjectName("engineer_right_scale_list");
    right_list_->setToolTip("The channel the right scale reads (the chart page's right scale follows)");
    for (QComboBox* list : {left_list_, right_list_}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(18);
    }
    background_ = new QComboBox;
    background_->setObjectName("engineer_chart_background");
    background_->setToolTip("Background colour of the chart; Other... chooses any colour");
    // Each colour is stored as the item's data as a uint, so findData can find it again by value.
    // "Other..." has no data, and stripcolor_chg relies on that.
    const std::pair<const char*, QRgb> colours[] = {
        {"Black", 0x000000}, {"Dark blue", 0x000040}, {"Grey", 0x404040}, {"White", 0xFFFFFF}};
    for (const auto& [name, rgb] : colours) background_->addItem(name, static_cast<uint>(rgb));
    background_->addItem("Other...");
    row->addWidget(new QLabel("Left scale"));
    row->addWidget(left_list_, 1);
    row->addWidget(new QLabel("Background"));
    row->addWidget(background_);
    row->addWidget(new QLabel("Right scale"));
    row->addWidget(right_list_, 1);
    layout->addLayout(row);

    chart_ = new StripChart(s_.live_history.plotted());
    chart_->setObjectName("engineer_chart");
    // Black matches the first item, which the list shows at start, so the list and the chart begin
    // in agreement.
    chart_->set_background_color(0x000000);
    chart_->setMinimumHeight(160);
    connect(background_, &QComboBox::activated, this, [this](int index) { stripcolor_chg(index); });
    left_scale_ = new SideScale(SideScale::Side::left);
    left_scale_->setObjectName("engineer_left_scale");
    right_scale_ = new SideScale(SideScale::Side::right);
    right_scale_->setObjectName("engineer_right_scale");
    // Both scales follow the one chart, so they draw against the same plotted history.
    left_scale_->follow_chart(chart_);
    right_scale_->follow_chart(chart_);
    auto* plot = new QHBoxLayout;
    plot->addWidget(left_scale_);
    plot->addWidget(chart_, 1);
    plot->addWidget(right_scale_);
    layout->addLayout(plot, 1);
    return box;
}

void EngineerPanel::stripcolor_chg(int index) {
    QVariant chosen = background_->itemData(index);
    // An invalid QVariant means the chosen item is "Other...". Every other item carries a colour.
    if (!chosen.isValid()) {
        // Other...: any colour, starting from the one in use.
        const QColor picked = QColorDialog::getColor(QColor(chart_->background_color()), this,
                                                     "Chart background", QColorDialog::DontUseNativeDialog);
        if (!picked.isValid()) {
            // On cancel, the list goes back to the item that holds the chart's current colour,
            // with its alpha removed, so "Other..." does not stay selected.
            background_->setCurrentIndex(
                background_->findData(static_cast<uint>(chart_->background_color() & 0xFFFFFFu)));
            return;
        }
        // QColor::rgb() includes the alpha byte; the mask strips it. A picked #123456 arrives as
        // 0xFF123456 and is stored as 0x123456, matching how the fixed colours are stored.
        const uint rgb = picked.rgb() & 0xFFFFFFu;
        int existing = background_->findData(rgb);
        if (existing < 0) {
            // A new colour is added just before "Other...". With the four fixed colours and Other
            // (count 5), it takes index 4, and Other moves to 5. A colour picked again is found by
            // findData, so it is not added twice.
            existing = background_->count() - 1;
            background_->insertItem(existing, picked.name().toUpper(), rgb);
        }
        background_->setCurrentIndex(existing);
        chosen = rgb;
    }
    chart_->set_background_color(static_cast<QRgb>(chosen.toUInt()));
}

void EngineerPanel::show_panel() {
    // raise and activateWindow bring the panel to the front even when it is already open behind
    // other windows.
    show();
    raise();
    activateWindow();
}

QWidget* EngineerPanel::build_controller_state() {
    auto* box = new QGroupBox("Controller");
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel("Version"), 0, 0);
    grid->addWidget(controls_.add(dev::version, display("Controller software version", true)), 0, 1, 1, 3);
    grid->addWidget(new QLabel("Port"), 1, 0);
    grid->addWidget(controls_.add(dev::port_number, display("COM port in use; 0 when none")), 1, 1);
    grid->addWidget(new QLabel("Pump mode"), 1, 2);
    grid->addWidget(controls_.add(dev::mode_indicator, display("Pump mode from the live data")), 1, 3);
    grid->addWidget(new QLabel("State"), 2, 0);
    grid->addWidget(controls_.add(dev::state_text, display("Enable, ready and mode words of the live data")),
                    2, 1, 1, 3);
    grid->addWidget(new QLabel("Power"), 3, 0);
    grid->addWidget(controls_.add(dev::power_text, display("Computed hydraulic power")), 3, 1);
    grid->addWidget(new QLabel("Torque max"), 3, 2);
    grid->addWidget(controls_.add(dev::torque_max, display("Largest torque for the pump size, Nm")), 3, 3);
    auto* model = controls_.add(dev::model_ring, new QComboBox);
    for (const auto& [value, text] : EngineerCommands::model_ring_items())
        model->addItem(to_qstring(text), value);
    model->setToolTip("Controller model, from variable 33 and the CAN flow command of the model code");
    // Shown, not chosen: the controller's variable 33 says what it is.
    model->setAttribute(Qt::WA_TransparentForMouseEvents);
    model->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new QLabel("Model"), 4, 0);
    grid->addWidget(model, 4, 1);
    grid->addWidget(new QLabel("Status"), 5, 0);
    grid->addWidget(controls_.add(dev::status_text, display("Active status codes")), 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* EngineerPanel::build_command_section() {
    auto* box = new QGroupBox("Command");
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(4);

    auto* number = controls_.add(dev::number, number_entry(0, EngineerCommands::kAddressLimit - 1,
                                                           "Variable number; Enter selects it"));
    // The dev fields keep their own number and value in EngineerCommands, separate from those of
    // the command panel.
    number->setValue(engineer_.dev_number());
    connect(number, &QSpinBox::editingFinished, this,
            [this, number] { engineer_.devcmdval_click(number->value()); });

    auto* list = controls_.add(dev::variable_list, new QComboBox);
    list->setToolTip("Every defined variable; choosing one selects it");
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(28);
    list->setMaxVisibleItems(25);
    connect(list, &QComboBox::activated, this,
            [this, list](int index) { engineer_.devvarlist_click(list->itemData(index).toInt()); });

    auto* value = controls_.add(dev::value, number_entry(0, EngineerCommands::kMaxValue, "Value, decimal"));
    auto* value_hex = controls_.add(dev::value_hex, hex_entry("Value, hexadecimal"));
    value->setValue(engineer_.dev_value());
    value_hex->setText(QString::number(engineer_.dev_value(), 16).toUpper());
    connect(value, &QSpinBox::editingFinished, this,
            [this, value] { engineer_.dataval_devch(value->value()); });
    connect(value_hex, &QLineEdit::editingFinished, this,
            [this, value_hex] { engineer_.dataval_devch(hex_value(value_hex)); });

    auto* read = controls_.add(dev::read_button, button("Read", "Read the variable from the controller"));
    connect(read, &QPushButton::clicked, this, [this] { engineer_.devreadcmd_click(); });
    auto* change =
        controls_.add(dev::change_button, button("Change data", "Write the value and read it back"));
    // The enabled state comes from dev_sending_allowed at construction.
    change->setEnabled(engineer_.dev_sending_allowed());
    connect(change, &QPushButton::clicked, this, [this] { engineer_.devchgdata_click(); });
    auto* edit =
        controls_.add(dev::edit_text_button, button("Edit text...", "Edit the text of a text variable"));
    connect(edit, &QPushButton::clicked, this, [this] {
        // The edit and slider callbacks are optional. When none is set, the button or slider does
        // nothing.
        if (on_edit_text) on_edit_text();
    });

    auto* text = controls_.add(dev::text, display("Text of a text variable", true));
    // The text display starts hidden; making it visible is left to whatever drives the dev::text
    // control.
    text->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(change);
    buttons->addWidget(edit);
    buttons->addStretch();

    grid->addWidget(new QLabel("Number"), 0, 0);
    grid->addWidget(number, 0, 1);
    grid->addWidget(list, 0, 2, 1, 4);
    grid->addWidget(new QLabel("Value"), 1, 0);
    grid->addWidget(value, 1, 1);
    grid->addWidget(value_hex, 1, 2);
    grid->addWidget(new QLabel("Read"), 1, 3, Qt::AlignRight);
    grid->addWidget(controls_.add(dev::read_dec, display("Value read, decimal", true)), 1, 4);
    grid->addWidget(controls_.add(dev::read_hex, display("Value read, hexadecimal", true)), 1, 5);
    grid->addLayout(buttons, 2, 0, 1, 6);
    grid->addWidget(text, 3, 0, 1, 6);
    // k = 0 fills row 4 with the metric scaled value and unit, and k = 1 fills row 5 with the
    // imperial ones.
    for (int k = 0; k < 2; ++k) {
        const int unit = k == 0 ? dev::unit_name0 : dev::unit_name1;
        const int scaled = k == 0 ? dev::scaled0 : dev::scaled1;
        grid->addWidget(new QLabel(k == 0 ? "Metric" : "Imperial"), 4 + k, 0);
        grid->addWidget(controls_.add(scaled, display("Scaled value", true)), 4 + k, 1);
        grid->addWidget(controls_.add(unit, display("Unit")), 4 + k, 2);
    }

    auto* slider = controls_.add(dev::command_slider, new QSlider(Qt::Horizontal));
    slider->setRange(0, 100);
    slider->setToolTip("Displacement command, percent");
    // Only the release of a dragged handle reports the percent. Keyboard steps do not emit
    // sliderReleased, so they never call on_command_slider.
    connect(slider, &QSlider::sliderReleased, this, [this, slider] {
        if (on_command_slider) on_command_slider(slider->value());
    });
    grid->addWidget(new QLabel("Command %"), 6, 0);
    grid->addWidget(slider, 6, 1, 1, 5);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);
    return box;
}

QWidget* EngineerPanel::build_block_data() {
    auto* box = new QGroupBox("Live data block");
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Hex pairs"), 0, 0);
    grid->addWidget(new QLabel("Decimal pairs"), 0, 1);
    grid->addWidget(controls_.add(dev::hex_pairs, text_box(12, "Each data position as two bytes, hex", true)),
                    1, 0);
    grid->addWidget(
        controls_.add(dev::dec_pairs, text_box(12, "Each data position as two bytes, decimal", true)), 1, 1);
    grid->addWidget(new QLabel("Scaled variables"), 2, 0, 1, 2);
    auto* scaled = controls_.add(dev::scaled_vars_text, text_box(4, "Variables with a scale", true));
    scaled->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    grid->addWidget(scaled, 3, 0, 1, 2);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(3, 1);
    return box;
}

QWidget* EngineerPanel::build_readback() {
    auto* box = new QGroupBox("Read back after a write");
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    auto* delay =
        controls_.add(dev::readback_delay,
                      seconds_entry(5.0, "Wait between writing one of these settings and reading it back"));
    // The delay is read from the link before the connect, so seeding the field does not write it
    // back.
    delay->setValue(s_.link.settings.readback_delay);
    LinkSettings& settings = s_.link.settings;
    connect(delay, &QDoubleSpinBox::valueChanged, this,
            [&settings](double seconds) { settings.readback_delay = seconds; });
    grid->addWidget(new QLabel("Delay (s)"), 0, 0);
    grid->addWidget(delay, 0, 1);
    int row = 1;
    // Read-back displays take consecutive control numbers from dev::kFirstReadback, one per
    // variable, in the order readback_variables gives.
    int control = dev::kFirstReadback;
    for (int number : readback_variables()) {
        auto* name = new QLabel(QString::number(number));
        readback_names_.push_back({number, name});
        const ControlRef ref = ctrl(devPanel, control++);
        auto* shown = controls_.add(
            ref.control, display(QString("Raw value variable %1 held when read back after its last write; "
                                         "empty until then, and when it read 0 or no whole reply came")
                                     .arg(number),
                                 true));
        shown->setObjectName(QString("readback%1").arg(number));
        ControlBinding binding;
        binding.number = number;
        binding.slot = ControlBinding::readback;
        binding.control = ref;
        // The binding ties the variable number to its display in the readback slot. Each display
        // created here adds one entry to the shared control_bindings.
        s_.control_bindings.push_back(binding);
        grid->addWidget(name, row, 0);
        grid->addWidget(shown, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return box;
}

void EngineerPanel::showEvent(QShowEvent* event) {
    // The names come with the definition file, which is loaded after the panel is built.
    for (const auto& [number, label] : readback_names_) {
        const Variable* v = s_.variables.find(number);
        // A defined variable shows as its number and name, such as "20" followed by its name. An
        // unknown or undefined number shows as the bare number, so the labels follow the
        // definition file loaded last.
        label->setText(v && v->defined() ? QString("%1 %2").arg(number).arg(to_qstring(v->name))
                                         : QString::number(number));
    }
    HidingPanel::showEvent(event);
}

QWidget* EngineerPanel::build_comtool() {
    auto* box = new QGroupBox("Communication");
    auto* grid = new QGridLayout(box);

    auto* live = comtool_.add(comtool::live_data_switch,
                              switch_box("Live data", "Read the live data block continuously"));
    // The live data switch and the Read data button are set from get_data_on as it stands at
    // construction, and Read data starts disabled while live data is on.
    live->setChecked(s_.connection.get_data_on == 1);
    // Toggling the switch passes 1 or 0 to the comm tool. The panel does not change the Read data
    // button itself.
    connect(live, &QCheckBox::toggled, this, [this](bool on) { s_.comm_tool.datasw_click(on ? 1 : 0); });
    auto* read_data = comtool_.add(comtool::read_data_button,
                                   button("Read data", "Read one live data block; off while live data runs"));
    read_data->setEnabled(s_.connection.get_data_on != 1);
    connect(read_data, &QPushButton::clicked, this, [this] { s_.comm_tool.readdata_click(); });
    auto* strip =
        comtool_.add(comtool::strip_data, indicator("Chart fed", "The strip chart takes the live data"));

    grid->addWidget(live, 0, 0);
    grid->addWidget(read_data, 0, 1);
    grid->addWidget(strip, 0, 2);
    grid->addWidget(new QLabel("Reads/s"), 1, 0);
    grid->addWidget(
        comtool_.add(comtool::read_rate, display("Live reads per second over the last 5 s", true)), 1, 1);
    grid->addWidget(new QLabel("Bytes received/expected"), 2, 0);
    grid->addWidget(comtool_.add(comtool::received_count, display("Bytes of the last block", true)), 2, 1);
    grid->addWidget(comtool_.add(comtool::expected_count, display("Bytes a block should have", true)), 2, 2);
    grid->addWidget(new QLabel("Status"), 3, 0);
    grid->addWidget(comtool_.add(comtool::status_text, display("Result of the last acknowledge")), 3, 1, 1,
                    2);
    return box;
}

}  // namespace zarn
