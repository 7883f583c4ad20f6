/*
 * Builds the main window: a header, a row of store and tool buttons, and a tab widget whose pages
 * each sit in a scroll area. Controls the core drives are registered with the UI's control
 * registry under a panel and control reference. The pump buttons also get a display rule per
 * access level and join the connection's list of controls that need the link. Tab changes go to
 * show_panel, which reapplies the access limits, and every focus change scrolls the focused
 * control into view. The window's place is restored when it is first shown and saved by
 * remember_place. A close request is handed to the run loop.
 */
#include "gui/program/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "app/version.h"
#include "gui/calibration/calibration_tools.h"
#include "gui/calibration/digital_calibration_panel.h"
#include "gui/calibration/tuning_panel.h"
#include "gui/calibration/vbias_tune_panel.h"
#include "gui/dsplog/dsp_log_panel.h"
#include "gui/files/download_panel.h"
#include "gui/files/settings_files_page.h"
#include "gui/files/settings_printing.h"
#include "gui/history/history_page.h"
#include "gui/monitoring/chart_page.h"
#include "gui/monitoring/data_log_panel.h"
#include "gui/monitoring/data_page.h"
#include "gui/monitoring/quick_view_page.h"
#include "gui/monitoring/status_panel.h"
#include "gui/production/test_modes_button.h"
#include "gui/program/panel_services.h"
#include "gui/settings/all_settings_page.h"
#include "gui/settings/info_page.h"
#include "gui/settings/quick_settings_page.h"
#include "gui/widgets/window_place.h"
#include "runtime/text_format.h"

namespace zarn {

namespace {

constexpr const char* kTitle = "ZARN/OLVE GUI";
// The size the pages are drawn for; a smaller screen gets a smaller window, whose pages scroll.
constexpr QSize kPreferredSize(1340, 720);

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    // The object name set here is what the widget can be found by.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

MainWindow::MainWindow(System& system, QtUserInterface& ui, RunLoop& loop, QWidget* parent)
    : QWidget(parent), s_(system), ui_(ui), loop_(loop) {
    setObjectName("mainPanel");
    setWindowTitle(kTitle);
    setStyleSheet(
        "QGroupBox { font-weight: bold; border: 1px solid #b8c2cc; border-radius: 6px; margin-top: 10px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }"
        "QGroupBox:disabled { color: #9aa3ab; }"
        "QLabel#save_notice { font-weight: bold; }"
        "QLabel#logo { font-size: 20px; font-weight: bold; color: #1d4f91; }");

    auto* layout = new QVBoxLayout(this);
    // The header and the store row keep their own height; the tabs below get stretch 1 and take
    // the rest.
    layout->addWidget(build_header());
    QWidget* store_row = build_store_row();
    layout->addWidget(store_row);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabPanel");
    layout->addWidget(tabs_, 1);

    // One set of setting services is made here and shared by the quick settings, information and
    // all-settings pages.
    const SettingServices settings = setting_services_of(system);
    quick_ = new QuickSettingsPage(settings, system.live, ui, tabs_);
    add_page(quick_, "Pump Settings");
    quick_view_ = new QuickViewPage(quick_view_services(system), ui, tabs_);
    add_page(quick_view_, "Quick View");
    data_ = new DataPage(data_page_services(system), ui, tabs_);
    add_page(data_, "Live Data");
    chart_ = new ChartPage(chart_page_services(system), ui, tabs_);
    add_page(chart_, "Strip Chart");
    status_ = new StatusPanel(status_panel_services(system), ui, tabs_);
    add_page(status_, "System Status");
    log_ = new DataLogPanel(data_log_services(system), ui, tabs_);
    add_page(log_, "Data Log");
    info_ = new InfoPage(settings, ui, tabs_);
    add_page(info_, "Information");
    // Only the tab widget keeps this page; no member points to it.
    add_page(new AllSettingsPage(settings, tabs_), "All settings");
    files_ = new SettingsFilesPage(system.settings, system.tuning, system.access, system.connection,
                                   system.flags, ui, tabs_);
    add_page(files_, "Settings Files");
    add_printing(*files_, system.settings, system.clock, ui);
    // The order of these calls matters. add_update_button needs files_, add_tuning_button needs
    // dsplog_, vbias_ and cam_, and the insert positions 0 to 5 assume this order. The row ends up
    // as: log, vbias, cam, tuning, calibration tools, test modes, then stretch, notice and store.
    add_update_button();
    add_dsplog_button(store_row);
    add_calibration_buttons(store_row);
    // A pump configured in the production test has its bias tuned after its cam calibration.
    s_.production.vbias_tune_wanted.subscribe([this] { vbias_->open_panel(); });
    add_tuning_button(store_row);
    add_calibration_tools(store_row);
    add_test_modes_button(store_row);
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        // While loading_gui is 2, tab changes don't reach show_panel.
        if (s_.flags.loading_gui != 2) show_panel(page);
    });
    // The connection is kept so the destructor can break it before child widgets are torn down.
    focus_followed_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                       [this](QWidget*, QWidget* now) { bring_into_view(now); });
}

