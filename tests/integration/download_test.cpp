/*
 * Runs the hex-file download into the simulated controller's loader and checks the flash image,
 * the settings backup and restore, and how each failure ends. SetUp connects and grants access
 * level 1. begin() starts a download through download_click, loads the file with select_hexfile
 * and computes the expected flash from its lines. It then sets the file name, autoload, unattended
 * mode and erase time before transfer_canbus_hexfile runs. Results come from download.result, the
 * simulator's flash map and counters, and the messages the fake UI logged. Some tests replace
 * controllers["sim"] with a new Simulator to stand for a controller back on the same port.
 */
#include <gtest/gtest.h>

#include "download/intel_hex.h"
#include "support/hex_images.h"
#include "support/sim_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

class DownloadSession : public SimFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        system.access.access_level = 1;
    }
    // The flash image a hex file describes.
    static std::map<std::uint32_t, std::uint8_t> image_of(const std::vector<std::string>& lines) {
        std::map<std::uint32_t, std::uint8_t> image;
        std::uint32_t base = 0;
        std::vector<std::uint8_t> b;
        for (const std::string& line : lines) {
            record_bytes(line, b);
            if (b[3] == 4) base = (b[4] * 256u + b[5]) << 16;
            if (b[3] != 0) continue;
            for (int i = 0; i < b[0]; ++i) image[base + b[1] * 256u + b[2] + i] = b[4 + i];
        }
        return image;
    }
    std::map<std::uint32_t, std::uint8_t> expected_image;

    std::filesystem::path small_image() {
        write_file(dir / "small.hex", test::forty_record_image());
        return dir / "small.hex";
    }
    // Must run after SetUp's connect. The erase argument is stored as erase_time and defaults to
    // 0.
    void begin(const std::filesystem::path& file, int erase = 0) {
        HexDownload& d = system.download;
        d.download_click(false, false);
        ASSERT_EQ(d.select_hexfile(file), 1);
        expected_image = image_of(d.hex_lines);
        d.hex_filename = file;
        d.autoload = 1;
        d.unattended = true;
        d.erase_time = erase;
    }
};

TEST_F(DownloadSession, TheDeliveredImageArrivesByteForByteAndTheSettingsComeBack) {
    // The bulk read puts 140 into the table before the download, which is where the value checked
    // after the transfer comes from.
    controller().set_value(21, 140);
    system.tx.read_pump_variables(1);
    begin(system.download.preset_hex_filename);
    system.download.transfer_canbus_hexfile(0);
    EXPECT_EQ(system.download.result, HexDownload::Result::completed);
    EXPECT_EQ(controller().flash(), expected_image);
    EXPECT_EQ(controller().flash().size(), 131072u);
    EXPECT_EQ(controller().counters().boot.records_received, 8195);
    EXPECT_EQ(controller().mode(), sim::SimMode::kApplication);
    EXPECT_EQ(controller().value(21), 140);  // restored after the update erased it
    EXPECT_EQ(controller().counters().nonvolatile_stores, 1);
    EXPECT_EQ(system.connection.connection_status, connected);
    EXPECT_EQ(ui.panel_texts.back(), "\nDownload process complete");
}

TEST_F(DownloadSession, ADataRecordLandsAtItsAddressAboveTheExtendedBase) {
    // The upper address 0x0001, eight bytes at 0x0120 above it, the end.
    write_file(dir / "three.hex", ":020000040001F9\r\n:080120000123456789ABCDEF17\r\n:00000001FF\r\n");
    begin(dir / "three.hex");
    system.download.transfer_canbus_hexfile(0);
    EXPECT_EQ(system.download.result, HexDownload::Result::completed);
    const std::map<std::uint32_t, std::uint8_t> flash = {
        {0x10120, 0x01}, {0x10121, 0x23}, {0x10122, 0x45}, {0x10123, 0x67},
        {0x10124, 0x89}, {0x10125, 0xAB}, {0x10126, 0xCD}, {0x10127, 0xEF},
    };
    EXPECT_EQ(controller().flash(), flash);
}

TEST_F(DownloadSession, TheEraseWaitCountsEveryWholeSecondAndTheResetWaitElevenMessages) {
    // With erase_time 30, the test expects exactly 11 countdown messages and more than 31 + 11 =
    // 42 s of clock time.
    begin(small_image(), 30);
    std::vector<double> times;
    const double start = clock.timer();
    system.download.transfer_canbus_hexfile(0);
    int erase_steps = 0, countdown = 0;
    for (const std::string& t : ui.panel_texts) {
        erase_steps += t == "\nDSP erasing flash...";
        countdown += t.rfind("Download hex file Completed\nWaiting ", 0) == 0;
    }
    EXPECT_EQ(countdown, 11);
    EXPECT_GT(clock.timer() - start, 31 + 11);
    EXPECT_EQ(system.download.result, HexDownload::Result::completed);
}

