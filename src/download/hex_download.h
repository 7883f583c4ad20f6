#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "download/intel_hex.h"
#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/program_flags.h"
#include "settings/pump_settings.h"
#include "settings/tuning_defaults.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_table.h"

namespace zarn {

// Updating the controller's software from an Intel-hex file: the file check,
// starting the controller's loader, the record-by-record transfer with the
// loader's answer to each, and the reset, reconnection and settings restore.
class HexDownload {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        Connection& connection;
        VariableTable& vars;
        Access& access;
        PumpSettings& settings;
        TuningDefaults& tuning;
        ProgramFlags& flags;
        UserInterface& ui;
        Clock& clock;
        Messages& msg;
    };
    explicit HexDownload(Services s) : s_(s) {}

    // How a transfer ended.
    enum class Outcome { completed, terminated, link_lost };
    // How the last download ended, for the command-line tool.
    // completed: the image is in and the controller answers with its settings restored (where
    // they were saved); not_restored: the image is in but the settings are not all back;
    // not_back: the controller did not answer after the image was sent.
    enum class Result { none, completed, abandoned, terminated, link_lost, not_back, not_restored };
    Result result = Result::none;

    int is_hex_file(const std::filesystem::path& path);
    int open_view_hex_file(const std::filesystem::path& path);
    int select_hexfile(const std::filesystem::path& path);
    void reset_download_controls();
    int write_statusfile_line(const std::filesystem::path& path, const std::string& text);
    // The download button: live data stops and the panel opens with the delivered file.
    void download_click(bool from_engineer_panel, bool from_production_test);
    void dlreturn_click();
    // SELECT FILE: the person picks a hex file in the hex file folder; Cancel leaves none chosen.
    void selhexfile_click();
    void autoload_click();
    // 0: start by the read of 8193; 1: by the loader's W/Z handshake.
    void transfer_canbus_hexfile(int handshake);
    // Restart of a download that stopped while the controller stayed in its loader.
    void transfer_hexfile_cubeready();
    void test001_click();
    // Judges the loader's answer to a record and moves on or counts it;
    // false when the person chose to end the transfer.
    bool judge_reply(const std::string& reply, bool restart);

    std::filesystem::path hexfile_folder;
    std::filesystem::path preset_hex_filename;
    std::filesystem::path hex_filename;
    std::filesystem::path dlstatusfile;
    int hexfiletype = 0;
    std::vector<std::string> hex_lines;
    IntelHexReport hex_report;

    // Set by the command-line tool: nobody is there to answer, so a resend
    // question aborts, the restart probe goes straight to the download and the
    // loader handshake sends its Z once.
    bool unattended = false;

    int autoload = 0;
    int download_devpanel = 0;
    int download_active = 0;
    int nodsp = 0;

    // The panel's operator settings.
    int send_step = 0;
    bool read_step = false;
    double drain_limit = 0.0;
    int erase_time = 30;
    int w_timeouts = 20;

    // The transfer counters.
    int line_index = 0;
    int consecutive_wrong = 0;
    int consecutive_unknown = 0;
    int total_wrong = 0;
    int total_unknown = 0;
    int drain_timeout_count = 0;
    int last_percent = -1;
    double remaining_minutes = 20.0;
    // How long the last record transfer took, first record to last.
    double transfer_seconds = 0.0;

    static constexpr double kLinePause = 0.001;
    static constexpr int kEstimateRing = 25;

private:
    Outcome transfer_lines(bool restart);
    Outcome transfer_records(bool restart);
    // Sends one record line; false when the operator stopped it.
    bool send_line(const std::string& line, bool restart);

    void terminate();
    void lost(int line);
    void show(int control, const std::string& text);
    // A question the person answers, or the unattended answer.
    bool ask(const std::string& title, const std::string& text, bool unattended_answer);
    void abandon();
    // After the reset: false (with not_back) when the controller did not answer.
    bool controller_came_back();
    void not_back();
    void restore_after_restart();
    void settings_not_restored();
    void show_download_complete();
    void reconnect_after_reset();

    Services s_;
    std::array<double, kEstimateRing> ring_{};
    int ring_count_ = 0;
};

}  // namespace zarn
