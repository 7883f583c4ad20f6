/*
 * Crosses six operations that read or write the controller's settings with six line faults. Each
 * pairing gets a freshly created simulated controller and a cleared connection and temporary
 * settings file. Except for the download, the pairing first connects and bulk-reads cleanly, then
 * shortens the read time-out and switches the fault on. Each operation checks its own result
 * against the bulk-read outcome expected for that fault. Afterwards, only send-settings and
 * download backup may have sent write frames, and no operation may change the settings-changed
 * count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/sim_fixture.h"

// Every way in to the controller's settings against every everyday fault of a long cable: what
// the operation reports, what reached the controller, and what is on disk.
namespace zarn::test {
namespace {

enum class Fault { late, dropped, cut_short, garbled, silent, hang_up };

// Gives the label that SCOPED_TRACE shows for each fault.
const char* name_of(Fault f) {
    switch (f) {
        case Fault::late:
            return "late";
        case Fault::dropped:
            return "dropped";
        case Fault::cut_short:
            return "short";
        case Fault::garbled:
            return "garbled";
        case Fault::silent:
            return "silent";
        case Fault::hang_up:
            return "hang-up";
    }
    return "";
}

// Switches on exactly one simulator fault: every seventh reply dropped, cut to 2 bytes or garbled;
// a late reply; or the controller falling silent or hanging up after 40.
void switch_on(Fault f, sim::SimFaults& faults) {
    switch (f) {
        case Fault::late:
            faults.delay = 0.3;  // longer than any read time-out of a connected link
            break;
        case Fault::dropped:
            faults.drop_every = 7;
            break;
        case Fault::cut_short:
            faults.short_every = 7;
            faults.short_bytes = 2;
            break;
        case Fault::garbled:
            faults.garble_every = 7;
            break;
        case Fault::silent:
            faults.silent_after = 40;
            break;
        case Fault::hang_up:
            faults.hang_up_after = 40;
            break;
    }
}

class LinkFaultMatrix : public SimFixture {
protected:
    void SetUp() override { ASSERT_TRUE(system.load_definitions()); }

    // Value and write frames the controller received after the first `from` frames of its log.
    int writes_since(size_t from) {
        // A frame counts as a write if it is a value frame (first byte 0x30) or a command frame
        // (0x31) whose high byte has the 0x80 flag. A read such as 0x31, 0x00, … is not counted.
        const auto& log = controller().counters().frame_log;
        int writes = 0;
        for (size_t i = from; i < log.size(); ++i)
            if (log[i][0] == 0x30 || (log[i][0] == 0x31 && (log[i][1] & 0x80))) ++writes;
        return writes;
    }

    // Every setting the table holds as the controller's is the controller's; returns how many.
    int check_table_against_controller() {
        int held = 0;
        for (int n = 1; n < kVariableCount; ++n) {
            const Variable& v = *system.variables.find(n);
            // Only bulk-read variables that the table marks as coming from the controller are
            // compared, so a half-finished read fails only on values it claims to hold. Text
            // records carry the trailing CR LF that the controller's text lacks.
            if (!v.read_in_bulk() || !v.from_controller) continue;
            ++held;
            if (v.kind == kind_text)
                EXPECT_EQ(v.text, controller().text(n) + "\r\n") << n;
            else
                EXPECT_EQ(v.value, controller().value(n)) << n;
        }
        return held;
    }

    // A settings file holds exactly the controller's values, one entry a line.
    void check_file_against_controller(const std::filesystem::path& path) {
        // The file is split on CR LF. Empty lines, lines starting with ':' (descriptions and
        // section headings) and lines without '=' are skipped. Text values are compared as stored,
        // numeric values only for bulk-read variables, and more than 100 entries must be present.
        const std::string text = read_file(path);
        size_t entries = 0;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\r\n", at);
            const std::string line = text.substr(at, end - at);
            at = end + 2;
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == ':' || eq == std::string::npos) continue;
            const int n = std::stoi(line.substr(0, eq));
            const std::string value = line.substr(eq + 1);
            ++entries;
            if (controller().is_text(n)) {
                EXPECT_EQ(value, controller().text(n)) << line;
            } else if (system.variables.find(n)->read_in_bulk()) {
                EXPECT_EQ(value, std::to_string(controller().value(n))) << line;
            }
        }
        EXPECT_GT(entries, 100u);
    }
};

TEST_F(LinkFaultMatrix, NoFaultOfTheLineChangesTheControllerOrAFileOrPassesForSuccess) {
    // The two results of a bulk read; a fault's expected bulk_read is one of them.
    constexpr int complete = Transactions::kReadComplete, lost = Transactions::kLinkLost;
    struct Case {
        Fault fault;
        int bulk_read;  // what a bulk read of every setting comes to
    };
    // A fault on every seventh reply is mended by the retry; a controller that answers later than
    // the read time-out, goes silent or hangs up is a lost link.
    const Case cases[] = {
        {Fault::late, lost},        {Fault::dropped, complete}, {Fault::cut_short, complete},
        {Fault::garbled, complete}, {Fault::silent, lost},      {Fault::hang_up, lost},
    };

    struct Operation {
        const char* name;
        std::function<void(const Case&)> run;
    };
    const Operation operations[] = {
        {"get",
         [&](const Case&) {
             // Each value is set to 1 before the read, so a failed read must leave exactly 1 and a
             // read returning 1 must have stored the controller's value.
             for (int n : {20, 21, 27, 41, 141, 159}) {
                 system.variables.find(n)->value = 1;
                 if (system.tx.read_pump_variable(n) == 1)
                     EXPECT_EQ(system.variables.find(n)->value, controller().value(n)) << n;
                 else
                     EXPECT_EQ(system.variables.find(n)->value, 1) << n;
             }
         }},
        {"read-all",
         [&](const Case& c) {
             // A complete read must hold more than 150 of the controller's values. A lost link
             // must never log the completion message, even if part of the table matches.
             const int result = system.tx.read_pump_variables(1);
             EXPECT_EQ(result, c.bulk_read);
             const int held = check_table_against_controller();
             if (result == complete) {
                 EXPECT_GT(held, 150);
             }
             if (result != complete) {
                 EXPECT_FALSE(ui.logged("Reading controller settings...Complete"));
             }
         }},
        {"save-settings",
         [&](const Case& c) {
             // The file starts as "old", so a failed backup shows up as untouched content; the
             // file is written only when the read completed.
             const std::filesystem::path file = dir / "backup.pmp";
             write_file(file, "old");
             system.settings.save_user_settings_flag = 0;
             const bool read = system.tx.read_pump_variables(1) == complete;
             EXPECT_EQ(read, c.bulk_read == complete);
             const bool written = system.settings.write_new_pump_settings_file(file, "backup");
             EXPECT_EQ(written, read);
             if (written)
                 check_file_against_controller(file);
             else
                 EXPECT_EQ(read_file(file), "old");
         }},
        {"send-settings",
         [&](const Case& c) {
             // The file holds description lines, section headings and two settings. A sound link
             // must return 0 and set 21 to 100 on the controller; a lost link returns -1. Either
             // way the table may hold only the controller's values.
             const std::filesystem::path file = dir / "send.pmp";
             write_file(
                 file, ":File Description:\r\n:x\r\n:Pump size\r\n21=100\r\n:Command source\r\n40=1\r\n\r\n");
             const int result =
                 system.settings.load_pump_parameters(file, "Loading settings from file...", true);
             if (c.bulk_read == complete) {
                 EXPECT_EQ(result, 0);
                 EXPECT_EQ(controller().value(21), 100);
             } else {
                 EXPECT_EQ(result, -1);
             }
             check_table_against_controller();
         }},
        {"live data",
         [&](const Case& c) {
             // Up to 60 live passes run until one returns a negative result; a lost link must stop
             // the loop before 60.
             system.connection.connection_status = connected;
             system.connection.get_data_on = 1;
             int passes = 0;
             for (int i = 0; i < 60 && system.live.live_pass() >= 0; ++i) ++passes;
             // A controller that does not answer in time is a lost link, never a run of passes.
             if (c.bulk_read != complete) {
                 EXPECT_LT(passes, 60);
             }
         }},
        {"download backup",
         [&](const Case&) {
             // A three-record hex file is opened, and the download is set to run unattended with
             // no erase wait. Only a backup that read every setting may let the download proceed.
             const std::filesystem::path hex = dir / "small.hex";
             write_file(hex, ":020000040000FA\r\n:0400000001020304F2\r\n:00000001FF\r\n");
             HexDownload& d = system.download;
             d.hex_filename = hex;
             ASSERT_EQ(d.open_view_hex_file(hex), 1);
             d.autoload = 1;
             d.unattended = true;
             d.erase_time = 0;
             // Where the backup is incomplete, nothing of the download may start.
             const bool backup_whole = system.settings.settings_not_read().empty();
             d.transfer_canbus_hexfile(0);
             if (!backup_whole) {
                 EXPECT_EQ(d.result, HexDownload::Result::abandoned);
                 EXPECT_EQ(controller().counters().boot.loader_entries, 0);
                 EXPECT_FALSE(std::filesystem::exists(system.settings.temp_settings_filename));
             }
         }},
    };

    for (const Operation& op : operations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(op.name) + " against " + name_of(c.fault) + " replies");
            // Each pairing starts disconnected with port 1 closed, a fresh simulator controller on
            // port 1, and no temporary settings file left by an earlier pairing.
            system.connection.connection_status = not_connected;
            system.link.close_com(1);
            system.link.comport = 0;
            controllers.clear();
            add_controller("sim", 1);
            std::filesystem::remove(system.settings.temp_settings_filename);
            if (std::string(op.name) == "download backup") {
                // The download reads its backup through the desktop program's connection.
                switch_on(c.fault, controller().faults);
                // The fault is already on when the connection's reread runs, so the backup is read
                // through the fault; connecting must not write. When the connection is lost, the
                // fault must be one expected to fail, and the pairing ends there.
                system.connection.connect_read_variables();
                EXPECT_EQ(writes_since(0), 0);
                if (system.connection.connection_status != connected) {
                    EXPECT_NE(c.bulk_read, complete);
                    continue;
                }
            } else {
                // The clean connect and bulk read come before the fault, and the 0.1 s time-out is
                // shorter than the late fault's 0.3 s delay, so only the operation under test
                // meets the fault.
                ASSERT_EQ(system.connection.open_and_connect32(), 1);
                system.tx.read_pump_variables(1);
                system.link.set_com_time(0.1);
                switch_on(c.fault, controller().faults);
            }
            const size_t frames_before = controller().counters().frame_log.size();
            const int changes_before = system.tx.setttings_changed;
            op.run(c);
            // Sending settings and downloading may write by design; every other operation must
            // send no write frame at all. setttings_changed is checked for all six.
            if (std::string(op.name) != "send-settings" && std::string(op.name) != "download backup") {
                EXPECT_EQ(writes_since(frames_before), 0);
            }
            EXPECT_EQ(system.tx.setttings_changed, changes_before);
        }
    }
}

}  // namespace
}  // namespace zarn::test