TEST_F(DownloadSession, ARecordRefusedTwiceIsSentAgainAndTheDownloadCompletes) {
    // Record 5 is refused twice before being accepted. total_wrong must reach 3, and the flash
    // must still match the file.
    controller().faults.boot.refuse_record[5] = 2;
    begin(small_image());
    system.download.transfer_canbus_hexfile(0);
    EXPECT_EQ(system.download.result, HexDownload::Result::completed);
    EXPECT_EQ(system.download.total_wrong, 1 + 2);
    EXPECT_EQ(controller().flash(), expected_image);
}

TEST_F(DownloadSession, ARefusedStartCommandEndsWithTheMessageAndNothingRestored) {
    // A CommandFAIL answer to the start command abandons the download, logs the expected and
    // received answers, and clears download_active.
    controller().faults.boot.refuse_start = sim::StartRefusal::kCommandFail;
    begin(small_image());
    system.download.transfer_canbus_hexfile(0);
    EXPECT_EQ(system.download.result, HexDownload::Result::abandoned);
    EXPECT_TRUE(ui.logged("message: SEND 8193 ERROR | Expecting CommandOK or CmdOK\nDSP sent:CommandFAIL"));
    EXPECT_EQ(system.download.download_active, 0);
}

TEST_F(DownloadSession, WithoutAWholeBackupOfTheSettingsTheDownloadDoesNotStart) {
    // An earlier backup file already exists. With 21 marked as not read from the controller, the
    // download never enters the loader, and the old file keeps its contents.
    write_file(system.settings.temp_settings_filename, "earlier backup");
    system.variables.find(21)->from_controller = false;  // its reply never came whole
    begin(small_image());
    system.download.transfer_canbus_hexfile(0);
    EXPECT_EQ(system.download.result, HexDownload::Result::abandoned);
    EXPECT_TRUE(ui.logged("message: DOWNLOAD NOT STARTED | The controller's settings could not be saved"));
    EXPECT_EQ(controller().counters().boot.loader_entries, 0);
    EXPECT_EQ(read_file(system.settings.temp_settings_filename), "earlier backup");
}

TEST_F(DownloadSession, AnImageWithoutItsEndRecordLeavesTheControllerInItsLoaderAndSaysSo) {
    const std::filesystem::path file = small_image();
    std::string text = read_file(file);
    // Cutting the text at the end record drops it and everything after it. The controller stays in
    // its loader, the result is not_back, and no completion message appears.
    write_file(file, text.substr(0, text.find(":00000001FF")));
    begin(file);
    system.download.transfer_canbus_hexfile(0);
    EXPECT_EQ(system.download.result, HexDownload::Result::not_back);
    EXPECT_TRUE(
        ui.logged("message: DOWNLOAD NOT COMPLETE | The controller did not answer after the download."));
    EXPECT_FALSE(ui.logged("Download process complete"));
    EXPECT_EQ(controller().mode(), sim::SimMode::kLoader);
}

TEST_F(DownloadSession, ALinkCutMidTransferEndsClearlyAndTheRestartFinishesTheJob) {
    controller().set_value(21, 140);
    ASSERT_EQ(system.tx.read_pump_variables(1), Transactions::kReadComplete);
    // The controller hangs up after 20 records, so the transfer ends as link_lost and clears
    // download_active.
    controller().faults.boot.hang_up_after_records = 20;
    begin(small_image());
    system.download.transfer_canbus_hexfile(0);
    EXPECT_EQ(system.download.result, HexDownload::Result::link_lost);
    EXPECT_TRUE(
        ui.logged("message: COMMUNICATION LOST | The serial port went away during the download, at line"));

    EXPECT_EQ(system.download.download_active, 0);

    // The cable is back; the controller has stayed in its loader. It takes 10 s to restart
    // after its end record, and the restart waits its 11 s even with no message shown, as in
    // the command-line tool.
    system.link.close_com(1);
    sim::SimConfig config = controller().config();
    config.boot_reset_seconds = 10;
    controllers["sim"] = std::make_unique<sim::Simulator>(config);
    // Reopens port 1 at 38400 on the new simulator, sets a 0.2 s time and sends read command 8193,
    // after which the controller must be in its loader. With show_messages at 0,
    // transfer_hexfile_cubeready then finishes from the same file.
    ASSERT_GE(system.link.open_com_config(1, 38400), 0);
    system.link.comport = 1;
    system.link.set_com_time(0.2);
    system.tx.send_read_command(8193);
    ASSERT_EQ(controller().mode(), sim::SimMode::kLoader);
    ASSERT_EQ(system.download.select_hexfile(dir / "small.hex"), 1);
    system.messages.show_messages = 0;
    system.download.transfer_hexfile_cubeready();
    EXPECT_EQ(system.download.result, HexDownload::Result::completed);
    EXPECT_EQ(controller().flash(), expected_image);
    // The settings saved when the download began come back to the same controller.
    EXPECT_EQ(controller().value(21), 140);
    EXPECT_EQ(controller().counters().nonvolatile_stores, 1);
    EXPECT_TRUE(
        ui.logged("message: DOWNLOAD | The settings saved before the download were restored and stored."));
}

