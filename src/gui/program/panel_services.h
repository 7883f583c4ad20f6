/*
 * Declares one factory per screen that turns the running System into what that screen's Services
 * struct asks for. A caller constructs a screen with the matching call, for example a data page
 * with data_page_services(system). Every factory is defined alongside the others in
 * panel_services.cpp.
 */
#pragma once

#include "app/system.h"
#include "gui/calibration/calibration_tools.h"
#include "gui/calibration/tuning_panel.h"
#include "gui/engineer/comm_diagnostics_panel.h"
#include "gui/engineer/engineer_command_panel.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/history/history_page.h"
#include "gui/monitoring/chart_page.h"
#include "gui/monitoring/data_log_panel.h"
#include "gui/monitoring/data_page.h"
#include "gui/monitoring/quick_view_page.h"
#include "gui/monitoring/status_panel.h"
#include "gui/production/test_modes_button.h"
#include "gui/program/tool_panel.h"
#include "gui/widgets/setting_services.h"

namespace zarn {

// Which of the running program's subsystems each page and panel is given: the one place
// where the desktop program hands its parts to its screens.
SettingServices setting_services_of(System& system);
QuickViewPage::Services quick_view_services(System& system);
DataPage::Services data_page_services(System& system);
ChartPage::Services chart_page_services(System& system);
StatusPanel::Services status_panel_services(System& system);
DataLogPanel::Services data_log_services(System& system);
ToolPanel::Services tool_panel_services(System& system);
EngineerPanel::Services engineer_panel_services(System& system);
EngineerCommandPanel::Services engineer_command_services(System& system);
CommDiagnosticsPanel::Services comm_diagnostics_services(System& system);
HistoryPage::Services history_page_services(System& system);
TuningPanel::Services tuning_panel_services(System& system);
CalibrationTools calibration_tools_services(System& system);
// The only factory that also needs the Qt user interface, because the production test bundle takes
// it alongside the System's parts.
TestModesButton::Services test_modes_services(System& system, QtUserInterface& ui);

}  // namespace zarn