MainWindow::~MainWindow() {
    // The focus moves while the widgets below go, after this window is no longer one.
    QObject::disconnect(focus_followed_);
}

QWidget* MainWindow::build_header() {
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);

    logo_ = new QLabel("ZARN | OLVE", header);
    logo_->setObjectName("logo");
    logo_->setToolTip(to_qstring(strformat("%s\n%s", versiontext, part_number)));
    // The filter sends logo presses to on_logo_click; see eventFilter.
    logo_->installEventFilter(this);
    // The logo spans both header rows in column 0.
    grid->addWidget(logo_, 0, 0, 2, 1);

    auto* connect_switch = button("Online", "connect_switch", header);
    connect_switch->setCheckable(true);
    connect_switch->setToolTip("Connect to the controller, or go offline");
    ui_.controls().add(ctrl(mainPanel, mainp::connect_switch), connect_switch);
    QObject::connect(connect_switch, &QPushButton::clicked, this, [this] {
        // The indicators are updated straight after the switch acts, so lamp and text match the
        // new state.
        s_.connection.connect_sw_action();
        s_.connection.update_com_indicators();
    });
    auto* port_button = button("Select port...", "port_button", header);
    QObject::connect(port_button, &QPushButton::clicked, this, [this] {
        s_.connection.selport_click();
        s_.connection.update_com_indicators();
    });

    auto* lamp = new QFrame(header);
    lamp->setObjectName("status_lamp");
    lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lamp->setToolTip("Link: green connected, yellow lost, grey not connected");
    lamp->setFixedSize(22, 22);
    // The lamp is registered as the lamp kind, not as a plain widget.
    ui_.controls().add(ctrl(mainPanel, mainp::status_lamp), lamp, ControlRegistry::Kind::lamp);
    auto* port_status = new QLabel(header);
    port_status->setObjectName("port_status");
    ui_.controls().add(ctrl(mainPanel, mainp::port_status), port_status);

    auto* lines = new QVBoxLayout;
    // The lines take the control numbers status_line1, +1 and +2 and the names status_line1 to
    // status_line3; this relies on the three control numbers being consecutive.
    for (int i = 0; i < 3; ++i) {
        auto* line = new QLabel(header);
        line->setObjectName(QStringLiteral("status_line%1").arg(i + 1));
        ui_.controls().add(ctrl(mainPanel, mainp::status_line1 + i), line);
        lines->addWidget(line);
    }

    auto* access = new QComboBox(header);
    access->setObjectName("access_ring");
    access->addItem("Display access", 0);
    access->addItem("Basic access", 1);
    access->addItem("Customer access", 2);
    access->addItem("Higher access (code)", 3);
    access->setToolTip("Access level: higher levels ask for an access code");
    ui_.controls().add(ctrl(mainPanel, mainp::access_ring), access);
    // activated fires only on a person's choice, not on setCurrentIndex, so the core setting this
    // ring doesn't loop back. The item's data, 0 to 3, is the level passed on.
    QObject::connect(access, &QComboBox::activated, this, [this, access](int index) {
        s_.access.main_access_set_level(access->itemData(index).toInt());
    });

    auto* units = new QComboBox(header);
    units->setObjectName("units_ring");
    units->addItem("BAR / Nm", 0);
    units->addItem("PSI / lbf.in", 1);
    ui_.controls().add(ctrl(mainPanel, mainp::units_ring), units);
    QObject::connect(units, &QComboBox::activated, this,
                     [this, units](int index) { s_.set_display_units(units->itemData(index).toInt()); });

    auto* help = button("Manual", "manual_button", header);
    QObject::connect(help, &QPushButton::clicked, this, [this] { open_manual(); });
    auto* shot = button("Screenshot...", "screenshot_button", header);
    QObject::connect(shot, &QPushButton::clicked, this, [this] { take_screenshot(); });
    auto* exit = button("Exit", "exit_button", header);
    QObject::connect(exit, &QPushButton::clicked, this, [this] { loop_.exit_click(); });

    grid->addWidget(connect_switch, 0, 1);
    grid->addWidget(port_button, 1, 1);
    grid->addWidget(lamp, 0, 2, Qt::AlignCenter);
    grid->addWidget(port_status, 1, 2, 1, 2);
    grid->addLayout(lines, 0, 3, 1, 1);
    grid->addWidget(new QLabel("Access", header), 0, 4, Qt::AlignRight);
    grid->addWidget(access, 0, 5);
    grid->addWidget(new QLabel("Units", header), 1, 4, Qt::AlignRight);
    grid->addWidget(units, 1, 5);
    grid->addWidget(help, 0, 6);
    grid->addWidget(shot, 1, 6);
    grid->addWidget(exit, 0, 7);
    grid->addWidget(build_history_button(header), 1, 7);
    // Only column 3, the status lines, stretches when the header widens.
    grid->setColumnStretch(3, 1);
    return header;
}

