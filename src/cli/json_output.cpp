/*
 * Builds JSON text by string concatenation: json_string quotes and escapes, json_number prints
 * fixed decimals with strformat, and json_variable combines both into one flat object per
 * variable, a text variable getting its text, any other its counts plus, when shown in engineering
 * units, the converted value and unit.
 */
#include "cli/json_output.h"

#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

namespace zarn::cli {

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += strformat("\\u%04x", byte);
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string json_number(double value, int decimals) { return strformat("%.*f", decimals, value); }

std::string json_variable(const VariableTable& vars, const Variable& v, int u) {
    std::string out = strformat("{\"number\":%d,\"name\":", v.number) + json_string(v.name);
    if (v.kind == kind_text) return out + ",\"text\":" + json_string(without_line_end(v.text)) + "}";
    out += strformat(",\"value\":%d", v.value);
    if (shown_in_engineering_units(v)) {
        out += ",\"engineering\":" + json_number(shown_engineering(vars, v, v.value, u), shown_precision(v));
        out += ",\"unit\":" + json_string(shown_unit(v, u));
    }
    return out + "}";
}

}  // namespace zarn::cli
