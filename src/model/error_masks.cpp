/*
 * Drives the two error mask buttons for masks 281 to 286. defmask_button has the controller derive
 * the masks from its current control mode. alloff_button writes every mask 0 with its limits,
 * switches the mode to 100 while the controller derives its masks, then writes the remembered mode
 * back. Both show a progress popup. read_masks reads the masks and updates their controls.
 */
#include "model/error_masks.h"

#include "adjustment/setting_adjustment.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_display.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

constexpr int kFirstMask = 281;
constexpr int kLastMask = 286;
// Read alone, it makes the controller set its error masks from its control mode.
constexpr int kMasksFromControlMode = 423;
constexpr int kPassingControlMode = 100;
constexpr double kMaskWritePause = 0.05;
constexpr const char* kReadingMasks = "Setting error mask controls...";

}  // namespace

void ErrorMasks::read_masks() {
    s_.msg.show_progress_popup(kReadingMasks, 1);
    for (int n = kFirstMask; n <= kLastMask; ++n) {
        s_.tx.read_pump_variable(n);
        s_.display.update_variable_controls(n, ControlRef{});
        // Percent of masks done: 281 gives 1*100/6 = 16, 283 gives 50, 286 gives 100.
        s_.msg.update_progress_popup(kReadingMasks,
                                     (n - kFirstMask + 1) * 100 / (kLastMask - kFirstMask + 1));
    }
    s_.msg.final_progress_popup(std::string(kReadingMasks) + "Complete", 1);
}

int ErrorMasks::defmask_button() {
    if (s_.ui.confirm("Set Error Mask", "Set Error Mask from Control Mode?", 2) != 1) return 0;
    // Only the read command for 423 is sent here; the masks themselves are then read one by one.
    s_.tx.send_read_command(kMasksFromControlMode);
    read_masks();
    return 1;
}

int ErrorMasks::alloff_button() {
    // The operation exists before the question, so answering no opens and closes it without any
    // write.
    const WriteOperation operation(s_.tx, "Error masks cleared");
    if (s_.ui.confirm(
            "STATUS CODES OFF",
            "\nTurn off error dectection for\nCoil Open, Displacement Feedback.\nSystem Pressure, Load "
            "Sense Pressure\nand Temperature?\n\n",
            2) != 1)
        return 0;
    s_.msg.show_progress_popup("Setting error detection OFF...", 1);
    for (int n = kFirstMask; n <= kLastMask; ++n) {
        s_.tx.set_variable_int(n, 0);
        s_.clock.delay(kMaskWritePause);
        s_.adjust.set_mask_limits(n, ControlRef{});
    }
    const Variable* mode = s_.vars.find(kControlMode);
    // The mode to restore is the record's value, 0 when there is no record.
    const int remembered = mode ? mode->value : 0;
    // While the mode is 100, reading 423 makes the controller set its masks from that mode. Every
    // step is separated by 0.05 s.
    s_.tx.set_variable_int(kControlMode, kPassingControlMode);
    s_.clock.delay(kMaskWritePause);
    s_.tx.send_read_command(kMasksFromControlMode);
    s_.clock.delay(kMaskWritePause);
    s_.tx.set_variable_int(kControlMode, remembered);
    s_.msg.hide_progress_popup();
    return 1;
}

}  // namespace zarn
