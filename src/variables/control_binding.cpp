/*
 * Moves the panels' declared bindings into each Variable record's control slots, and supplies the
 * texts of the enumerated rings. apply_control_bindings must run before
 * fill_bound_rings_and_labels. That function walks every defined variable's bound rings, asks
 * ring_items for the items of that variable and ring position, then labels its main control.
 * ring_items picks plain texts or the "=value,text" forms by variable and ring position.
 */
#include "variables/control_binding.h"

#include <algorithm>

#include "runtime/text_format.h"

namespace zarn {

namespace {

// Takes the first unbound slot; returns false when all are bound, and the binding is then lost.
bool put_in_free_slot(ControlSlots& slots, ControlRef control) {
    for (ControlRef& slot : slots) {
        if (!slot.bound()) {
            slot = control;
            return true;
        }
    }
    return false;
}

using Items = std::vector<std::pair<int, std::string>>;

// The same values, with "=value," in front of the text on the engineer's rings.
Items with_values(const Items& items) {
    Items numbered;
    for (const auto& [value, text] : items)
        numbered.emplace_back(value, strformat("=%d,%s", value, text.c_str()));
    return numbered;
}

const Items& control_mode_items() {
    static const Items items = {{1, "Displacement"},
                                {2, "Pressure"},
                                {31, "Q with P limiter"},
                                {32, "P/Q with Load Sensing"},
                                {4, "Disp,Press,Torq limit"},
                                {5, "Disp,Press,Torq sum"},
                                {6, "Disp,Press,single a-stall"},
                                {7, "Disp,Press,mult a-stall"},
                                {8, "Load sensing"},
                                {9, "Load sens,Press"},
                                {10, "Load sens,Press,Torq limit"},
                                {12, "Load sens,Press,single a-stall"},
                                // 13 is to 12 what 7 is to 6: two texts alike left the
                                // person no way to tell the modes apart.
                                {13, "Load sens,Press,mult a-stall"},
                                {48, "LS_Q_Sigma"}};
    return items;
}

Items control_mode_items_with_state() {
    // Indexed by the same position as control_mode_items, so both must keep the same length (14)
    // and order.
    static const char* const state[] = {"AVAILABLE", "AVAILABLE", "AVAILABLE", "AVAILABLE", "AVAILABLE",
                                        "FUTURE",    "FUTURE",    "FUTURE",    "AVAILABLE", "FUTURE",
                                        "FUTURE",    "FUTURE",    "FUTURE",    "TESTING"};
    Items items;
    const Items& plain = control_mode_items();
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto& [value, text] = plain[i];
        // The one entry written without a blank before its dash.
        const char* dash = value == 32 ? "- " : " - ";
        // For example value 1 gives "=1,Displacement - AVAILABLE", and 32 gives "=32,P/Q with Load
        // Sensing- AVAILABLE".
        items.emplace_back(value, strformat("=%d,%s%s%s", value, text.c_str(), dash, state[i]));
    }
    return items;
}

const Items& input_source_items() {
    static const Items items = {
        {0, "Digital, RS232"}, {1, "4-20mA Analog Input"}, {2, "0-5V Analog Input"}, {8, "CAN"}};
    return items;
}

}  // namespace

const std::vector<int>& readback_variables() {
    // Displacement command and limit, pressure command and limit, load-sense margin, torque command.
    static const std::vector<int> numbers = {41, 63, 141, 159, 181, 231};
    return numbers;
}

