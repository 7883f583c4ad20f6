#pragma once

#include <algorithm>

#include "ui/panels.h"
#include "variables/variable_table.h"

namespace zarn::test {

// Binds fresh controls of one panel to variables, as the panels do when they
// are built, so that a test can commit entries on them.
class ControlBinder {
public:
    ControlBinder(VariableTable& vars, Panel panel, int first_control)
        : vars_(vars), panel_(panel), next_(first_control) {}

    ControlRef value_control(int number) { return bind(&Variable::value_controls, number); }
    ControlRef scaled_control(int number) { return bind(&Variable::scaled_controls, number); }
    ControlRef ring(int number) { return bind(&Variable::ring_controls, number); }
    ControlRef main_control(int number) { return vars_.find(number)->main_control = fresh(); }
    ButtonPair button_pair(int number) {
        const ButtonPair pair{panel_, fresh().control, fresh().control};
        vars_.find(number)->button_pairs[0] = pair;
        return pair;
    }

private:
    ControlRef fresh() { return ControlRef{panel_, next_++}; }
    ControlRef bind(ControlSlots Variable::*slots, int number) {
        const ControlRef c = fresh();
        ControlSlots& s = vars_.find(number)->*slots;
        *std::find_if(s.begin(), s.end(), [](ControlRef r) { return !r.bound(); }) = c;
        return c;
    }

    VariableTable& vars_;
    Panel panel_;
    int next_;
};

}  // namespace zarn::test
