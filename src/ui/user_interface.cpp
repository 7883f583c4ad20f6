/*
 * Default versions of two UserInterface choices, built on its pure virtual dialogs.
 */
#include "ui/user_interface.h"

namespace zarn {

std::optional<std::filesystem::path> UserInterface::select_checked_file(const CheckedFileChoice& choice,
                                                                        const FileChecker& checker) {
    // Loops until a file passes the check, or the dialog is cancelled, or the question is answered
    // no. Each failing file is shown with its listing.
    for (;;) {
        std::optional<std::filesystem::path> chosen = select_file(
            FileChoice{choice.start_folder, choice.mask, choice.title + " - " + choice.prompt, false});
        if (!chosen) return std::nullopt;
        const FileCheck check = checker.check_file(*chosen);
        // A file flagged no_access is refused only when refuse_no_access is set.
        if (check.usable && !(choice.refuse_no_access && check.no_access)) return chosen;
        std::string listing;
        for (const std::string& line : check.listing) listing += line + "\n";
        show_message_window(chosen->string() + " - " + check.status, listing);
        if (!yes_no("ZARN/OLVE GUI",
                    "This file cannot be used:\n" + check.status + "\n\nChoose another file?"))
            return std::nullopt;
    }
}

std::optional<std::vector<int>> UserInterface::choose_changes_to_send(
    const std::string& /*file*/, const std::vector<SettingChange>& changes) {
    std::vector<int> numbers;
    numbers.reserve(changes.size());
    // Every change is chosen, in the given order. An empty list gives an empty vector, not
    // nullopt.
    for (const SettingChange& change : changes) numbers.push_back(change.number);
    return numbers;
}

}  // namespace zarn
