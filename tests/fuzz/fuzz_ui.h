#pragma once

#include "support/scripted_ui.h"

// A fuzzed input may lead to any question; each is answered 0 (No, Cancel) without a script.
struct FuzzUi : zarn::ScriptedUi {
    FuzzUi() { answer_unscripted_with_no = true; }
};