void apply_control_bindings(VariableTable& vars, const std::vector<ControlBinding>& bindings) {
    for (const ControlBinding& b : bindings) {
        Variable* v = vars.find(b.number);
        // Unknown or undefined variables and unbound controls are skipped.
        if (!v || !v->defined() || !b.control.bound()) continue;
        switch (b.slot) {
            case ControlBinding::value:
                put_in_free_slot(v->value_controls, b.control);
                break;
            case ControlBinding::raw:
                put_in_free_slot(v->raw_controls, b.control);
                break;
            case ControlBinding::readback:
                // Readback, main and alternative hold one control each, so a later binding
                // replaces an earlier one.
                v->readback_control = b.control;
                break;
            case ControlBinding::main:
                v->main_control = b.control;
                break;
            case ControlBinding::ring:
                // An explicit position 1 to kBindSlots overwrites that slot even when bound; any
                // other position takes the first free slot.
                if (b.ring_position >= 1 && b.ring_position <= kBindSlots)
                    v->ring_controls[b.ring_position - 1] = b.control;
                else
                    put_in_free_slot(v->ring_controls, b.control);
                break;
            case ControlBinding::alternative:
                v->alt_control = b.control;
                v->alt_on_value = b.alt_on_value;
                break;
            case ControlBinding::buttons:
                // A pair is free while its panel is 0 or less; when none is free the binding is
                // dropped.
                for (ButtonPair& pair : v->button_pairs) {
                    if (pair.panel > 0) continue;
                    // The bound control becomes the zero-button and one_control the one-button.
                    pair = {b.control.panel, b.control.control, b.one_control};
                    break;
                }
                break;
            case ControlBinding::scaled:
                put_in_free_slot(v->scaled_controls, b.control);
                break;
            case ControlBinding::unit_label:
                put_in_free_slot(v->unit_label_controls, b.control);
                break;
        }
    }
}

std::vector<std::pair<int, std::string>> ring_items(int number, int ring_position) {
    switch (number) {
        case 20:
            // Variable 20 gives numbered texts with their state on positions 1 to 5 and plain
            // texts elsewhere.
            if (ring_position >= 1 && ring_position <= 5) return control_mode_items_with_state();
            return control_mode_items();
        case 27: {
            static const Items items = {{0, "Right or Left hand pump"}, {1, "Over center pump"}};
            // For 27, 28 and 29 only ring 1 gets the numbered texts.
            return ring_position == 1 ? with_values(items) : items;
        }
        case 28: {
            static const Items items = {{0, "Max valve"}, {1, "Min valve"}};
            return ring_position == 1 ? with_values(items) : items;
        }
        case 29: {
            static const Items items = {{0, "right hand rotation CW"}, {1, "left hand rotation CCW"}};
            return ring_position == 1 ? with_values(items) : items;
        }
        case 30:
            // Variable 30 is numbered on every ring.
            return with_values({{0, "normal cmd"}, {1, "invert cmd"}});
        case 40: {
            static const Items items = {{0, "Digital RS232"},     {1, "4-20ma Analog Input"},
                                        {2, "0-5V Analog Input"}, {3, "Function Generator"},
                                        {8, "CAN bus"},           {16, "Digital Ramp function"}};
            // Variable 40 is numbered on rings 1 and 9.
            return ring_position == 1 || ring_position == 9 ? with_values(items) : items;
        }
        case 140:
        case 180:
        case 230: {
            // The three input-source variables share plain items on other rings; on ring 1 each
            // has its own numbered spelling.
            if (ring_position != 1) return input_source_items();
            if (number == 140) return with_values(input_source_items());
            if (number == 180)
                return {{0, "=0,Digital, RS232"},
                        {1, "=1,4-20ma analog input"},
                        {2, "=2,0-5v analog input"},
                        {8, "=8,CAN"}};
            return {{0, "=0,Digital, RS232"},
                    {1, "=1,4-20mA Analog Input"},
                    {2, "=2,0-5V Analog Input"},
                    {8, "=8,CAN"}};
        }
        default:
            // Variables not listed have no items, and fill_bound_rings_and_labels leaves their
            // rings untouched.
            return {};
    }
}

void fill_bound_rings_and_labels(const VariableTable& vars, UserInterface& ui) {
    // These variables' main controls keep their existing label.
    static const int kUnlabelled[] = {34, 81, 82, 87, 88};
    for (int number = 0; number < kVariableCount; ++number) {
        const Variable& v = *vars.find(number);
        if (!v.defined()) continue;
        for (int i = 0; i < kBindSlots; ++i) {
            if (!v.ring_controls[i].bound()) continue;
            // Ring position is the slot index plus one, so slot 0 asks for position 1.
            const Items items = ring_items(number, i + 1);
            if (!items.empty()) ui.set_items(v.ring_controls[i], items);
        }
        if (v.main_control.bound() &&
            std::find(std::begin(kUnlabelled), std::end(kUnlabelled), number) == std::end(kUnlabelled))
            ui.set_label(v.main_control, strformat("%d-%s", number, v.name.c_str()));
    }
}

}  // namespace zarn
