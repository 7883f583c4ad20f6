/*
 * Puts the desktop program together and drives it. The constructor builds the members in their
 * declaration order (clock, UI, ports, system, loop, start-up), makes the C locale the default,
 * configures the ports and connects three timers. The start-up sequence calls back through the
 * StartUpScreens overrides to build, wire and show the windows. start() then starts the timers,
 * and run() turns the loop until program_running clears. Each turn dispatches Qt events and makes
 * a live pass. At the end run() saves the window's place, stops the timers and closes the port.
 */
#include "gui/program/desktop_program.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStringList>

#include "gui/engineer/comm_diagnostics_panel.h"
#include "gui/engineer/engineer_command_panel.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/monitoring/chart_page.h"
#include "gui/monitoring/data_page.h"
#include "gui/monitoring/quick_view_page.h"
#include "gui/monitoring/status_panel.h"
#include "gui/production/test_modes_button.h"
#include "gui/program/main_window.h"
#include "gui/program/panel_services.h"
#include "gui/program/start_mode_dialog.h"
#include "gui/program/tool_panel.h"
#include "runtime/text_format.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// A given clock is used as it is and not owned. Otherwise a RealClock is made and kept in
// own_clock_, which is declared before clock_ and so already exists when this runs.
Clock& chosen_clock(Clock* given, std::unique_ptr<Clock>& own) {
    if (given) return *given;
    own = std::make_unique<RealClock>();
    return *own;
}

}  // namespace

// Members are built in header order: own_clock_ and ui_ come before clock_, ports_ and system_,
// which take references to them.
DesktopProgram::DesktopProgram(Setup setup)
    : setup_(std::move(setup)),
      clock_(chosen_clock(setup_.clock, own_clock_)),
      ports_(clock_, setup_.program_dir),
      system_(ui_, clock_, ports_.opener(), setup_.program_dir),
      loop_(system_),
      startup_(system_, parse_command_line(setup_.command_line), *this) {
    // This is set after ports_ is built, so the constructor of PortSetup does not see it.
    ports_.pace_simulator = setup_.pace_sim;
    // Numbers are shown as the program's files hold them, with a point, in every language
    // setting; the number fields also take a typed comma.
    QLocale point = QLocale::c();
    // Without group separators, 1234.5 is shown as "1234.5" rather than "1,234.5".
    point.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(point);
    std::string error;
    // A failed configure is reported in a message box, and construction still goes on.
    if (!ports_.configure(system_.ports, setup_.use_sim, "", system_.options.options_filename(), &error))
        ui_.message_box("ZARN/OLVE GUI", error);
    // This only connects the timers; none of them runs until start().
    wire();
}

DesktopProgram::~DesktopProgram() = default;

void DesktopProgram::wire() {
    // Flushing is skipped while the window doesn't exist yet or the data page is hidden, so a
    // hidden page costs nothing at ten ticks a second.
    QObject::connect(&screen_timer_, &QTimer::timeout, [this] {
        if (!window_) return;
        if (window_->data_page()->isVisible()) window_->data_page()->flush();
    });

    // The data timer ticks every 1000 ms and the rate timer every 5000 ms, both from start().
    QObject::connect(&data_timer_, &QTimer::timeout, [this] { loop_.datatimer_tick(); });
    QObject::connect(&rate_timer_, &QTimer::timeout, [this] { loop_.sectimer_5sec(); });
}

