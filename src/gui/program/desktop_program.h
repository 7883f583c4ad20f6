#pragma once

#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/run_loop.h"
#include "app/startup.h"
#include "app/system.h"
#include "gui/program/qt_user_interface.h"
#include "ports/port_setup.h"
#include "runtime/clock.h"

namespace zarn {

class MainWindow;
class EngineerPanel;
class EngineerCommandPanel;
class ToolPanel;
class CommDiagnosticsPanel;

// The desktop program as a whole: its user interface, the ports (the
// simulated controller among them with --sim), the system, the start-up
// and the run loop that dispatches events and makes the live passes.
class DesktopProgram : private StartUpScreens {
public:
    struct Setup {
        std::filesystem::path program_dir;
        std::string command_line;  // everything after the program's name
        bool use_sim = false;
        bool pace_sim = false;   // the simulator keeps the line's real byte times
        Clock* clock = nullptr;  // the real clock when none is given
    };
    explicit DesktopProgram(Setup setup);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // The start-up sequence: 1 to go on with run(), else the program's exit code.
    int start();
    // The run loop until the program ends; closes the port and returns the exit code.
    int run();
    // One turn of the loop; with `may_wait` it sleeps until an event when nothing else is due.
    void turn(bool may_wait);

    System& system() { return system_; }
    QtUserInterface& ui() { return ui_; }
    RunLoop& loop() { return loop_; }
    StartUp& startup() { return startup_; }
    MainWindow* window() const { return window_.get(); }
    EngineerPanel* engineer_panel() const { return engineer_panel_.get(); }
    EngineerCommandPanel* command_panel() const { return command_panel_.get(); }
    ToolPanel* tool_panel() const { return tool_panel_.get(); }
    CommDiagnosticsPanel* diagnostics_panel() const { return diagnostics_panel_.get(); }
    // The simulated controller, when the program runs with it.
    sim::Simulator* simulator() { return setup_.use_sim ? &ports_.simulator() : nullptr; }

private:
    // What the start-up sequence shows.
    bool build_panels(const std::function<void(const std::string&)>& loaded) override;
    std::optional<int> start_mode_panel(int preselected, const std::string& message) override;
    void show_engineer_panel(bool side_by_side) override;
    void show_engineer_command_panel() override;
    void show_main_page() override;
    int screen_width() const override;

    void wire();
    void wire_engineer_panels();
    void wire_monitor_screens();
    void logo_click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    Setup setup_;
    std::unique_ptr<Clock> own_clock_;
    Clock& clock_;
    QtUserInterface ui_;
    PortSetup ports_;
    System system_;
    RunLoop loop_;
    StartUp startup_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<EngineerPanel> engineer_panel_;
    std::unique_ptr<EngineerCommandPanel> command_panel_;
    std::unique_ptr<ToolPanel> tool_panel_;
    std::unique_ptr<CommDiagnosticsPanel> diagnostics_panel_;
    QTimer data_timer_;
    QTimer rate_timer_;
    // Gauges and numbers a person reads need no more than ten pictures a second.
    QTimer screen_timer_;
    static constexpr int kScreenRefreshMs = 100;
};

}  // namespace zarn
