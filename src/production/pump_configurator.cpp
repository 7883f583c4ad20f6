/*
 * Turns a pump model code into a configured controller. init_pump_from_model checks the code, then
 * writes the entry's texts, the configuration fields the code selects, the model's default cam
 * counts, the gains of its size, the command sources, fixed default commands and zeroed error
 * masks, while a progress popup climbs from 1 to 100. It then checks that the controller kept the
 * model code, writing it again if not, and only on success marks the pump as new from a model.
 * configure_direct runs that configuration, then has the controller set its masks by mode, reads
 * them back and stores everything.
 */
#include "production/pump_configurator.h"

#include "adjustment/setting_adjustment.h"
#include "calibration/cam_calibration.h"
#include "calibration/cam_position.h"
#include "calibration/pump_configuration.h"
#include "link/transactions.h"
#include "model/command_source.h"
#include "model/error_masks.h"
#include "model/model_code.h"
#include "model/pump_gains.h"
#include "runtime/ascii.h"
#include "runtime/clock.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "ui/messages.h"
#include "variables/access.h"
#include "variables/scaling.h"
#include "variables/variable_display.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

constexpr int kModelCode = 7;
constexpr int kAssemblyNumber = 8;
constexpr int kBuildDate = 9;
constexpr int kConfigurationFlag = 28;
constexpr int kHandOfRotation = 29;
constexpr int kMasksFromControlMode = 423;
// Times the model code is written before a controller that keeps another one is given up on.
constexpr int kCodeWrites = 3;

// Upper-cases ASCII letters only, so the result does not depend on the locale; every other byte
// passes through unchanged.
std::string to_upper(std::string text) {
    for (char& c : text) c = ascii_upper(c);
    return text;
}
// A text read back ends with the line end of its reply.
bool same_code(const std::string& a, const std::string& b) {
    // Case is ignored because both sides are upper-cased after without_line_end: a code stored as
    // "ab12" matches "AB12".
    return to_upper(without_line_end(a)) == to_upper(without_line_end(b));
}

}  // namespace

bool PumpConfigurator::stored_code_matches(const std::string& code) {
    // Only a whole reply is the controller's word; the record may still hold the code just sent.
    if (s_.tx.read_pump_variable(kModelCode) != 1) return false;
    // The code is compared with the text the read left in the variable table's record; a missing
    // record counts as no match.
    const Variable* v = s_.vars.find(kModelCode);
    return v && same_code(v->text, code);
}

bool PumpConfigurator::init_pump_from_model(const ModelEntry& entry) {
    // The code is upper-cased before the check, so the validity check, every write and the
    // read-back comparison all use the same text.
    const std::string code = to_upper(entry.code);
    const ModelCodeCheck model = pump_model_code_valid(code);
    if (!model.valid) return false;
    const std::string title = strformat("Configuring controller for model #\n%s", code.c_str());
    s_.msg.show_progress_popup(title, 1);
    s_.tx.set_variable_string(kPumpSerialNumber, entry.pump_serial);
    s_.msg.update_progress_popup(title, 10);
    s_.tx.set_variable_string(kModelCode, code);
    s_.tx.read_pump_variable(kModelCode);
    s_.msg.update_progress_popup(title, 20);
    s_.tx.set_variable_string(kAssemblyNumber, entry.assembly);
    s_.msg.update_progress_popup(title, 30);

    s_.tx.set_variable_int(kControlMode, model.control_mode);
    s_.tx.set_variable_int(kPumpSize, model.pump_size);
    s_.tx.set_variable_int(kOverCenter, model.over_center);
    s_.tx.set_variable_int(kConfigurationFlag, model.configuration_flag);
    s_.tx.set_variable_int(kHandOfRotation, model.ccw);
    s_.tx.set_variable_int(kControllerModel, model.option_flag);
    set_Qcmd_from_model_code(s_.tx, s_.vars, s_.clock);
    s_.msg.update_progress_popup(title, 40);

    // The over-center choice sets the fail-safe displacement first; a configuration flag of 0 then
    // overwrites it, whatever the over-center value.
    s_.tx.set_variable_int(kFailSafeDisplacement, model.over_center ? 2050 : 200);
    if (model.configuration_flag == 0) s_.tx.set_variable_int(kFailSafeDisplacement, 3900);
    s_.msg.update_progress_popup(title, 50);
    s_.tx.set_variable_int(kPressureRiseRate, 553);
    s_.msg.update_progress_popup(title, 60);
    s_.tx.set_variable_string(kBuildDate, entry.build_date);
    s_.msg.update_progress_popup(title, 70);

    // The default counts depend on the pump size and on a configuration formed from the
    // over-center and hand-of-rotation values.
    const CamCounts counts =
        model_default_counts(configuration_of(model.over_center, model.ccw), model.pump_size);
    s_.calibration.set_cmd_53_54(counts.min53, counts.max54, 0);
    // A scaled count kept from the pump this controller drove before means nothing for the new one.
    s_.vars.disp_cal.last_cmd53_s = -1;
    set_kikp_from_pump_size(s_.tx, s_.vars, 1);
    s_.tx.set_variable_int(kControlMode, model.control_mode);
    s_.msg.update_progress_popup(title, 80);
    set_Qcmd_from_model_code(s_.tx, s_.vars, s_.clock);
    s_.msg.update_progress_popup(title, 90);

    s_.tx.set_variable_int(kDisplacementCommand, 4000);
    s_.tx.set_variable_int(kPressureCommand, 2420);
    s_.tx.set_variable_int(kMarginPressure, 290);
    s_.tx.set_variable_int(kTorqueCommand, get_default_torq_cmd());
    // Each mask turned off is written as 0, and its adjustment limits are set from an empty
    // ControlRef.
    auto mask_off = [this](int number) {
        s_.tx.set_variable_int(number, 0);
        s_.adjust.set_mask_limits(number, ControlRef{});
    };
    // Masks 283 and 284 are turned off for every model; 282 only for control modes 1 and 31, and
    // 283 again for modes 2, 31 and 32.
    mask_off(283);
    mask_off(284);
    if (model.control_mode == 1 || model.control_mode == 31) mask_off(282);
    if (model.control_mode == 2 || model.control_mode == 31 || model.control_mode == 32) mask_off(283);

    // A controller that did not take the code is given it again.
    bool stored = stored_code_matches(code);
    for (int i = 1; !stored && i < kCodeWrites; ++i) {
        s_.tx.set_variable_string(kModelCode, code);
        stored = stored_code_matches(code);
    }
    s_.msg.update_progress_popup(title, 100);
    s_.display.update_all_variable_controls();
    s_.access.limit_access();
    s_.clock.delay(1.0);
    // On this failure everything else has already been written; only the popup, the message and
    // new_pump_from_model differ from success.
    if (!stored) {
        s_.msg.hide_progress_popup();
        s_.msg.show_timed_message(
            "Configuring controller...FAILED\nThe controller did not keep the model code " + code, 4);
        return false;
    }
    s_.msg.final_progress_popup("Configuring controller...Complete", 2);
    // Success re-reads the cam counts through the cam position and sets new_pump_from_model.
    s_.cam_position.read_53_54_update(false);
    new_pump_from_model = true;
    return true;
}

bool PumpConfigurator::configure_direct(const ModelEntry& entry) {
    if (!init_pump_from_model(entry)) return false;
    // The controller must set its masks from its control mode before they are read back, and the
    // store to its memory comes last, after the masks.
    s_.tx.send_read_command(kMasksFromControlMode);
    s_.masks.read_masks();
    s_.tx.save_to_novram();
    return true;
}

}  // namespace zarn