// Builds the windows in order and calls `loaded` with each panel's name once it is done. The names
// tabPanel, startmodePanel and comtoolPanel are reported with no panel built for them here. Wiring
// comes last because it uses the window and the panels built before it. The result is always true.
bool DesktopProgram::build_panels(const std::function<void(const std::string&)>& loaded) {
    window_ = std::make_unique<MainWindow>(system_, ui_, loop_);
    window_->set_simulated(setup_.use_sim);
    loaded("mainPanel");
    engineer_panel_ = std::make_unique<EngineerPanel>(engineer_panel_services(system_), ui_);
    loaded("devPanel");
    command_panel_ = std::make_unique<EngineerCommandPanel>(engineer_command_services(system_), ui_);
    loaded("varlistPanel");
    diagnostics_panel_ = std::make_unique<CommDiagnosticsPanel>(comm_diagnostics_services(system_), ui_);
    loaded("diagcomPanel");
    loaded("tabPanel");
    tool_panel_ = std::make_unique<ToolPanel>(tool_panel_services(system_), ui_);
    loaded("toolPanel");
    loaded("startmodePanel");
    loaded("comtoolPanel");
    wire_engineer_panels();
    wire_monitor_screens();
    return true;
}

void DesktopProgram::wire_monitor_screens() {
    // A new definition or unit system: names, ranges, colours and places follow.
    ChartPage* chart = window_->chart_page();
    // The chart and the scale lists live in the engineer panel but are shown on the chart page, so
    // they are handed over here.
    chart->add_chart(engineer_panel_->chart());
    chart->add_scale_view(engineer_panel_->left_scale(), engineer_panel_->right_scale(),
                          engineer_panel_->left_list(), engineer_panel_->right_list());
    // The same steps run on every new arrangement: traces, strip scales, numeric A/D data, then
    // the quick view's layout.
    system_.channels.arranged.subscribe([this, chart] {
        chart->update_traces();
        chart->init_stripscale_lists();
        system_.live.atod_data_update_numeric();
        window_->quick_view()->arrange();
        // A new definition brings other rows: the page follows at once, not at its next frame.
        window_->data_page()->flush();
    });
    // The core's live history has taken the pass (it subscribed first); the screens show it.
    system_.live.pass_read.subscribe([this, chart](const std::array<double, kChannelCount>&) {
        // The chart records every pass; the quick view refreshes only while it is visible.
        chart->pass_recorded();
        if (window_->quick_view()->isVisible()) window_->quick_view()->refresh();
    });
    system_.display.variable_refreshed.subscribe([this](int number) {
        // Of all the refreshed variables, only the displacement command makes the visible quick
        // view refresh.
        if (number == kDisplacementCommand && window_->quick_view()->isVisible())
            window_->quick_view()->refresh();
    });
    system_.plots.plot_changed.subscribe([chart](int) { chart->update_traces(); });
    // A lost link clears the chart's history.
    system_.connection.disconnected.subscribe([chart] { chart->history_cleared(); });
    system_.display.table_refreshed.subscribe([this, chart] {
        window_->quick_view()->arrange();
        chart->init_stripscale_lists();
    });
    // The quick view is rearranged before the control mode is refreshed, since its layout follows
    // that mode.
    system_.display.before_refresh[kControlMode].subscribe([this](int) { window_->quick_view()->arrange(); });
}

void DesktopProgram::wire_engineer_panels() {
    Access& access = system_.access;
    // Hiding the panel only hides it; the panel object stays for the next request.
    access.engineer_panel_wanted.subscribe([this](bool on) {
        if (on) {
            engineer_panel_->show_panel();
            // The person keeps working in the main window; the engineer panel stands beside it.
            window_->raise();
            window_->activateWindow();
        } else {
            engineer_panel_->hide();
        }
    });
    engineer_panel_->on_edit_text = [this] {
        // The edit button's control reference goes with the change, so the core handles it as a
        // click on that button.
        system_.adjust.usertext_change(ctrl(devPanel, dev::edit_text_button));
    };
    engineer_panel_->on_command_slider = [this](double percent) { system_.adjust.qcmd_change(percent); };
    window_->status_page()->on_show_data_errors = [this] { diagnostics_panel_->show(); };
    tool_panel_->on_change_start_mode = [this] { startup_.select_start_mode(); };
    // The quick exit goes to the loop as a click on the tool panel's own button.
    tool_panel_->on_quick_exit = [this] { loop_.exit_click(ctrl(toolPanel, tool::quick_exit_button)); };
    window_->on_logo_click = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        logo_click(button, modifiers);
    };
}

