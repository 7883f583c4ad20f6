#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>

namespace zarn::cli {

// Real numbers on the command line are read with a point whatever the computer's language
// setting; CLI11's own reading of a double follows the locale, so it is never used for them.

enum class Bound { any, not_negative, above_zero };

// A number option's check: a number written with a point (a comma is named as such), finite
// and within `bound` unless that is `any`.
CLI::Validator real_number(Bound bound);

// Stores a real option that real_number() has let through.
std::function<void(const std::string&)> store_real(std::optional<double>& target);

// A real option on `app`, read without the locale and checked against `bound`.
CLI::Option* add_real_option(CLI::App& app, const std::string& name, std::optional<double>& target,
                             const std::string& description, Bound bound);

}  // namespace zarn::cli
