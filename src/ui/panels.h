#pragma once

#include "ui/control_ref.h"

// The panels of the program by role, and the controls on them that the core
// addresses. The desktop program maps each ControlRef to its widget.
namespace zarn {

enum Panel : int {
    mainPanel = 1,
    progPanel,
    varlistPanel,  // engineer command panel
    devPanel,      // engineer panel
    toolPanel,     // user tool panel
    comtoolPanel,  // communication tool panel
    diagcomPanel,  // communication diagnostics panel
    pcbtestPanel,
    ptselectPanel,  // production-test selection panel
    quickPanel,     // quick-settings page
    qviewPanel,     // quick-view panel
    specPanel,      // production-test specification panel
    accessPanel,    // the access-code dialog
    statusPanel,    // system status panel
    dataPanel,      // the numeric live data page
    downloadPanel,  // controller software update
    infoPanel,      // the information page: texts of the controller
    startmodePanel,
    settingsPanel,  // the "All settings" page
    tuningPanel,    // tuning mode's gains over the main window, and the engineer's small one
    rampPanel,      // the ramp, current limit, pot and load-sense calibration panels
    kPanelCount
};

namespace varlist {
enum Control : int {
    trace_rx_dec = 1,
    trace_rx_hex,
    trace_rx_chars,
    trace_rx_count,
    trace_tx_dec,
    trace_tx_hex,
    queue_wait_count,
    queue_wait_lamp,
    history,
    status_text,
    variable_list,
    follow_switch,
    number,
    name,
    value_dec,
    value_hex,
    text,
    unit_name0,
    unit_name1,
    scaled0,
    scaled1,
    count_min,
    count_max,
    eng_min0,
    eng_max0,
    eng_min1,
    eng_max1,
    slope0,
    slope1,
    signed_value,
    // the command section's own entries, displays and buttons
    read_dec,
    read_hex,
    auto_read_switch,
    send_value_button,
    write_button,
    change_button,
    send_text_button,
    text_length,
    read_button,
    read_line_button,
    read_port_button,
    serial_button,
    version_button,
    read_all_button,
    read_data_button,
    ack_button,
    clear_history_button,
    // the link settings, then the two size buttons
    byte_delay,
    confirm_switch,
    wait_output_switch,
    read_step,
    char_delay,
    large_button,
    small_button,
    // one byte sent alone
    send_byte,
    send_byte_button,
};
}

namespace dev {
enum Control : int {
    version = 1,
    variable_list,
    scaled_vars_text,
    command_slider,
    torque_max,
    number,
    value,
    text,
    unit_name0,
    unit_name1,
    scaled0,
    scaled1,
    port_number,
    status_text,
    mode_indicator,
    state_text,
    power_text,
    hex_pairs,
    dec_pairs,
    value_hex,
    read_dec,
    read_hex,
    read_button,
    change_button,
    edit_text_button,
    title,                 // the panel itself: set_label changes its window title
    readback_delay,        // seconds between a write and its read-back
    model_ring,            // the controller model: OLVE, ZARN, ZARN with the command over CAN, KX07
    kFirstReadback = 200,  // the read-back displays, one per entry of readback_variables()
};
}

namespace tool {
enum Control : int {
    version = 1,
    watch_number,
    watch_raw,
    watch_slope1,
    watch_scaled0,
    watch_scaled1,
    access_level,
    engpanel_flag,
    startup_mode,
    test_status,
    test_progress,
    test_loop,
    sent_count,
    received_count,
    sent_text,
    received_text,
    test_start,
    test_stop,
    status_text,
    simulation_switch,
    override_switch,
    override_value,
    program_version,  // the tool's own version and part number
    testbytes_button,
    testport_button,
    byte_count,
    loop_count,
    readback_count,
    byte_delay,
    loop_delay,
    override_channel,
    inspector_channel,
    inspector_text,
    quick_exit_button,  // the engineer's quick exit: in developer mode the program ends at once
    modifier_keys,      // the modifier keys held at the last right click on the logo
};
}

namespace mainp {
enum Control : int {
    save_notice = 1,
    access_ring,
    port_status,
    status_lamp,
    connect_switch,
    status_line1,
    status_line2,
    status_line3,
    units_ring,
    mode_indicator,
    store_button,
    factory_button,  // the settings files page's resets, which need the pump
    user_defaults_button,
    download_button,  // opens the software update: basic access and the pump
    dsplog_button,    // the high-speed log, vbias tune and cam calibration: basic access and the pump
    vbias_button,
    cam_cal_button,
    tuning_button,             // tuning mode: basic access and the pump
    calibration_tools_button,  // the smaller calibration panels: basic access and the pump
    tuning_factory_button,     // the settings files page's tuning reset: basic access and the pump
};
}

namespace status {
enum Control : int { code_list = 1, active_count, log_text, simulation_list };
}
namespace data {
enum Control : int {
    names = 1,
    values,
    minimums,
    maximums,
    percents,
    mode_indicator,
    state_text,
    power_text
};
}

namespace download {
enum Control : int {
    file_name = 1,
    line_count,
    line_list,
    current_line,
    line_index,
    status_line,
    instruction,
    version_line,
    reply_text,
    wrong_reply,
    wrong_length,
    unknown_reply,
    unknown_length,
    wrong_total,
    unknown_total,
    drain_timeouts,
    begin_button,
    select_button,
    exit_button,
    send_step,
    read_step,
    erase_time,
    engineer_buttons,
    w_indicator,
    w_text,
    progress,
    mean_pass,
    remaining_minutes,
    nodsp,
    file_report,
};
}

namespace quick {
enum Control : int {
    digital_ramp_lamp = 1,
    pressure_bar,
    pressure_psi,
    digital_ramp_switch,  // a value control of variable 40: on 16, off 2
    displacement_group,
    pressure_group,
    load_sense_group,
    torque_group,
    kFirstBound = 100,  // controls bound to variables are numbered from here
};
}
namespace tuning {
enum Control : int {
    displacement_group = 1,
    pressure_group,
    load_sense_group,
    torque_group,
    kFirstBound = 100,     // the gains of the tuning panel
    kFirstEngineer = 200,  // the gains of the engineer's small tuning panel
};
}
namespace ramp {
enum Control : int {
    kFirstBound = 100,  // fields bound to variables
};
}
namespace info {
enum Control : int { text_list = 1, born_date_button, name_button, kFirstBound = 100 };
}
namespace qview {
enum Control : int { displacement_command = 1 };
}
namespace spec {
enum Control : int {
    unit_text = 1,  // "BAR" or "PSI": the units the pressures are shown and entered in
    // the fail-safe displacement of a standard pump, of an over-center pump, of valve type 0
    failsafe_standard,
    failsafe_over_center,
    failsafe_valve_type_0,
    kFirstBound = 100,  // controls bound to variables are numbered from here
};
}
namespace pcbtest {
enum Control : int { version = 1 };
}
namespace ptselect {
enum Control : int { version = 1 };
}
namespace diagcom {
enum Control : int {
    port_list = 1,
    connection_log,
    error_list,
    port,
    baud,
    status,
    data_errors,
    reads,
    error_percent,
    retries,
    diagnostics_text,
    reset_button,
    clear_log_button,
    survey_button,
    survey_each_button,
};
}
namespace comtool {
enum Control : int {
    status_text = 1,
    live_data_switch,
    strip_data,
    received_count,
    expected_count,
    read_rate,
    read_data_button,
};
}

inline ControlRef ctrl(Panel panel, int control) { return ControlRef{panel, control}; }

}  // namespace zarn
