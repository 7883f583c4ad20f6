// The software update panel as a person uses it: opened from the settings files page with the
// delivered file chosen, another file selected, BEGIN DOWNLOAD, the progress while it runs and
// the panel that will not close halfway.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <set>

#include "desktop_fixture.h"
#include "download/hex_download.h"
#include "gui/files/settings_files_page.h"
#include "runtime/platform_paths.h"
#include "runtime/text_format.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;
namespace fs = std::filesystem;

// Forty records of sixteen bytes from address 0, between the base record and the end.
std::string small_image_text() {
    std::string text = ":020000040000FA\r\n";
    for (int r = 0; r < 40; ++r) {
        std::vector<std::uint8_t> rec = {16, static_cast<std::uint8_t>((r * 16) >> 8),
                                         static_cast<std::uint8_t>(r * 16), 0};
        for (int i = 0; i < 16; ++i) rec.push_back(static_cast<std::uint8_t>(r * 7 + i));
        std::uint8_t sum = 0;
        for (auto x : rec) sum += x;
        rec.push_back(static_cast<std::uint8_t>(-sum));
        text += ":";
        for (auto x : rec) text += strformat("%02X", x);
        text += "\r\n";
    }
    return text + ":00000001FF\r\n";
}

class DownloadPanelTest : public testing::DesktopFixture {};

TEST_F(DownloadPanelTest, AFileChosenOnThePanelArrivesWhole) {
    DesktopProgram& p = make("", true);
    p.simulator()->set_value(21, 140);
    ASSERT_EQ(p.start(), 1);
    p.system().access.access_level = 1;
    p.system().access.limit_access();
    p.simulator()->faults.boot.refuse_record[5] = 2;
    const fs::path hex = dir / "program" / "hexfiles" / "small.hex";
    test::write_file(hex, small_image_text());
    MainWindow* window = p.window();
    window->tabs()->setCurrentIndex(window->page_index(window->files_page()));

    std::string opened_instruction, opened_count, chosen_count, version;
    std::vector<int> progress_seen;
    std::set<int> transfer_progress;  // while records are being sent
    bool closed_halfway = true, active_halfway = false, tried_close = false;
    std::string halfway_status;
    when_modal([&](QWidget* panel) {
        ASSERT_EQ(panel->objectName(), "download_panel");
        EXPECT_EQ(panel->windowTitle(), "ZARN/OLVE GUI - Update Controller Software");
        auto text_of = [panel](const char* name) {
            return panel->findChild<QLabel*>(name)->text().toStdString();
        };
        opened_instruction = text_of("instruction");
        opened_count = text_of("line_count");
        version = text_of("version_line");
        when_modal([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), "Select file to update pump controller software");
            files->selectFile(QString::fromStdString(hex.string()));
            static_cast<QDialog*>(files)->accept();
        });
        QTest::mouseClick(panel->findChild<QPushButton*>("select_button"), Qt::LeftButton);
        chosen_count = text_of("line_count");
        // What the person sees while it runs, looked at between the lines sent.
        auto* bar = panel->findChild<QProgressBar*>("progress");
        auto* watch = new QTimer(panel);
        QObject::connect(watch, &QTimer::timeout, panel, [&, bar, panel] {
            HexDownload& d = program->system().download;
            if (progress_seen.empty() || progress_seen.back() != bar->value())
                progress_seen.push_back(bar->value());
            if (d.line_index > 0) transfer_progress.insert(bar->value());
            if (d.download_active && d.line_index >= 21 && !tried_close) {
                // Halfway through the records: the close box does nothing.
                tried_close = true;
                panel->close();
                closed_halfway = !panel->isVisible();
                active_halfway = d.download_active != 0;
                halfway_status =
                    panel->findChild<QPlainTextEdit*>("status_line")->toPlainText().toStdString();
            }
        });
        watch->start(0);
        when_modal([](QWidget* question) {
            EXPECT_EQ(question->windowTitle(), "ZARN GUI DOWNLOAD");
            button_named(question, "Yes")->click();
        });
        QTest::mouseClick(panel->findChild<QPushButton*>("begin_button"), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QPushButton*>("exit_button"), Qt::LeftButton);
    });
    QTest::mouseClick(window->files_page()->findChild<QPushButton*>("download_button"), Qt::LeftButton);
    testing::expect_all_dialogs_answered();

    EXPECT_EQ(opened_instruction,
              "Latest hex file is selected\nPress BEGIN DOWNLOAD to update pump controller");
    EXPECT_EQ(opened_count, "8195");
    EXPECT_EQ(chosen_count, "42");
    EXPECT_TRUE(tried_close);
    EXPECT_FALSE(closed_halfway);
    EXPECT_EQ(halfway_status.rfind("Line #=", 0), 0u) << halfway_status;
    EXPECT_TRUE(active_halfway);
    // The erase wait counts up to 100 %, then the records from 0 again: 21 of 42 lines is 50 %.
    EXPECT_TRUE(transfer_progress.count(50)) << transfer_progress.size();
    EXPECT_TRUE(transfer_progress.count(0));
    ASSERT_FALSE(progress_seen.empty());
    EXPECT_EQ(progress_seen.back(), 100);
    HexDownload& d = p.system().download;
    EXPECT_EQ(d.result, HexDownload::Result::completed);
    EXPECT_EQ(d.total_wrong, 1 + 2);
    EXPECT_EQ(p.simulator()->counters().boot.records_received, 42 + 2);
    EXPECT_EQ(p.simulator()->value(21), 140);  // restored after the update erased it
    const std::map<std::uint32_t, std::uint8_t>& flash = p.simulator()->flash();
    EXPECT_EQ(flash.size(), 640u);
    EXPECT_EQ(flash.at(0), 0);
    EXPECT_EQ(flash.at(5 * 16 + 3), 38);  // record 5, refused twice, then taken
    EXPECT_EQ(flash.at(639), 32);         // 39 * 7 + 15, in a byte
    // The last record awaited: its line, the loader's answer and the totals before that answer.
    const std::string status = test::read_file(d.dlstatusfile);
    EXPECT_EQ(
        status.rfind(
            "Line #=40 Complete\n:100270001112131415161718191A1B1C1D1E1F20F6\nController Return=RxOK", 0),
        0u)
        << status;
    EXPECT_EQ(status.substr(status.find("\nwrong errors=")), "\nwrong errors=3  unknown errors=0");
}

