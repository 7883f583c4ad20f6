// The file choosers of the settings and tuning files: their titles, masks and folders.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <functional>

#include "desktop_fixture.h"

namespace zarn {
namespace {

using testing::when_modal;

class FileChoosersTest : public testing::DesktopFixture {};

TEST_F(FileChoosersTest, EachKindOfFileIsChosenUnderItsOwnTitleAndMask) {
    DesktopProgram& p = start("-c", false);
    p.system().access.access_level = 1;
    struct Case {
        const char* what;
        std::function<void()> open;
        std::string title;
        QStringList filters;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"tuning file",
         [&] { p.system().tuning.open_load_tuning_parameters(); },
         "Select and View File - Tuning Settings File - Read settings from file into ZARN/OLVE GUI",
         {"*.*"},
         dir / "program" / "Tuning Parameters"},
        {"settings file",
         [&] { p.system().settings.load_pump_settings_from_file(); },
         "Select and View File - Pump Settings File (*.pmp) - Update pump with file settings. Settings not "
         "in file unchanged.",
         {"*.pmp"},
         dir / "program" / "Pump Settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString title;
        QStringList filters;
        QString folder;
        when_modal([&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            title = files->windowTitle();
            filters = files->nameFilters();
            folder = files->directory().absolutePath();
            files->reject();
        });
        c.open();
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(filters, c.filters);
        EXPECT_EQ(folder.toStdString(), c.folder.string());
    }
}

}  // namespace
}  // namespace zarn
