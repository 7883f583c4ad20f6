// The engineer's list of data definition files.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "desktop_fixture.h"
#include "gui/engineer/engineer_panel.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;

class DefinitionFileListTest : public testing::DesktopFixture {
protected:
    template <typename T>
    T* on_panel(const char* name) {
        return program->engineer_panel()->findChild<T*>(name);
    }
    // The names are sorted so the comparison does not depend on the list's order.
    QStringList listed() {
        QStringList names;
        auto* list = on_panel<QListWidget>("definition_files");
        for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
        names.sort();
        return names;
    }
    QListWidgetItem* item_named(const QString& name) {
        auto* list = on_panel<QListWidget>("definition_files");
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text() == name) return list->item(row);
        return nullptr;
    }
};

TEST_F(DefinitionFileListTest, AChosenFileIsLoadedOnlyWhenThePersonSaysYes) {
    // Command line dev makes the engineer panel exist, which the next line checks.
    DesktopProgram& p = start("dev", true);
    ASSERT_NE(p.engineer_panel(), nullptr);
    EXPECT_EQ(listed(), QStringList({"cancmd600.csv", "cancmd601.csv", "cancmd603.csv", "cancmd605.csv",
                                     "cancmd700.csv"}));

    // A file put in the folder is listed after a refresh.
    test::write_file(dir / "program" / "cmddef" / "bench.CSV", "");
    test::write_file(dir / "program" / "cmddef" / "notes.txt", "");
    on_panel<QPushButton>("definition_refresh")->click();
    EXPECT_TRUE(listed().contains("bench.CSV"));
    EXPECT_FALSE(listed().contains("notes.txt"));

    const int before = p.system().channels.loaded_data_cmdval;
    ASSERT_EQ(before, 600);
    // Selecting the item does not load it; loading waits for the load button and a Yes.
    on_panel<QListWidget>("definition_files")->setCurrentItem(item_named("cancmd601.csv"));
    struct Case {
        const char* answer;
        int loaded;
    };
    // No comes first and leaves the definition at 600, then Yes loads 601.
    for (const Case& c : {Case{"No", 600}, Case{"Yes", 601}}) {
        SCOPED_TRACE(c.answer);
        QString title, asked;
        when_modal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            // The question's text is the full path of the chosen file.
            if (auto* label = dialog->findChild<QLabel*>("message")) asked = label->text();
            if (QPushButton* answer = button_named(dialog, c.answer)) answer->click();
        });
        on_panel<QPushButton>("definition_load")->click();
        EXPECT_EQ(title, "LOAD COMMAND FILE?");
        EXPECT_EQ(asked.toStdString(), (dir / "program" / "cmddef" / "cancmd601.csv").string());
        EXPECT_EQ(p.system().channels.loaded_data_cmdval, c.loaded);
    }
}

}  // namespace
}  // namespace zarn
