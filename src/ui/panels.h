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
};
}

namespace dev {
enum Control : int {
    version = 1,
    variable_list,
    scaled_vars_text,
    command_slider,
};
}

namespace tool {
enum Control : int { version = 1 };
}
namespace pcbtest {
enum Control : int { version = 1 };
}
namespace ptselect {
enum Control : int { version = 1 };
}
namespace diagcom {
enum Control : int { port_list = 1, connection_log, error_list };
}
namespace comtool {
enum Control : int { status_text = 1 };
}

inline ControlRef ctrl(Panel panel, int control) { return ControlRef{panel, control}; }

}  // namespace zarn