QWidget* MainWindow::build_store_row() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* notice = new QLabel(row);
    notice->setObjectName("save_notice");
    // The row also holds the calibration and log buttons: in a window made narrow the notice
    // gives up the start of its text (the end, pointing at the button, stays) rather than widen it.
    notice->setMinimumWidth(1);
    notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui_.controls().add(ctrl(mainPanel, mainp::save_notice), notice);
    auto* store = button("Store settings", "store_button", row);
    store->setToolTip("Store every setting in the controller's non-volatile memory");
    ui_.controls().add(ctrl(mainPanel, mainp::store_button), store);
    // Storing needs the controller; without a link the button is dimmed.
    s_.connection.online_controls.push_back(ctrl(mainPanel, mainp::store_button));
    QObject::connect(store, &QPushButton::clicked, this, [this] { store_settings(); });
    layout->addStretch();
    layout->addWidget(notice);
    layout->addWidget(store);
    return row;
}

void MainWindow::add_update_button() {
    // The download panel is parented to this window and made once; the button reopens it with
    // false each time.
    auto* panel = new DownloadPanel(s_.download, s_.access, s_.link, ui_, this);
    QGroupBox* software = files_->add_group("Controller software");
    QPushButton* update = files_->add_button(software, "Update controller software...", "download_button",
                                             "Send new software to the controller from a hex file", 0,
                                             [panel] { panel->open_panel(false); });
    register_pump_button(mainp::download_button, update);
}

void MainWindow::register_pump_button(int control, QWidget* button) {
    // From basic access up, and only with the pump.
    const ControlRef ref = ctrl(mainPanel, control);
    ui_.controls().add(ref, button);
    // The seven entries give one display rule per access level: the first and the last are dimmed,
    // the five between are operable.
    s_.access.set_control_access(ref.panel, ref.control,
                                 {display_dimmed, display_operable, display_operable, display_operable,
                                  display_operable, display_operable, display_dimmed});
    // The reference also joins the controls that need the link, as the store button does.
    s_.connection.online_controls.push_back(ref);
}

void MainWindow::add_dsplog_button(QWidget* store_row) {
    dsplog_ = new DspLogPanel(s_.dsp.log, s_.dsp.generator, s_.variables, s_.access, ui_, this);
    auto* open = button("High-speed log...", "dsplog_button", store_row);
    open->setToolTip("Record four signals at a high rate in the controller, read them, plot and save them");
    QObject::connect(open, &QPushButton::clicked, this, [this] { dsplog_->open_panel(); });
    register_pump_button(mainp::dsplog_button, open);
    // Position 0 puts the log button before the stretch at the row's left end.
    static_cast<QHBoxLayout*>(store_row->layout())->insertWidget(0, open);
}

