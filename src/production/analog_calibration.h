#pragma once

#include <string>

// The analog calibration dialog: one press of its action button a state, cancel at any state.
//
//   kind 3, cam position:  BEGIN (64=0, 20=11) -> SET 0% (write 53, 1 s) -> OK (write 65, 1 s)
//                          -> SET 100% (write 54) -> done
//   kinds 1, 2, 5, 6:      BEGIN -> SET 0V (write 55/155/196/244) -> SET 5V (56/156/197/245) -> done
//
// Cancel closes the dialog without a message; what was written stays written.
namespace zarn {

class CamPosition;
class Clock;
class Messages;
class Transactions;
class VariableDisplay;
class VariableTable;

class AnalogCalibration {
public:
    enum Kind {
        kDisplacementCommand = 1,
        kPressureCommand = 2,
        kCamPosition = 3,
        kLoadSenseCommand = 5,
        kTorqueCommand = 6,
    };
    enum class Result { open, completed, cancelled };

    struct Services {
        VariableTable& vars;
        Transactions& tx;
        VariableDisplay& display;
        CamPosition& cam_position;
        Messages& msg;
        Clock& clock;
    };
    explicit AnalogCalibration(Services s) : s_(s) {}

    // Opens the dialog for a kind (a negative kind is taken as its positive); false for no kind.
    bool open(int kind);
    bool is_open() const { return open_; }
    int kind() const { return kind_; }
    // 0 before BEGIN; one more after each press.
    int state() const { return state_; }
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    // The action button's label: "BEGIN", "SET 0%", "OK", "SET 100%", "SET 0V", "SET 5V".
    const std::string& action_label() const { return label_; }

    // The action button: one state on. `completed` after the last write.
    Result press_action();
    // The cancel button: closes the dialog.
    Result cancel();

private:
    void write_command(int number, double wait);
    Result complete();

    Services s_;
    bool open_ = false;
    int kind_ = 0;
    int state_ = 0;
    bool over_center_ = false;
    std::string title_, text_, label_;
};

}  // namespace zarn
