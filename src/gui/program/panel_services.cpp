/*
 * Builds, from one System, the bundle of subsystem references that each page and panel is
 * constructed with, as brace-initialised Services structs whose member order must match the order
 * written here. Several bundles nest the shared settings bundle from setting_services_of, so
 * changing that one function changes what the tool, tuning, calibration and test-mode panels
 * receive. Each function only reads members of System and starts nothing itself.
 */
#include "gui/program/panel_services.h"

namespace zarn {

// The settings bundle for widgets that read and change settings; it is reused inside the tool
// panel, tuning panel, a calibration tool and the production test bundle.
SettingServices setting_services_of(System& s) {
    return {s.variables, s.display, s.access, s.adjust, s.messages, s.flags, s.control_bindings};
}

QuickViewPage::Services quick_view_services(System& s) { return {s.adjust, s.channels, s.link, s.variables}; }

DataPage::Services data_page_services(System& s) {
    return {s.access, s.channels, s.connection, s.flags, s.link, s.live, s.log, s.plots, s.variables};
}

ChartPage::Services chart_page_services(System& s) {
    return {s.channels, s.flags, s.live, s.live_history, s.messages, s.variables};
}

StatusPanel::Services status_panel_services(System& s) { return {s.access, s.status, s.status_lines}; }

DataLogPanel::Services data_log_services(System& s) {
    return {s.access, s.channels, s.flags, s.link, s.log, s.messages, s.options, s.plots};
}

ToolPanel::Services tool_panel_services(System& s) {
    return {s.access, s.diagnostics, s.display, s.live, s.status, setting_services_of(s)};
}

EngineerPanel::Services engineer_panel_services(System& s) {
    return {s.channels,     s.comm_tool,   s.connection, s.control_bindings, s.engineer, s.flags, s.link,
            s.live_history, s.program_dir, s.ui,         s.variables};
}

EngineerCommandPanel::Services engineer_command_services(System& s) {
    return {s.comm_tool, s.display, s.engineer, s.link, s.ui};
}

CommDiagnosticsPanel::Services comm_diagnostics_services(System& s) {
    return {s.comm_tool, s.connection, s.diagnostics, s.link, s.ui};
}

HistoryPage::Services history_page_services(System& s) {
    return {s.journal, s.tx, s.variables, s.ui, s.channels, s.clock};
}

TuningPanel::Services tuning_panel_services(System& s) {
    return {s.tuning_mode, s.tuning, s.flags, setting_services_of(s)};
}

CalibrationTools calibration_tools_services(System& s) {
    // Five bundles in the order CalibrationTools declares its members. s.cam_position is passed
    // both alone and inside the first bundle, so both tools are given the same position member.
    return {{s.scaled_view, s.cam_position, s.channels},
            s.cam_position,
            {s.board_calibration, s.variables},
            {s.ramps, setting_services_of(s)},
            {s.ramps, s.display}};
}

TestModesButton::Services test_modes_services(System& s, QtUserInterface& ui) {
    // Built once and handed to both the production bundle and the model entry bundle, so both use
    // the same mode_reset and masks.
    const ModelModeButtons::Services model_buttons{s.mode_reset, s.masks};
    return {s.test_modes,
            {s.production, model_buttons, setting_services_of(s), ui},
            {s.model_entry, model_buttons},
            {s.board_test, s.analog_calibration}};
}

}  // namespace zarn
