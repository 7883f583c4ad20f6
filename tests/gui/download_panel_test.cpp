// The software update panel as a person uses it: opened from the settings files page with the
// delivered file chosen, another file selected, BEGIN DOWNLOAD, the progress while it runs and
// the panel that will not close halfway.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <set>

#include "desktop_fixture.h"
#include "download/hex_download.h"
#include "gui/files/settings_files_page.h"
#include "runtime/platform_paths.h"
#include "support/hex_images.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::choose_when_asked;
using testing::when_modal;
namespace fs = std::filesystem;

class DownloadPanelTest : public testing::DesktopFixture {
protected:
    // The program connected at `level` (5 with the engineer's starts), the settings files page shown
    // and the forty-record image written in the hex file folder.
    DesktopProgram& ready(int level) {
        DesktopProgram& p = make("", true);
        p.simulator()->set_value(21, 140);
        EXPECT_EQ(p.start(), 1);
        p.system().access.access_level = level;
        p.system().access.access_engpanel = level == 5;
        p.system().access.limit_access();
        test::write_file(small_hex(), test::forty_record_image());
        MainWindow* window = p.window();
        window->tabs()->setCurrentIndex(window->page_index(window->files_page()));
        return p;
    }
    std::filesystem::path small_hex() const { return dir / "program" / "hexfiles" / "small.hex"; }
    // Inside the opened panel: SELECT FILE and the small image chosen in the file dialog.
    void choose_small_image(QWidget* panel) {
        const fs::path hex = small_hex();
        choose_when_asked(hex);
        QTest::mouseClick(panel->findChild<QPushButton*>("select_button"), Qt::LeftButton);
    }
    // Answers the question titled `title` once it comes up, whatever is modal before it (the
    // panel itself, while the download runs). A question that never comes leaves `answer` unrun,
    // which the test's own checks then see.
    void when_asked(const QString& title, std::function<void(QWidget*)> answer) {
        auto* watch = new QTimer(program->window());
        QObject::connect(watch, &QTimer::timeout, watch, [watch, title, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->windowTitle() != title) return;
            watch->stop();
            answer(modal);
        });
        watch->start(5);
    }
    void open_panel(std::function<void(QWidget*)> inside) {
        when_modal(std::move(inside));
        QTest::mouseClick(program->window()->files_page()->findChild<QPushButton*>("download_button"),
                          Qt::LeftButton);
        testing::expect_all_dialogs_answered();
    }
};

TEST_F(DownloadPanelTest, AFileChosenOnThePanelArrivesWhole) {
    DesktopProgram& p = make("", true);
    p.simulator()->set_value(21, 140);
    ASSERT_EQ(p.start(), 1);
    p.system().access.access_level = 1;
    p.system().access.limit_access();
    p.simulator()->faults.boot.refuse_record[5] = 2;
    const fs::path hex = dir / "program" / "hexfiles" / "small.hex";
    test::write_file(hex, test::forty_record_image());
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
        choose_when_asked(hex, "Select file to update pump controller software");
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
    // Closing the port for the restart wrote "Pump is not connected" beside the port button; the
    // connection found again takes it away.
    QApplication::processEvents();
    EXPECT_EQ(window->findChild<QLabel*>("port_status")->text(), "");
}

// A record refused six times in a row: the sixth refusal asks whether to send it again. Yes sends it
// once more and the download goes on to the end; No stops it there, with the controller left in
// its loader and the settings not restored.
TEST_F(DownloadPanelTest, SixRefusalsInARowAskWhetherToResendTheRecord) {
    for (const char* answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        DesktopProgram& p = ready(1);
        p.simulator()->faults.boot.refuse_record[5] = 6;
        QString title, question;
        open_panel([&](QWidget* panel) {
            choose_small_image(panel);
            when_asked("ZARN GUI DOWNLOAD", [](QWidget* begin) { button_named(begin, "Yes")->click(); });
            when_asked("COMMUNICATION ERROR", [&](QWidget* dialog) {
                title = dialog->windowTitle();
                question = dialog->findChild<QLabel*>("message")->text();
                button_named(dialog, answer)->click();
            });
            QTest::mouseClick(panel->findChild<QPushButton*>("begin_button"), Qt::LeftButton);
            QTest::mouseClick(panel->findChild<QPushButton*>("exit_button"), Qt::LeftButton);
        });
        EXPECT_EQ(title, "COMMUNICATION ERROR");
        EXPECT_EQ(
            question.toStdString(),
            "Wrong received from DSP after several attempts at sending line.\nPress YES to resend line, NO "
            "to abort transfer");
        HexDownload& d = p.system().download;
        EXPECT_EQ(d.total_wrong, 1 + 2 + 3 + 4 + 5 + 6);
        if (std::string(answer) == "Yes") {
            EXPECT_EQ(d.result, HexDownload::Result::completed);
            EXPECT_EQ(p.simulator()->flash().at(5 * 16 + 3), 38);
            EXPECT_EQ(p.simulator()->value(21), 140);
        } else {
            EXPECT_EQ(d.result, HexDownload::Result::terminated);
            EXPECT_EQ(p.simulator()->mode(), sim::SimMode::kLoader);
            EXPECT_EQ(p.simulator()->flash().count(5 * 16 + 3), 0u);
        }
        program.reset();
    }
}