// The delivered image as shipped: opened with the panel, sent whole, the controller back in its
// new software with the settings it had before.
TEST_F(DownloadPanelTest, TheDeliveredImageRunsToTheEndWithTheSettingsRestored) {
    DesktopProgram& p = make("", true);
    p.simulator()->set_value(21, 140);
    ASSERT_EQ(p.start(), 1);
    p.system().access.access_level = 1;
    p.system().access.limit_access();
    MainWindow* window = p.window();
    window->tabs()->setCurrentIndex(window->page_index(window->files_page()));
    when_modal([&](QWidget* panel) {
        when_modal([](QWidget* question) { button_named(question, "Yes")->click(); });
        QTest::mouseClick(panel->findChild<QPushButton*>("begin_button"), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QPushButton*>("exit_button"), Qt::LeftButton);
    });
    QTest::mouseClick(window->files_page()->findChild<QPushButton*>("download_button"), Qt::LeftButton);
    testing::expect_all_dialogs_answered();
    EXPECT_EQ(p.system().download.result, HexDownload::Result::completed);
    EXPECT_EQ(p.simulator()->counters().boot.records_received, 8195);
    EXPECT_EQ(p.simulator()->flash().size(), 131072u);
    EXPECT_EQ(p.simulator()->mode(), sim::SimMode::kApplication);
    EXPECT_EQ(p.simulator()->value(21), 140);
    EXPECT_EQ(p.simulator()->counters().nonvolatile_stores, 1);
    EXPECT_EQ(p.system().connection.connection_status, connected);
}

}  // namespace
}  // namespace zarn
