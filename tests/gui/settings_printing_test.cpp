// Printing the settings list from the settings files page: the question, the print dialog saving
// a PDF (no printer needed), the pages' header and one number line and name=value line per
// defined setting.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>

#include "desktop_fixture.h"
#include "gui/files/settings_files_page.h"
#include "support/process.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;

// Fixture that opens the files page, presses its print button and queues the answers to each
// dialog this brings up.
class SettingsPrintingTest : public testing::DesktopFixture {
protected:
    void click_print() {
        MainWindow* window = program->window();
        window->tabs()->setCurrentIndex(window->page_index(window->files_page()));
        QTest::mouseClick(window->files_page()->findChild<QPushButton*>("print_button"), Qt::LeftButton);
        // Run after the click, this checks that every handler queued with when_modal was used.
        testing::expect_all_dialogs_answered();
    }
    // Queues a handler that checks the dialog's title and clicks the button with this label; if
    // there is no such button, the test fails and shows the label.
    static void press(const QString& title, const char* label) {
        when_modal([title, label](QWidget* dialog) {
            ASSERT_EQ(dialog->windowTitle(), title);
            QPushButton* pressed = button_named(dialog, label);
            ASSERT_NE(pressed, nullptr) << label;
            pressed->click();
        });
    }
};

TEST_F(SettingsPrintingTest, APrintSavedAsPdfHoldsTheHeaderAndEveryDefinedSetting) {
    DesktopProgram& p = start("-c", false);
    // The text ends in CRLF; the printout must show it without the line end.
    p.system().variables.find(6)->text = "PUMP-42\r\n";
    p.system().variables.find(21)->value = 90;
    const std::filesystem::path pdf = dir / "settings.pdf";
    // Handlers are queued in the order the dialogs appear: the question, the print dialog, then
    // the closing message. All are queued before click_print, since each dialog blocks.
    press("ZARN/OLVE GUI", "Yes");  // Print settings?
    when_modal([&](QWidget* dialog) {
        ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
        // Saving as PDF is one of the dialog's printers, with a file name of its own.
        auto* printers = dialog->findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        const int to_pdf = printers->findText("Print to File (PDF)");
        ASSERT_GE(to_pdf, 0);
        printers->setCurrentIndex(to_pdf);
        auto* name = dialog->findChild<QLineEdit*>("filename");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(pdf.string()));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QString said;
    when_modal([&](QWidget* dialog) {
        said = dialog->findChild<QLabel*>("message")->text();
        button_named(dialog, "OK")->click();
    });
    click_print();
    EXPECT_EQ(said, "Settings printed");

    // The PDF is turned back into text. -layout keeps each printed line on one line, and "-" sends
    // the text to standard output.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed: scripts/install-deps";
    const test::RunResult text = test::run_program({pdftotext.toStdString(), "-layout", pdf.string(), "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    const QString out = QString::fromStdString(text.out);
    // pdftotext ends each page with a form feed, so the split gives one string per page; the
    // settings must fill more than one page.
    const QStringList pages = out.split('\f', Qt::SkipEmptyParts);
    const int page_count = static_cast<int>(pages.size());
    ASSERT_GT(page_count, 1);
    for (int i = 0; i < page_count; ++i) {
        // The first non-blank line of each page, with runs of spaces folded into one, must be the
        // header with its page number and page count.
        const QString first = pages[i].trimmed().section('\n', 0, 0).simplified();
        EXPECT_EQ(
            first,
            QStringLiteral("12-12-2025 ZARN/OLVE GUI Settings Page %1 of %2").arg(i + 1).arg(page_count));
    }
    QStringList body;
    // Splitting on both newline and form feed gives every line of every page; blank lines and
    // headers are dropped, leaving only the settings.
    for (const QString& line : out.split(QRegularExpression("[\n\f]"))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.contains("ZARN/OLVE GUI Settings")) body << t;
    }
    // Each printed setting gives a line of the form ":number", so this counts the settings
    // printed.
    EXPECT_EQ(body.filter(QRegularExpression("^:\\d+$")).size(), 198);
    const int serial = static_cast<int>(body.indexOf(":6"));
    ASSERT_GE(serial, 0);
    // A setting's name=value line follows its number line; value() returns an empty string past
    // the end, so a missing line fails the comparison instead of crashing.
    EXPECT_EQ(body.value(serial + 1), "Pump serial number=PUMP-42");
    EXPECT_EQ(body.value(body.indexOf(":21") + 1), "Pump size (cc)=90");
}

TEST_F(SettingsPrintingTest, AnsweringNoPrintsNothing) {
    start("-c", false);
    press("ZARN/OLVE GUI", "No");
    click_print();
    // Answering No must leave no print dialog or message open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace zarn
