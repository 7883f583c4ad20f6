#pragma once

#include "link/connection.h"
#include "monitor/live_data.h"
#include "ui/user_interface.h"

namespace zarn {

// The communication tool panel and the diagnostics panel's counters: the live data switch,
// a single block read, the read rate and the reset of the counters.
class CommTool {
public:
    struct Services {
        Connection& connection;
        LiveData& live;
        UserInterface& ui;
    };
    explicit CommTool(Services s) : s_(s) {}

    // The live data switch: 1 reads live data in the run loop.
    void datasw_click(int on);
    // One live data block read, decoded and shown.
    void readdata_click();
    // The five-second timer: live reads per second since the last tick.
    void sectimer_5sec();
    // The diagnostics panel's reset: the counters behind the displays too.
    void comreseterr_click();

    static constexpr double kRatePeriod = 5.0;

private:
    Services s_;
};

}  // namespace zarn
