/*
 * Checks real-number options as text, so the decimal point is read the same under any locale, and
 * stores them into an optional double only after the check passes. real_number builds the CLI11
 * validator, store_real parses the accepted text into the target, and add_real_option joins the
 * two on one option.
 */
#include "cli/number_options.h"

#include <cmath>

#include "runtime/text_format.h"

namespace zarn::cli {

CLI::Validator real_number(Bound bound) {
    return CLI::Validator(
        [bound](std::string& text) -> std::string {
            double value = 0;
            if (!parse_real_text(text, value)) {
                if (text.find(',') != std::string::npos)
                    return "Value " + text + ": write numbers with a point as the decimal separator";
                return "Value " + text + " is not a number";
            }
            if (bound == Bound::any) return {};
            // A bounded option must also be finite, so "inf" and "nan" fail. Example: "0" passes
            // not_negative but fails above_zero. With Bound::any only the parse is checked.
            if (std::isfinite(value) && (bound == Bound::above_zero ? value > 0 : value >= 0)) return {};
            return "Value " + text +
                   (bound == Bound::above_zero ? " is not a number above 0"
                                               : " is not a number of 0 or more");
        },
        bound == Bound::above_zero     ? "POSITIVE"
        : bound == Bound::not_negative ? "NONNEGATIVE"
                                       : "NUMBER");
}

std::function<void(const std::string&)> store_real(std::optional<double>& target) {
    return [&target](const std::string& text) {
        double value = 0;
        // On a failed parse the target stays unset. The validator has already turned such text
        // away.
        if (parse_real_text(text, value)) target = value;
    };
}

CLI::Option* add_real_option(CLI::App& app, const std::string& name, std::optional<double>& target,
                             const std::string& description, Bound bound) {
    return app.add_option_function<std::string>(name, store_real(target), description)
        ->check(real_number(bound));
}

}  // namespace zarn::cli
