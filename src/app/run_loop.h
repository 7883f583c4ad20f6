#pragma once

#include "app/system.h"

namespace zarn {

// The work of the desktop program's run loop between event dispatches: the
// live data pass while connected, and the communication-lost prompt once the
// link counts as lost. The program around it dispatches the events and
// waits for the next one when there is no pass to make.
class RunLoop {
public:
    explicit RunLoop(System& system) : s_(system) {}

    // Whether a live pass is to be made now; when not, the program may sleep until an event.
    bool live_pass_due() const;
    // One turn after the events were dispatched.
    void pass();
    // The communication-lost prompt: reconnect or go offline.
    void communication_lost_prompt();

    // The five-second timer: the live read rate on the communication tool panel.
    void sectimer_5sec();
    // The one-second data timer.
    void datatimer_tick();
    // The main window's close box and the exit button.
    void end_program();
    void mainpanel_close();
    // The exit buttons: the main window's, or the tool panel's engineer quick exit, which in
    // developer mode ends the program at once. Ignored while the data log runs.
    void exit_click(ControlRef pressed = {});

private:
    void reopen_vanished_port();

    System& s_;
    bool prompt_up_ = false;
};

}  // namespace zarn