void MainWindow::add_calibration_buttons(QWidget* store_row) {
    vbias_ = new VbiasTunePanel(s_.vbias, this);
    auto* open = button("Vbias tune...", "vbias_button", store_row);
    open->setToolTip("Step the bias (43) until the pump holds 50 % displacement at half command");
    QObject::connect(open, &QPushButton::clicked, this, [this] { vbias_->open_panel(); });
    register_pump_button(mainp::vbias_button, open);
    static_cast<QHBoxLayout*>(store_row->layout())->insertWidget(1, open);
    cam_ = new DigitalCalibrationPanel(s_.cam_position, this);
    auto* cam = button("Cam calibration...", "cam_cal_button", store_row);
    cam->setToolTip("Set the cam position feedback counts 53 and 54 by hand or by steps");
    QObject::connect(cam, &QPushButton::clicked, this, [this] { cam_->open_panel(); });
    register_pump_button(mainp::cam_cal_button, cam);
    static_cast<QHBoxLayout*>(store_row->layout())->insertWidget(2, cam);
}

void MainWindow::add_tuning_button(QWidget* store_row) {
    tuning_ = new TuningPanel(tuning_panel_services(s_), ui_, tabs_, chart_, this);
    // Each of these panels is passed to dim_while_tuning, which is why they must exist before this
    // runs.
    for (QWidget* panel : std::initializer_list<QWidget*>{dsplog_, vbias_, cam_})
        tuning_->dim_while_tuning(panel);
    auto* open = button("Tuning mode...", "tuning_button", store_row);
    open->setToolTip("Tune the loop gains of the control mode in use while the pump runs");
    QObject::connect(open, &QPushButton::clicked, this, [this] { tuning_->begin(); });
    register_pump_button(mainp::tuning_button, open);
    static_cast<QHBoxLayout*>(store_row->layout())->insertWidget(3, open);
}

QWidget* MainWindow::build_history_button(QWidget* header) {
    // The history page is a separate top-level window but still a child of this one. It is
    // refreshed before every show, so it lists the writes made since it was last open.
    history_ = new HistoryPage(history_page_services(s_), this);
    history_->setWindowFlag(Qt::Window);
    auto* open = button("History...", "history_button", header);
    open->setToolTip("Every write to this controller, newest first; undo chosen writes");
    QObject::connect(open, &QPushButton::clicked, this, [this] {
        history_->refresh();
        history_->show();
        history_->raise();
    });
    return open;
}

void MainWindow::add_test_modes_button(QWidget* store_row) {
    // This window is where the test panels open; the button itself sits in the store row.
    test_modes_ = new TestModesButton(test_modes_services(s_, ui_), this, store_row);
    static_cast<QHBoxLayout*>(store_row->layout())->insertWidget(5, test_modes_);
}

void MainWindow::add_calibration_tools(QWidget* store_row) {
    auto* tools = new QToolButton(store_row);
    tools->setObjectName("calibration_tools_button");
    tools->setText("Calibration tools");
    tools->setToolTip(
        "The minimum position, scaled displacement, user calibration, pots, ramps and load sense");
    tools->setPopupMode(QToolButton::InstantPopup);
    // The menu is built once here with this window as its parent.
    tools->setMenu(build_calibration_tools(calibration_tools_services(s_), ui_, this));
    register_pump_button(mainp::calibration_tools_button, tools);
    static_cast<QHBoxLayout*>(store_row->layout())->insertWidget(4, tools);
}

void MainWindow::store_settings() {
    // While trap_input is set, a store click does nothing.
    if (s_.flags.trap_input) return;
    s_.tx.save_to_novram();
    // Access limits are reapplied after every store.
    s_.access.limit_access();
}

void MainWindow::add_page(QWidget* page, const QString& title) {
    // Each page is wrapped in its own scroll area. page_index and bring_into_view rely on this,
    // since they unwrap each tab's scroller to find the page.
    auto* scroller = new QScrollArea(tabs_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    // The Tab key goes to the page's controls; the page follows them.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(page);
    // The page keeps the look of the tab's face.
    scroller->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    tabs_->addTab(scroller, title);
}

// A page that scrolls brings the control that got the focus into view, all of it where it fits,
// however the focus came (from the tab bar and the top row too).
void MainWindow::bring_into_view(QWidget* control) {
    // Only a control inside one of the pages scrolls anything. For the tab bar or the header no
    // page is an ancestor, so nothing moves. A control at (100, 400) of size 80x25 has its centre
    // at (139, 412) and the margins 41 and 13, so the whole control comes into view.
    for (int i = 0; control && i < tabs_->count(); ++i) {
        auto* scroller = qobject_cast<QScrollArea*>(tabs_->widget(i));
        QWidget* page = scroller ? scroller->widget() : nullptr;
        if (!page || !page->isAncestorOf(control)) continue;
        const QRect shown(control->mapTo(page, QPoint(0, 0)), control->size());
        // The centre rounds down: one pixel more keeps the far edge in view.
        scroller->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 1,
                                shown.height() / 2 + 1);
        return;
    }
}