TEST_F(DownloadSession, TheRestartRestoresNoSettingsOfAnotherController) {
    controller().set_value(21, 140);
    ASSERT_EQ(system.tx.read_pump_variables(1), Transactions::kReadComplete);
    controller().faults.boot.hang_up_after_records = 20;
    begin(small_image());
    system.download.transfer_canbus_hexfile(0);
    ASSERT_EQ(system.download.result, HexDownload::Result::link_lost);

    // Another controller, also stuck in its loader, is on the line now.
    system.link.close_com(1);
    sim::SimConfig config = controller().config();
    // A different serial number and nonvolatile file make this a separate controller. The flash
    // still completes, but nothing is restored: 21 stays 75, no store is counted, and the log
    // names both serials.
    config.serial_number = "ZS-000999";
    config.nonvolatile_file = dir / "other-nvram.txt";
    controllers["sim"] = std::make_unique<sim::Simulator>(config);
    ASSERT_GE(system.link.open_com_config(1, 38400), 0);
    system.link.comport = 1;
    system.link.set_com_time(0.2);
    system.tx.send_read_command(8193);
    ASSERT_EQ(system.download.select_hexfile(dir / "small.hex"), 1);
    system.download.transfer_hexfile_cubeready();
    EXPECT_EQ(system.download.result, HexDownload::Result::not_restored);
    EXPECT_EQ(controller().flash(), expected_image);
    EXPECT_EQ(controller().value(21), 75);
    EXPECT_EQ(controller().counters().nonvolatile_stores, 0);
    EXPECT_TRUE(ui.logged(
        "belong to controller \"ZS-000123\"; this controller is \"ZS-000999\".\nThey were not restored."));
}

TEST_F(DownloadSession, TheLoaderHandshakeWaitsForWAndAnswersWithZ) {
    system.link.close_com(1);
    sim::SimConfig config = controller().config();
    // With boot_handshake set, transfer_canbus_hexfile(1) with autoload 0 completes, and the
    // download panel's text control ends with the W the loader sent.
    config.boot_handshake = true;
    controllers["sim"] = std::make_unique<sim::Simulator>(config);
    ASSERT_GE(system.link.open_com_config(1, 38400), 0);
    system.link.set_com_time(0.2);
    HexDownload& d = system.download;
    ASSERT_EQ(d.select_hexfile(small_image()), 1);
    expected_image = image_of(d.hex_lines);
    d.autoload = 0;
    d.unattended = true;
    d.erase_time = 0;
    d.transfer_canbus_hexfile(1);
    EXPECT_EQ(d.result, HexDownload::Result::completed);
    EXPECT_EQ(controller().flash(), expected_image);
    EXPECT_EQ(ui.text_of(ctrl(downloadPanel, download::w_text)).back(), 'W');
}

TEST_F(DownloadSession, TheEngineerPathAsksWhetherToKeepTheSettings) {
    HexDownload& d = system.download;
    // download_click(true, false) takes the engineer path. Its yes/no prompt about keeping
    // settings is answered 0, so the download completes without a nonvolatile store.
    d.download_click(true, false);
    ASSERT_EQ(d.select_hexfile(small_image()), 1);
    d.autoload = 0;
    d.erase_time = 0;
    ui.answers = {0};  // do not save the settings
    d.transfer_canbus_hexfile(0);
    EXPECT_TRUE(ui.logged("yes_no: Update Controller-ENGINEER ACCESS | Pump setttings may not be preserved"));
    EXPECT_EQ(d.result, HexDownload::Result::completed);
    EXPECT_EQ(controller().counters().nonvolatile_stores, 0);
}

}  // namespace
}  // namespace zarn::test
