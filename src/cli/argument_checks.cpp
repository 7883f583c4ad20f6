/*
 * Checks a command's arguments. A failed check writes one line to the context's error stream and
 * returns false.
 */
#include "cli/argument_checks.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "runtime/utf8_path.h"

namespace zarn::cli {

bool check_variable_number(CommandContext& c, int number) {
    if (VariableTable::valid_number(number)) return true;
    c.err << "Variable number " << number << " is outside 0 to " << kVariableCount - 1 << "\n";
    return false;
}

bool check_file_exists(CommandContext& c, const std::string& file) {
    // The error_code overload keeps a filesystem error from throwing; such an error counts as no
    // file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path_from_utf8(file), ec)) return true;
    c.err << "No such file: " << file << "\n";
    return false;
}

}  // namespace zarn::cli
