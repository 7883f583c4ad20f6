// The file choosers of the settings and tuning files: their titles, masks and folders.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "desktop_fixture.h"

namespace zarn {
namespace {

using testing::when_modal;

class FileChoosersTest : public testing::DesktopFixture {};

TEST_F(FileChoosersTest, EachKindOfFileIsChosenUnderItsOwnTitleAndMask) {
    DesktopProgram& p = start("-c", false);
    p.system().access.access_level = 1;
    // One row per loader: the call that opens its chooser, and the title, prompt, mask and folder
    // the chooser must show.
    struct Case {
        const char* what;
        std::function<void()> open;
        std::string title;
        std::string prompt;
        QString mask;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"tuning file", [&] { p.system().tuning.open_load_tuning_parameters(); },
         "Select and View File - Tuning Settings File", "Read settings from file into ZARN/OLVE GUI", "*.*",
         dir / "program" / "Tuning Parameters"},
        {"settings file", [&] { p.system().settings.load_pump_settings_from_file(); },
         "Select and View File - Pump Settings File (*.pmp)",
         "Update pump with file settings. Settings not in file unchanged.", "*.pmp",
         dir / "program" / "Pump Settings"},
    };
    // SCOPED_TRACE names the loader in any failure inside this pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString title, prompt, mask, folder;
        // The handler is queued before open because open blocks on the modal chooser. It records
        // the four fields and cancels, so nothing is loaded.
        when_modal([&](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), "file_chooser");
            title = dialog->windowTitle();
            prompt = dialog->findChild<QLabel*>("prompt")->text();
            mask = dialog->findChild<QLineEdit*>("mask")->text();
            folder = dialog->findChild<QLineEdit*>("folder")->text();
            testing::button_named(dialog, "Cancel")->click();
        });
        c.open();
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(prompt.toStdString(), c.prompt);
        EXPECT_EQ(mask, c.mask);
        // The folder must be the matching subfolder of the temporary program copy, compared as a
        // path string.
        EXPECT_EQ(folder.toStdString(), c.folder.string());
    }
}

}  // namespace
}  // namespace zarn
