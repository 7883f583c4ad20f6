// The settings files page against the simulated controller, driven as a person does: its
// buttons, the questions they ask, the chooser that checks a file before it may be sent, and the
// list of changes looked at before sending.
#include "gui/files/settings_files_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>

#include "desktop_fixture.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::choose_when_asked;
using testing::when_modal;
namespace fs = std::filesystem;

class SettingsFilesPageTest : public testing::DesktopFixture {
protected:
    // The program connected to the simulated controller, the page shown, at an access level.
    DesktopProgram& open_page(int level) {
        DesktopProgram& p = start("", true);
        p.system().access.access_level = level;
        p.system().access.limit_access();
        MainWindow* window = p.window();
        window->tabs()->setCurrentIndex(window->page_index(window->files_page()));
        return p;
    }
    QPushButton* page_button(const char* name) {
        return program->window()->files_page()->findChild<QPushButton*>(name);
    }
    void click(const char* name) {
        QPushButton* b = page_button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void press(const char* label) {
        when_modal([label](QWidget* dialog) {
            QPushButton* b = button_named(dialog, label);
            ASSERT_NE(b, nullptr) << label << " in " << dialog->windowTitle().toStdString();
            b->click();
        });
    }
    static void answer_file(const fs::path& path) { choose_when_asked(path); }
    static void type_text(const QString& text) {
        when_modal([text](QWidget* dialog) {
            auto* field = dialog->findChild<QLineEdit*>("text_field");
            ASSERT_NE(field, nullptr);
            QTest::keyClicks(field, text);
            button_named(dialog, "OK")->click();
        });
    }
    std::string last_message() {
        return program->ui().message_panel()->findChild<QLabel*>("message_text")->text().toStdString();
    }
    // Value frames and write frames (0x31 with the write bit) the controller received.
    std::vector<sim::FrameBytes> writes_since(size_t first) {
        std::vector<sim::FrameBytes> writes;
        for (const sim::FrameBytes& f : frames_since(first))
            if (f[0] == 0x30 || (f[0] == 0x31 && (f[1] & 0x80))) writes.push_back(f);
        return writes;
    }
};

// The entry lines of a settings file: neither names (":") nor empty.
int entries_in(const std::string& text) {
    int n = 0;
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (end > start && text[start] != ':') ++n;
    return n;
}

// Each button that writes a file: the questions it asks and the file it leaves.
TEST_F(SettingsFilesPageTest, EachSaveButtonAsksItsQuestionsAndWritesItsFile) {
    struct Case {
        const char* button;
        int level;
        const char* file;
        std::vector<const char*> answers;  // after the file dialog: the buttons pressed, in order
        std::string starts;
        int entries;
        std::string message;
    };
    const Case cases[] = {
        {"save_all_button",
         2,
         "all.pmp",
         {"Yes"},
         ":File Description:\r\n:Bench 7\r\n:Controller serial number\r\n1=",
         178,
         "Pump parameters saved to \nall.pmp"},
        {"save_user_button",
         1,
         "user.pmp",
         {"Yes"},
         ":File Description:\r\n:Bench 7\r\n:Pump serial number\r\n6=",
         36,
         "Pump parameters saved to \nuser.pmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        open_page(c.level);
        const fs::path file = dir / c.file;
        answer_file(file);
        for (const char* label : c.answers) press(label);
        type_text("Bench 7");
        click(c.button);
        testing::expect_all_dialogs_answered();
        const std::string written = test::read_file(file);
        EXPECT_EQ(written.substr(0, c.starts.size()), c.starts);
        EXPECT_EQ(entries_in(written), c.entries);
        EXPECT_EQ(written.substr(written.size() - 4), "\r\n\r\n");
        EXPECT_EQ(last_message(), c.message);
        program.reset();
    }
}

// The chooser lists the folder's files by the mask and checks each file clicked: a line it cannot
// send lights "Invalid file", a setting above the access level "No access", and either keeps OK
// dimmed. The file taken is looked at before sending: the settings that differ, all ticked; a
// row unticked is not sent, the others go in the file's order with command source sent again
// after the file, then the settings are read back and counted.
TEST_F(SettingsFilesPageTest, AFileIsCheckedWhenClickedAndOnlyTheTickedChangesAreSent) {
    DesktopProgram& p = open_page(1);
    const fs::path folder = dir / "program" / "Pump Settings";
    fs::create_directories(folder);
    test::write_file(folder / "bad.pmp", ":File Description:\r\n:bad\r\n=5\r\n30=1\r\n\r\n");
    test::write_file(folder / "locked.pmp", ":File Description:\r\n:locked\r\n21=90\r\n30=1\r\n\r\n");
    test::write_file(folder / "ramp.pmp",
                     ":File Description:\r\n:ramp\r\n40=1\r\n30=1\r\n90=1\r\n92=7\r\n\r\n");
    test::write_file(folder / "notes.txt", "not a settings file\r\n");
    struct Look {
        const char* file;
        bool invalid, no_access, ok;
        std::string status;
        std::string third_line;
    };
    const Look looks[] = {
        {"bad.pmp", true, false, false, "5 LINES,1 VALID,1 ERRORS", "=5  *NO VAR NAME*"},
        {"locked.pmp", false, true, false, "5 LINES,1 VALID,0 ERRORS", "21=90  *NO ACCESS*"},
        {"ramp.pmp", false, false, true, "7 LINES,4 VALID,0 ERRORS", "40=1"},
    };
    QString title;
    QStringList listed;
    when_modal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        auto* files = dialog->findChild<QListWidget*>("file_list");
        ASSERT_NE(files, nullptr);
        for (int i = 0; i < files->count(); ++i) listed << files->item(i)->text();
        EXPECT_EQ(dialog->findChild<QLabel*>("file_path")->text(), "No file selected");
        for (const Look& look : looks) {
            SCOPED_TRACE(look.file);
            QListWidgetItem* item = files->findItems(look.file, Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(item).center());
            EXPECT_EQ(dialog->findChild<QLabel*>("file_path")->text().toStdString(),
                      (folder / look.file).string());
            EXPECT_EQ(dialog->findChild<QCheckBox*>("invalid_indicator")->isVisible(), look.invalid);
            EXPECT_EQ(dialog->findChild<QCheckBox*>("no_access_indicator")->isVisible(), look.no_access);
            EXPECT_EQ(dialog->findChild<QPushButton*>("ok_button")->isEnabled(), look.ok);
            EXPECT_EQ(dialog->findChild<QLabel*>("check_status")->text().toStdString(), look.status);
            const QStringList lines =
                dialog->findChild<QPlainTextEdit*>("listing")->toPlainText().split('\n');
            EXPECT_EQ(lines.value(2).toStdString(), look.third_line);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
    });
    std::vector<std::vector<std::string>> rows;
    when_modal([&](QWidget* dialog) {
        auto* table = dialog->findChild<QTableWidget*>("change_table");
        ASSERT_NE(table, nullptr);
        for (int r = 0; r < table->rowCount(); ++r) {
            std::vector<std::string> row{table->item(r, 0)->checkState() == Qt::Checked ? "ticked" : "-"};
            for (int c = 1; c < table->columnCount(); ++c)
                row.push_back(table->item(r, c)->text().toStdString());
            rows.push_back(row);
        }
        // Analog ramp enable stays as it is: its tick taken off with the space bar.
        table->setFocus();
        table->setCurrentCell(2, 0);
        QTest::keyClick(table, Qt::Key_Space);
        EXPECT_EQ(dialog->findChild<QLabel*>("ticked_count")->text(), "3 of 4 settings ticked");
        QTest::mouseClick(dialog->findChild<QPushButton*>("send_button"), Qt::LeftButton);
    });
    press("Yes");  // WARNING! SETTINGS FROM FILE WILL BE SENT DOWN TO THE PUMP
    const size_t before = frames_so_far();
    click("send_file_button");
    testing::expect_all_dialogs_answered();

    EXPECT_EQ(title, "Select and View File - Pump Settings File (*.pmp)");
    EXPECT_EQ(listed, QStringList({"bad.pmp", "locked.pmp", "ramp.pmp"}));
    const std::vector<std::vector<std::string>> expected_rows = {
        {"ticked", "40", "Displacement command source", "0", "1"},
        {"ticked", "30", "Command sense (0 normal 1 inverted)", "0", "1"},
        {"ticked", "90", "Analog ramp enable", "0", "1"},
        {"ticked", "92", "Analog ramp up time (s)", "1", "7"},
    };
    EXPECT_EQ(rows, expected_rows);
    const std::vector<sim::FrameBytes> expected_writes = {
        {0x30, 0x00, 0x01, 0x30}, {0x31, 0x80, 0x28, 0x31},  // 40 = 1
        {0x30, 0x00, 0x01, 0x30}, {0x31, 0x80, 0x1E, 0x31},  // 30 = 1
        {0x30, 0x00, 0x07, 0x30}, {0x31, 0x80, 0x5C, 0x31},  // 92 = 7
        {0x30, 0x00, 0x01, 0x30}, {0x31, 0x80, 0x28, 0x31},  // 40 again, after the file
    };
    EXPECT_EQ(writes_since(before), expected_writes);
    EXPECT_EQ(p.simulator()->value(90), 0);
    EXPECT_EQ(p.simulator()->value(92), 7);
    EXPECT_EQ(p.system().variables.find(30)->value, 1);
    EXPECT_EQ(last_message(), "Pump settings updated\n3 settings written");
}

// The two resets ask first and send the factory default file: all of it, or the user settings
// only (pump size is not one of them, command sense is). Cancel sends nothing; without the pump
// both buttons are dimmed.
TEST_F(SettingsFilesPageTest, TheResetsAskFirstAndSendTheFactoryValuesTheyCover) {
    struct Case {
        const char* button;
        const char* answer;
        bool silent;  // the controller stops answering as the reset begins
        int size_after, sense_after;
        std::string message;
        std::string error;  // the message box after the send, if any
    };
    const Case cases[] = {
        {"factory_button", "OK", false, 75, 0, "Controller has been reset to factory default settings", ""},
        {"user_defaults_button", "OK", false, 90, 0, "Controller has been updated to user default settings",
         ""},
        {"factory_button", "Cancel", false, 90, 1, "", ""},
        // The values went out but nothing came back: a failure, and not a missing file.
        {"factory_button", "OK", true, 75, 0, "\nLOST CONNECTION TO PUMP DURING DOWNLOAD",
         "The factory default settings were not all sent and read back.\nCheck the connection and reset "
         "again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.answer);
        DesktopProgram& p = make("", true);
        p.simulator()->set_value(21, 90);
        p.simulator()->set_value(30, 1);
        ASSERT_EQ(p.start(), 1);
        p.system().access.access_level = 1;
        p.system().access.limit_access();
        program->ui().message_panel()->findChild<QLabel*>("message_text")->clear();
        QString question, error;
        when_modal([&](QWidget* dialog) {
            question = dialog->windowTitle();
            if (c.silent) program->simulator()->faults.silent = true;
            button_named(dialog, c.answer)->click();
        });
        if (!c.error.empty())
            when_modal([&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "ERROR");
                error = dialog->findChild<QLabel*>("message")->text();
                button_named(dialog, "OK")->click();
            });
        const size_t before = frames_so_far();
        click(c.button);
        testing::expect_all_dialogs_answered();
        EXPECT_EQ(question, std::string(c.button) == "factory_button" ? "RESET TO FACTORY DEFAULT"
                                                                      : "RESET USER DEFAULT");
        EXPECT_EQ(p.simulator()->value(21), c.size_after);
        EXPECT_EQ(p.simulator()->value(30), c.sense_after);
        EXPECT_EQ(last_message(), c.message);
        EXPECT_EQ(error.toStdString(), c.error);
        if (std::string(c.answer) == "Cancel") {
            EXPECT_TRUE(writes_since(before).empty());
        }
        program.reset();
    }
    DesktopProgram& offline = start("-c", false);
    offline.system().access.access_level = 1;
    offline.system().access.limit_access();
    EXPECT_FALSE(page_button("factory_button")->isEnabled());
    EXPECT_FALSE(page_button("user_defaults_button")->isEnabled());
    EXPECT_TRUE(page_button("send_file_button")->isEnabled());
}

// The tuning reset asks first, then sends the factory file's values of the control mode's group
// (pressure control: 143 to 148) and nothing else; No sends nothing; at display access and without
// the pump it is dimmed.
TEST_F(SettingsFilesPageTest, TheTuningResetAsksFirstAndSendsOnlyTheModesGroup) {
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        DesktopProgram& p = make("", true);
        p.simulator()->set_value(20, 2);
        const int changed[] = {20000, 350, 25, 900, 3, 9};
        for (int i = 0; i < 6; ++i) p.simulator()->set_value(143 + i, changed[i]);
        p.simulator()->set_value(43, 1234);  // another mode's group stays as it is
        ASSERT_EQ(p.start(), 1);
        p.system().access.access_level = 1;
        p.system().access.limit_access();
        ASSERT_TRUE(page_button("tuning_factory_button")->isEnabled());
        QString title;
        when_modal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            button_named(dialog, answer)->click();
        });
        const size_t before = frames_so_far();
        click("tuning_factory_button");
        testing::expect_all_dialogs_answered();
        EXPECT_EQ(title, "RESTORE TUNING SETTINGS");
        const bool yes = std::string(answer) == "Yes";
        const int factory[] = {22600, 300, 20, 1000, 0, 6};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p.simulator()->value(143 + i), yes ? factory[i] : changed[i]);
        EXPECT_EQ(p.simulator()->value(43), 1234);
        int write_commands = 0;
        for (const sim::FrameBytes& f : writes_since(before)) write_commands += f[0] == 0x31;
        EXPECT_EQ(write_commands, yes ? 6 : 0);
        if (yes) {
            EXPECT_EQ(last_message(), "Restoring tuning parameters to factory settings\nComplete");
        }
        p.system().access.access_level = 0;
        p.system().access.limit_access();
        EXPECT_FALSE(page_button("tuning_factory_button")->isEnabled());
        program.reset();
    }
    start("-c", false);
    program->system().access.access_level = 1;
    program->system().access.limit_access();
    EXPECT_FALSE(page_button("tuning_factory_button")->isEnabled());
}

