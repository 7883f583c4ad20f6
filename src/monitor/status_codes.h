#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "ui/status_lines.h"
#include "ui/user_interface.h"

namespace zarn {

struct StatusCode {
    int code = 0;
    int active = 0;
    std::string name;
    int logged = 0;
    int inverted = 0;
};

// The controller's status bits as named codes: decoded from every live data
// block, reported when they come and go, and kept in the status log.
class StatusCodes {
public:
    static constexpr int kCodes = 64;

    StatusCodes(UserInterface& ui, Clock& clock, Messages& messages, ProgramFlags& flags, StatusLines& lines)
        : ui_(ui), clock_(clock), msg_(messages), flags_(flags), lines_(lines) {}

    // Returns the error count; lines beyond the table are errors too, and so is
    // a read that stopped before the end of the file. read_problem says why.
    int init_status_code_read_file(const std::filesystem::path& path);
    void init_system_status();
    // Takes the status words out of a complete data block.
    void decode(std::span<const int> block, int status_byte_index);
    // After each good pass: counts and reports the active codes.
    void atod_data_process_status_codes(int connection_status, int comport);
    void update_system_status_list(int connection_status, int comport);
    void update_status_log(int code, bool activated);
    // The system status panel's buttons.
    void erase_status_log(int access_level);
    void save_status_log();
    // Codes are considered inactive again (the link was reset).
    void reset_system_status();

    std::array<StatusCode, kCodes> system_status{};
    std::array<int, kCodes> reported{};
    std::array<int, kCodes> simulated{};  // checked in the tool panel's simulation list
    int status_count = 0;
    int status_byte_numbytes = 1;
    int testing_status_codes = 0;
    int active_count = 0;
    std::filesystem::path status_log_filename;
    std::vector<std::string> status_log;

    // Why the last read of the status definition file leaves codes that cannot
    // be trusted: the file could not be opened or read to its end, a line was
    // bad, or it named no code. Empty when it was read whole.
    std::string read_problem;
    // When the file cannot be opened the user is asked whether to end the
    // program; false leaves it to read_problem (a caller that reports it itself).
    bool ask_to_quit_without_file = true;
    // The raw status words of the last block decoded from the controller, first word first.
    std::vector<int> status_words;

private:
    UserInterface& ui_;
    Clock& clock_;
    Messages& msg_;
    ProgramFlags& flags_;
    // The main window's status; while its first line tells of a connected pump and no code is
    // active, every pass rewrites that line with the open port.
    StatusLines& lines_;
};

}  // namespace zarn