std::optional<int> DesktopProgram::start_mode_panel(int preselected, const std::string& message) {
    // The main window is the dialog's parent, so the dialog opens over it.
    return ask_start_mode(window_.get(), preselected, message);
}

void DesktopProgram::show_engineer_panel(bool side_by_side) {
    engineer_panel_->show_panel();
    if (side_by_side) {
        // The engineer panel goes to the top left, and the main window starts one pixel right of
        // its frame. If the frame's right edge is at x 599, the window moves to x 600.
        engineer_panel_->move(0, 0);
        window_->move(engineer_panel_->frameGeometry().right() + 1, 0);
    }
}

void DesktopProgram::show_engineer_command_panel() { command_panel_->show(); }

void DesktopProgram::show_main_page() {
    window_->show();
    // Page 0 is the first tab, Pump Settings.
    window_->show_panel(0);
    window_->test_modes()->show_start_panel(system_.flags.production_test_mode, system_.flags.pcbtest_mode);
}

int DesktopProgram::screen_width() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 1366 is used as the width.
    return screen ? screen->size().width() : 1366;
}

// A left click opens the engineer panel only when access_engpanel is 1. A right click writes the
// held modifiers into the tool panel's text, for example "Shift+Ctrl", or "None". At access level
// 5 with devmode 1, Ctrl also opens the tool panel and Shift opens the command panel; both open
// when both keys are held. Any other button does nothing.
void DesktopProgram::logo_click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (button == Qt::LeftButton) {
        if (system_.access.access_engpanel == 1) engineer_panel_->show_panel();
        return;
    }
    if (button != Qt::RightButton) return;
    QStringList held;
    if (modifiers & Qt::ShiftModifier) held << "Shift";
    if (modifiers & Qt::ControlModifier) held << "Ctrl";
    if (modifiers & Qt::AltModifier) held << "Alt";
    if (modifiers & Qt::MetaModifier) held << "Meta";
    ui_.set_text(ctrl(toolPanel, tool::modifier_keys),
                 held.isEmpty() ? "None" : from_qstring(held.join('+')));
    const bool developer = system_.access.access_level == 5 && system_.flags.devmode == 1;
    if (developer && (modifiers & Qt::ControlModifier)) tool_panel_->show();
    if (developer && (modifiers & Qt::ShiftModifier)) command_panel_->show();
}

int DesktopProgram::start() {
    // A result of 1 means go on, 0 means leave with the start-up's exit code, and any other value
    // is returned as it is. The timers start only on 1.
    const int result = startup_.run();
    if (result != 1) return result == 0 ? startup_.exit_code() : result;
    data_timer_.start(1000);
    screen_timer_.start(kScreenRefreshMs);
    rate_timer_.start(5000);
    return 1;
}

void DesktopProgram::turn(bool may_wait) {
    // When a pass is due, the link is lost or waiting isn't allowed, processEvents handles what is
    // queued and returns. Otherwise it sleeps until an event arrives.
    const bool busy =
        loop_.live_pass_due() || system_.connection.connection_status == connection_lost || !may_wait;
    QCoreApplication::processEvents(busy ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents);
    // The events just handled may have cleared program_running (an exit click, for one), so the
    // pass is skipped then.
    if (system_.flags.program_running) loop_.pass();
}

int DesktopProgram::run() {
    while (system_.flags.program_running) turn(true);
    // The place is saved before the port closes. The check skips it when start-up ended without
    // building the window.
    if (window_) window_->remember_place();
    data_timer_.stop();
    screen_timer_.stop();
    rate_timer_.stop();
    system_.connection.close_comport();
    return system_.flags.exit_code;
}

}  // namespace zarn
