// Where the desktop program keeps the pump settings files and the download status file.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "desktop_fixture.h"

namespace zarn {
namespace {

using testing::when_modal;

// Fixture whose chooser_folder opens the pump settings save chooser and reports which folder it
// started in.
class SettingsFoldersTest : public testing::DesktopFixture {
protected:
    // The folder the pump settings file chooser opens in.
    QString chooser_folder() {
        QString shown;
        // The handler is queued before the save call, because the chooser is modal and blocks that
        // call until it is answered.
        when_modal([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            shown = files->directory().absolutePath();
            // Rejecting gives the save no file name; only the folder the chooser opened in is
            // kept.
            files->reject();
        });
        program->system().access.access_level = 1;
        program->system().settings.save_pump_settings_as(false);
        return shown;
    }
};

TEST_F(SettingsFoldersTest, TheOptionsFileChoosesThePumpSettingsFolder) {
    const std::filesystem::path mine = dir / "my settings";
    std::filesystem::create_directories(mine);
    // The options file in the program folder names the chosen folder under the "Pump settings
    // folder" key, with CRLF line ends.
    test::write_file(dir / "program" / "zarnolve.ini",
                     "[User settings]\r\ndisplay_units=0\r\nPump settings folder=" + mine.string() + "\r\n");
    start("-c", false);
    EXPECT_EQ(chooser_folder().toStdString(), mine.string());
}

TEST_F(SettingsFoldersTest, WithoutTheOptionTheSettingsStayBesideTheProgram) {
    start("-c", false);
    // Without that key, the chooser opens in a "Pump Settings" folder inside the program folder.
    EXPECT_EQ(chooser_folder().toStdString(), (dir / "program" / "Pump Settings").string());
}

TEST_F(SettingsFoldersTest, TheDownloadStatusFileLiesInTheDataFolder) {
    DesktopProgram& p = start("-c", false);
    // The status file sits in a zarnolve subfolder of the data folder, not in the program folder.
    EXPECT_EQ(p.system().download.dlstatusfile, dir / "data" / "zarnolve" / "dlstatus.txt");
}

}  // namespace
}  // namespace zarn