// Display access only looks: the buttons that write the pump's settings to a file are dimmed.
TEST_F(SettingsFilesPageTest, DisplayAccessCannotWriteSettingsFiles) {
    open_page(0);
    EXPECT_FALSE(page_button("save_user_button")->isEnabled());
    EXPECT_FALSE(page_button("save_tuning_button")->isEnabled());
    program->system().access.access_level = 1;
    program->system().access.limit_access();
    EXPECT_TRUE(page_button("save_user_button")->isEnabled());
    EXPECT_TRUE(page_button("save_tuning_button")->isEnabled());
}

// View settings: the pump's settings as text, read only; the search field finds a name with
// Enter, the next match with Enter again, and says when there is none.
TEST_F(SettingsFilesPageTest, TheSettingsViewFindsWhatIsSearchedFor) {
    DesktopProgram& p = open_page(1);
    p.system().variables.find(21)->value = 90;
    std::string first, missing;
    bool read_only = false;
    when_modal([&](QWidget* view) {
        EXPECT_EQ(view->windowTitle(), "Viewing pump settings");
        auto* text = view->findChild<QPlainTextEdit*>("settings_text");
        read_only = text->isReadOnly();
        auto* search = view->findChild<QLineEdit*>("search");
        QTest::keyClicks(search, "Pump size");
        QTest::keyClick(search, Qt::Key_Return);
        QTextCursor at = text->textCursor();
        at.select(QTextCursor::LineUnderCursor);
        first = at.selectedText().toStdString();
        search->clear();
        QTest::keyClicks(search, "no such setting");
        QTest::keyClick(search, Qt::Key_Return);
        missing = view->findChild<QLabel*>("found")->text().toStdString();
        QTest::mouseClick(view->findChild<QPushButton*>("close_button"), Qt::LeftButton);
    });
    click("view_button");
    testing::expect_all_dialogs_answered();
    EXPECT_TRUE(read_only);
    EXPECT_EQ(first, "Pump size (cc)=90");
    EXPECT_EQ(missing, "Not found");
}

}  // namespace
}  // namespace zarn
