// The History page: the connected controller's service record newest first, this visit's
// entries marked, the filters, and an undo asked for, written and recorded.
#include "gui/history/history_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTableWidget>

#include "desktop_fixture.h"
#include "support/process.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;

class HistoryPageTest : public testing::DesktopFixture {
protected:
    // Reads a cell's text; the cell must hold an item, since an empty cell gives null.
    std::string cell(QTableWidget* table, int row, int column) {
        return table->item(row, column)->text().toStdString();
    }
    // Joins the text of every label in the dialog, one per line, so a question can be searched
    // whichever label holds it.
    static std::string texts_of(QWidget* dialog) {
        std::string text;
        for (QLabel* label : dialog->findChildren<QLabel*>()) text += label->text().toStdString() + "\n";
        return text;
    }
};

TEST_F(HistoryPageTest, TheRecordIsShownNewestFirstFilteredAndAChosenEntryIsUndoneAfterTheQuestion) {
    // Three writes: 21 twice and 159 once, so the record holds three entries from this visit.
    DesktopProgram& p = start("", true);
    System& s = p.system();
    s.tx.set_variable_int(21, 45);
    s.tx.set_variable_int(159, 2000);
    s.tx.set_variable_int(21, 50);

    QTest::mouseClick(find<QPushButton>("history_button"), Qt::LeftButton);
    HistoryPage& page = *p.window()->history_page();
    EXPECT_TRUE(page.isVisible());
    auto* table = page.findChild<QTableWidget*>("history_table");
    ASSERT_EQ(table->rowCount(), 3);
    // Row 0 is the newest entry, the second change of 21 from 45 to 50, marked with * as part of
    // this visit.
    EXPECT_EQ(cell(table, 0, 0), "*");
    EXPECT_EQ(cell(table, 0, 2), "Setting changed (zarnolve)");
    EXPECT_EQ(cell(table, 0, 3), "21 Pump size (cc)");
    EXPECT_EQ(cell(table, 0, 4), "45");
    EXPECT_EQ(cell(table, 0, 5), "50");
    // (2990 - 410) * 350 / 2063 = 437.7 bar, (2000 - 410) * 350 / 2063 = 269.8 bar
    EXPECT_EQ(cell(table, 1, 4), "2990 (438 BAR)");
    EXPECT_EQ(cell(table, 1, 5), "2000 (270 BAR)");
    // Row 2 is the first change of 21; column 7 reads no for it.
    EXPECT_EQ(cell(table, 2, 7), "no");

    auto* variable = page.findChild<QSpinBox*>("history_variable");
    // Filtering by 159 leaves its one entry; filtering by 21 leaves that variable's two.
    type_into(variable, "159");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 3), "159 Maximum pressure");
    type_into(variable, "21");
    ASSERT_EQ(table->rowCount(), 2);
    // A date after today's entries leaves none.
    page.findChild<QCheckBox*>("history_by_date")->click();
    page.findChild<QDateEdit*>("history_since")->setDate(QDate(2999, 1, 1));
    EXPECT_EQ(table->rowCount(), 0);
    page.findChild<QCheckBox*>("history_by_date")->click();
    ASSERT_EQ(table->rowCount(), 2);

    // The first change of 21, from 75 to 45: 50 has been written since.
    table->selectRow(1);
    std::string question;
    // Two answers are queued in order: Yes to the undo question, whose text is kept, then No to
    // the dialog that follows it.
    when_modal([&](QWidget* dialog) {
        question = texts_of(dialog);
        button_named(dialog, "Yes")->click();
    });
    when_modal([](QWidget* dialog) { button_named(dialog, "No")->click(); });
    QTest::mouseClick(page.findChild<QPushButton*>("history_undo"), Qt::LeftButton);
    EXPECT_NE(question.find("21 Pump size (cc): write 75 (now 50), changed again since"), std::string::npos)
        << question;
    // The undo wrote 75 to the simulator, and the record gains a new newest entry from 50 to 75.
    EXPECT_EQ(p.simulator()->value(21), 75);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(cell(table, 0, 2), "Undo (zarnolve)");
    EXPECT_EQ(cell(table, 0, 4), "50");
    EXPECT_EQ(cell(table, 0, 5), "75");
}

TEST_F(HistoryPageTest, TheVisitReportHoldsTheIdentityAndOneBeforeAndAfterLinePerChangedSetting) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    s.tx.set_variable_int(21, 45);
    s.tx.set_variable_int(159, 2000);
    s.tx.set_variable_int(21, 50);
    // The save comes after the writes to 21 and 159 and before the write to 53, so the report
    // marks the first two stored and 53 not stored.
    s.tx.save_to_novram();
    s.tx.set_variable_int(53, 2100);

    QTest::mouseClick(find<QPushButton>("history_button"), Qt::LeftButton);
    const auto pdf = dir / "visit.pdf";
    ASSERT_TRUE(p.window()->history_page()->save_visit_report(QString::fromStdString(pdf.string())));
    // The PDF is checked as text through pdftotext; the test stops if that program is not found.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed: scripts/install-deps";
    const test::RunResult text = test::run_program({pdftotext.toStdString(), pdf.string(), "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    // Each line is searched anywhere in the extracted text, and the full text is printed with any
    // line not found.
    for (const char* line : {
             "Visit report of controller ZS-000123",
             "1 Controller serial number: ZS-000123",
             "2 Controller software version: ZARN V3.07",
             // The first value before and the last written; (2990 - 410) * 350 / 2063 = 437.7 bar.
             "21 Pump size (cc): 75 -> 50, stored",
             "159 Maximum pressure: 438 BAR (2990) -> 270 BAR (2000), stored",
             "53 Pump minimum displacement feedback counts: 2252 -> 2100, not stored",
             "Software update\nnone",
             "Live data at the end",
         })
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

}  // namespace
}  // namespace zarn