// Returns the tab index of the page's scroller, or -1 when the page isn't in the tabs.
int MainWindow::page_index(const QWidget* page) const {
    for (int i = 0; i < tabs_->count(); ++i) {
        auto* scroller = qobject_cast<QScrollArea*>(tabs_->widget(i));
        if (scroller && scroller->widget() == page) return i;
    }
    return -1;
}

void MainWindow::show_panel(int page) {
    // -1 means the last page shown. An index outside the tabs is ignored, with no access or
    // display update.
    if (page == -1) page = last_page_;
    if (page < 0 || page >= tabs_->count()) return;
    if (tabs_->currentIndex() != page) {
        // Blocking the tab widget's signals keeps currentChanged from calling show_panel again
        // while it is already running.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(page);
    }
    last_page_ = page;
    s_.access.limit_access();
    // The control-mode variable's controls are refreshed on every page change.
    s_.display.update_variable_controls(kControlMode);
}

void MainWindow::set_simulated(bool simulated) {
    setWindowTitle(simulated ? QStringLiteral("%1 - simulated controller").arg(kTitle) : QString(kTitle));
}

void MainWindow::showEvent(QShowEvent* event) {
    // Only the first show places the window; later shows keep wherever it is.
    if (!placed_) {
        placed_ = true;
        open_on_screen();
    }
    QWidget::showEvent(event);
}

void MainWindow::open_on_screen() {
    // The native window exists by now, and with it the frame the system draws around it.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QList<QRect> areas = screen_areas();
    const Options& o = s_.options;
    QRect wanted;
    // A saved size is used only when its width and height are both positive. Otherwise the
    // preferred size plus frame is fitted to the first screen area and centred on it.
    if (o.window_width > 0 && o.window_height > 0) {
        wanted = QRect(o.window_left, o.window_top, o.window_width, o.window_height).marginsAdded(frame);
    } else {
        wanted = QRect(QPoint(), kPreferredSize.grownBy(frame));
        if (!areas.isEmpty()) {
            wanted = place_on_screen(wanted, {areas.first()});
            wanted.moveCenter(areas.first().center());
        }
    }
    setGeometry(place_on_screen(wanted, areas).marginsRemoved(frame));
}

void MainWindow::remember_place() {
    // A window never shown has no place worth saving, so the options stay as they were.
    if (!placed_) return;
    // normalGeometry gives the place before maximising, so a maximised window is saved at its
    // normal size.
    const QRect place = normalGeometry();
    Options& o = s_.options;
    o.window_left = place.left();
    o.window_top = place.top();
    o.window_width = place.width();
    o.window_height = place.height();
    // A place that could not be kept costs no more than the next opening in the middle.
    o.options_write_file();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The program ends when the run loop sees program_running cleared, not when the window closes.
    event->ignore();
    loop_.mainpanel_close();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a press on the logo is handled here, and only when on_logo_click is set; the press is
    // then consumed.
    if (watched == logo_ && event->type() == QEvent::MouseButtonPress && on_logo_click) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        on_logo_click(mouse->button(), mouse->modifiers());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::take_screenshot() {
    // The window is grabbed before the file dialog opens, so the dialog isn't in the picture.
    const QPixmap picture = grab();
    const QString name = QFileDialog::getSaveFileName(this, "Enter JPG Filename", QString(), "*.jpg", nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return;
    // Qt's overwrite prompt is turned off and this question asks instead. Any answer other than
    // Yes leaves the file alone.
    if (QFileInfo::exists(name) && QMessageBox::question(this, "Replace File?", name) != QMessageBox::Yes)
        return;
    // The format is given as JPG, so the file is written as JPEG whatever suffix the name has. A
    // failure shows a timed message with the name.
    if (!picture.save(name, "JPG"))
        s_.messages.show_timed_message(strformat("Could not save %s", from_qstring(name).c_str()), 2);
}

void MainWindow::open_manual() {
    // The manual is looked for in the program's directory under a fixed file name.
    const std::filesystem::path manual = s_.program_dir / "ZARNGUI_User_Manual.pdf";
    // The desktop's own open action for the file, never a shell.
    if (!ui_.open_path(manual)) s_.messages.show_timed_message("The user manual could not be opened", 2);
    s_.clock.delay(0.01);
}

}  // namespace zarn