// A download that stopped halfway leaves the controller in its loader; the engineer's Restart on
// the panel sends the image again from its first record and the controller takes it whole.
TEST_F(DownloadPanelTest, RestartOnThePanelFinishesADownloadLeftInTheLoader) {
    DesktopProgram& p = ready(5);
    p.simulator()->faults.boot.refuse_record[5] = 6;
    open_panel([&](QWidget* panel) {
        choose_small_image(panel);
        // The first try is stopped at the sixth refusal, as a person would after a bad line.
        when_asked("ZARN GUI DOWNLOAD", [](QWidget* begin) { button_named(begin, "Yes")->click(); });
        when_asked("COMMUNICATION ERROR", [](QWidget* resend) { button_named(resend, "No")->click(); });
        QTest::mouseClick(panel->findChild<QPushButton*>("begin_button"), Qt::LeftButton);
        ASSERT_EQ(program->simulator()->mode(), sim::SimMode::kLoader);
        // The stop put the panel back as it opened: the file is chosen again.
        EXPECT_FALSE(panel->findChild<QPushButton*>("cubeready_button")->isEnabled());
        choose_small_image(panel);

        bool special = false, loop = false;
        QString restored;
        when_asked("DOWNLOAD", [&](QWidget* dialog) {
            restored = dialog->findChild<QLabel*>("message")->text();
            testing::visible_buttons(dialog).front()->click();
        });
        when_asked("SPECIAL DOWNLOAD FUNCTION", [&](QWidget* dialog) {
            special = true;
            button_named(dialog, "Yes")->click();
        });
        when_asked("Loop 1", [&](QWidget* dialog) {
            loop = true;
            button_named(dialog, "DOWNLOAD")->click();
        });
        QPushButton* restart = panel->findChild<QPushButton*>("cubeready_button");
        ASSERT_TRUE(restart->isVisible());
        ASSERT_TRUE(restart->isEnabled());
        QTest::mouseClick(restart, Qt::LeftButton);
        EXPECT_TRUE(special);
        EXPECT_TRUE(loop);
        // The settings saved when the first try began come back to the same controller.
        EXPECT_EQ(restored, "The settings saved before the download were restored and stored.");
        QTest::mouseClick(panel->findChild<QPushButton*>("exit_button"), Qt::LeftButton);
    });
    HexDownload& d = p.system().download;
    EXPECT_EQ(d.result, HexDownload::Result::completed);
    const std::map<std::uint32_t, std::uint8_t>& flash = p.simulator()->flash();
    EXPECT_EQ(flash.size(), 640u);
    EXPECT_EQ(flash.at(5 * 16 + 3), 38);
    EXPECT_EQ(flash.at(639), 32);
    EXPECT_EQ(p.simulator()->value(21), 140);
}

// The engineer's other starts on the panel: Send 8193 sends the chosen file after the start command
// (settings saved and restored, as BEGIN DOWNLOAD does, without its question); Test save/restore asks
// first and sends the saved settings back without touching the software.
TEST_F(DownloadPanelTest, TheEngineerStartsSendTheFileOrTestTheSettingsBackup) {
    struct Case {
        const char* button;
        const char* question;  // asked first and answered Yes; "" none
        bool flashed;
    };
    const Case cases[] = {
        {"send8193_button", "", true},
        {"test001_button", "TEST", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DesktopProgram& p = ready(5);
        bool asked = false;
        open_panel([&](QWidget* panel) {
            choose_small_image(panel);
            if (*c.question)
                when_asked(c.question, [&](QWidget* dialog) {
                    asked = true;
                    button_named(dialog, "Yes")->click();
                });
            when_asked("DOWNLOAD",
                       [](QWidget* dialog) { testing::visible_buttons(dialog).front()->click(); });
            QPushButton* start = panel->findChild<QPushButton*>(c.button);
            ASSERT_TRUE(start->isVisible() && start->isEnabled());
            const size_t before = program->simulator()->counters().frame_log.size();
            QTest::mouseClick(start, Qt::LeftButton);
            // Both read every setting and send the backup back: value and write frames went out.
            int writes = 0;
            for (const sim::FrameBytes& f : frames_since(before)) writes += f[0] == 0x31 && (f[1] & 0x80);
            EXPECT_GT(writes, 0);
            QTest::mouseClick(panel->findChild<QPushButton*>("exit_button"), Qt::LeftButton);
        });
        EXPECT_EQ(asked, *c.question != 0);
        EXPECT_EQ(p.simulator()->flash().size(), c.flashed ? 640u : 0u);
        if (c.flashed) {
            EXPECT_EQ(p.system().download.result, HexDownload::Result::completed);
        }
        EXPECT_EQ(p.simulator()->value(21), 140);
        EXPECT_TRUE(std::filesystem::exists(p.system().settings.temp_settings_filename));
        program.reset();
    }
}

}  // namespace
}  // namespace zarn
