/*
 * Drives the all-settings page of a System connected to the simulated controller the way a user
 * would, then checks what the controller received and what the table shows. It reads rows through
 * the model the view shows, opens value cells through the view's own editor, and compares the
 * results with the simulator's values and frame counters. The fixture builds the page before the
 * definitions load, then loads them and does a bulk read. Helpers find a row by the variable
 * number held under kNumberRole rather than by its position, because the search changes which rows
 * are shown.
 */
#include "gui/settings/all_settings_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <set>

#include "gui/program/panel_services.h"
#include "gui/settings/settings_table_model.h"
#include "qt_application.h"
#include "support/sim_fixture.h"

// Failures show the texts themselves.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace zarn {
namespace {

// The page of a System talking to the simulator. The page exists before the
// definitions are loaded, as in the program, so every test starts from a
// table that followed a load and a bulk read.
class AllSettingsPageTest : public test::SimFixture {
protected:
    // The widgets need an application object before any page is built, so it is made once for the
    // whole suite.
    static void SetUpTestSuite() { testing::ensure_application(); }

    void SetUp() override {
        page = std::make_unique<AllSettingsPage>(setting_services_of(system));
        page->resize(1000, 700);
        page->show();
        // The table must be empty here, so the rows checked later come from the page following the
        // load and not from its construction.
        ASSERT_EQ(table()->model()->rowCount(), 0);
        ASSERT_TRUE(system.load_definitions());
        // The bulk read fills the value cells; the assertion stops the test at once if the
        // simulator did not end up connected.
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
    }

    // Widgets are found by object name, so these names must match the ones the page sets.
    QTableView* table() const { return page->findChild<QTableView*>("settings_table"); }
    QLineEdit* search() const { return page->findChild<QLineEdit*>("search_field"); }
    QString status() const { return page->findChild<QLabel*>("status_line")->text(); }

    // Scans the shown rows for the one whose kNumberRole equals number, so it sees only what the
    // search leaves. A row that is not shown adds a failure and returns an invalid index, whose
    // data reads as an empty string.
    QModelIndex cell(int number, int column = SettingsTableModel::value_column) const {
        QAbstractItemModel* shown = table()->model();
        for (int r = 0; r < shown->rowCount(); ++r) {
            const QModelIndex index = shown->index(r, column);
            if (index.data(SettingsTableModel::kNumberRole).toInt() == number) return index;
        }
        ADD_FAILURE() << "no row for variable " << number;
        return {};
    }
    QString shown(int number, int column = SettingsTableModel::value_column) const {
        return cell(number, column).data().toString();
    }
    // Reads the number of each shown row in display order, so comparing it with an ascending list
    // also checks the order of the rows.
    std::vector<int> shown_numbers() const {
        std::vector<int> numbers;
        QAbstractItemModel* shown = table()->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            numbers.push_back(shown->index(r, 0).data(SettingsTableModel::kNumberRole).toInt());
        return numbers;
    }

    // A delegate's editor is a child of the view's viewport; requiring it to be visible keeps an
    // editor that was hidden but not yet deleted from counting as open.
    QLineEdit* open_editor() const {
        for (QLineEdit* editor : table()->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible()) return editor;
        return nullptr;
    }

    enum class End { enter, escape, click_away };
    // Types into the value cell the way a person does, and ends the entry.
    void type_entry(int number, const QString& text, End end = End::enter) {
        const QModelIndex index = cell(number);
        // edit() opens the delegate's editor only when the cell's flags allow it, so a cell that
        // cannot be edited leaves open_editor null and fails the assertion below.
        table()->setFocus();
        table()->setCurrentIndex(index);
        table()->edit(index);
        QLineEdit* editor = open_editor();
        ASSERT_NE(editor, nullptr) << "variable " << number << " did not open for editing";
        // Clearing first makes the typed text replace the shown value instead of being appended to
        // it.
        editor->clear();
        QTest::keyClicks(editor, text);
        switch (end) {
            case End::enter:
                QTest::keyClick(editor, Qt::Key_Return);
                break;
            case End::escape:
                QTest::keyClick(editor, Qt::Key_Escape);
                break;
            case End::click_away:
                // Moving focus away by mouse is how a click elsewhere ends the entry; the refusal
                // cases expect that ending to commit nothing.
                search()->setFocus(Qt::MouseFocusReason);
                break;
        }
        // The view commits an Enter on its next turn of the event loop.
        QApplication::processEvents();
    }

    void set_access_level(int level) { system.access.access_click(level); }

    std::unique_ptr<AllSettingsPage> page;
};

TEST_F(AllSettingsPageTest, ListsEveryDefinedVariableOnceLoadedAndTheSearchKeepsTheMatchingRows) {
    std::vector<int> defined;
    // Numbers are collected in ascending order, and the table is expected to list exactly these
    // defined variables in that order.
    for (int n = 0; n < kVariableCount; ++n)
        if (system.variables.find(n)->defined()) defined.push_back(n);
    // A load that left almost everything undefined would give an empty list on both sides and
    // pass, so a lower bound is required.
    ASSERT_GT(defined.size(), 150u);
    EXPECT_EQ(shown_numbers(), defined);

    struct Case {
        const char* typed;
        std::set<int> exactly;
    };
    const Case cases[] = {
        {"PPR", {23}},  // only in the short name speed_sensor_ppr, typed in the other case
        {"141", {141}},
        {"14", {14, 140, 141, 143, 144, 145, 146, 147, 148, 149}},  // numbers from their start
        {"zzz", {}},
    };
    // The field is cleared before each case so the searches do not build on each other; keyClicks
    // types one key at a time, like a user.
    for (const Case& c : cases) {
        search()->clear();
        QTest::keyClicks(search(), c.typed);
        const std::vector<int> rows = shown_numbers();
        EXPECT_EQ(std::set<int>(rows.begin(), rows.end()), c.exactly) << "searching " << c.typed;
    }

    search()->clear();
    QTest::keyClicks(search(), "press");
    const std::vector<int> pressure = shown_numbers();
    // These rows must be among the matches, and the loop after them requires every match to
    // contain press in its name or short name, so no row matches for some other reason.
    for (int n : {34, 141, 159, 176, 402})
        EXPECT_NE(std::find(pressure.begin(), pressure.end(), n), pressure.end());
    for (int n : pressure) {
        const Variable& v = *system.variables.find(n);
        EXPECT_TRUE(
            QString::fromStdString(v.name + " " + v.short_name).contains("press", Qt::CaseInsensitive))
            << n;
    }
    EXPECT_LT(pressure.size(), defined.size() / 2);

    // Clearing the search has to bring back the full list in its first order.
    search()->clear();
    EXPECT_EQ(shown_numbers(), defined);
}

TEST_F(AllSettingsPageTest, ShowsEachKindOfValueInTheUnitsInForceAndFollowsASwitchToPsi) {
    struct Row {
        int number;
        const char* value;
        const char* unit;
        const char* range;
        const char* default_value;
    };
    // The range column gives the raw limits and then, in brackets, the same limits in display
    // units. With 0..350 bar over 410..2473 counts, raw 2990 reads (2990 − 410) × 350 / 2063 ≈
    // 437.7, shown as 438. For 136, raw 32767 is the midpoint of 32267..33267, so it is shown as
    // 0.
    const Row bar[] = {
        // The simulated ZARN controller (variable 33 = 1) puts the 0..350 bar transducer scale in force.
        {141, "341", "BAR", "410..2990 (0..438 BAR)", "341"},
        {34, "280", "BAR", "100..500 (100..500 BAR)", "280"},
        {136, "0", "", "32267..33267 (-500..500)", "0"},  // signed offset
        {23, "60", "", "1..255", "60"},
        {18, "0", "", "0..65535", "0"},
    };
    for (const Row& r : bar) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(shown(r.number), r.value);
        EXPECT_EQ(shown(r.number, SettingsTableModel::unit_column), r.unit);
        EXPECT_EQ(shown(r.number, SettingsTableModel::range_column), r.range);
        EXPECT_EQ(shown(r.number, SettingsTableModel::default_column), r.default_value);
    }
    EXPECT_EQ(shown(2), "ZARN V3.07");  // without the line end of the reply
    EXPECT_EQ(shown(2, SettingsTableModel::range_column), "up to 40 characters");
    // The name cell's tooltip gives the number and name, the kind of value and the range text used
    // in the range column.
    EXPECT_EQ(cell(141, SettingsTableModel::name_column).data(Qt::ToolTipRole).toString(),
              "Variable 141: press_cmd\nscaled integer\nRange 410..2990 (0..438 BAR)");

    // Only the values that have a unit change. 341 bar × 14.5038 ≈ 4945.8 psi, shown as 4946. The
    // range converts from the unrounded bar limit, so 437.7 bar becomes 6348 psi. The default
    // column follows the switch as well.
    system.set_display_units(1);
    const Row psi[] = {
        {141, "4946", "PSI", "410..2990 (0..6348 PSI)", "4946"},
        {34, "4061", "PSI", "100..500 (1450..7251 PSI)", "4061"},
        {23, "60", "", "1..255", "60"},
    };
    for (const Row& r : psi) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(shown(r.number), r.value);
        EXPECT_EQ(shown(r.number, SettingsTableModel::unit_column), r.unit);
        EXPECT_EQ(shown(r.number, SettingsTableModel::range_column), r.range);
        EXPECT_EQ(shown(r.number, SettingsTableModel::default_column), r.default_value);
    }
}

TEST_F(AllSettingsPageTest, AnEntryGoesToTheControllerAsTheRawValueOfItsUnits) {
    struct Case {
        int number;
        int level;
        const char* typed;
        int raw;
        const char* shown_after;
    };
    // 300 bar becomes 410 + 300 × 2063 / 350 ≈ 2178.3, sent as 2178. For 136, −20 becomes 32767 −
    // 20 = 32747.
    const Case cases[] = {
        {141, 1, "300", 2178, "300"},  // 0..350 bar over 410..2473 counts; a user setting, at basic access
        {23, 2, "30", 30, "30"},
        {136, 2, "-20", 32747, "-20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        set_access_level(c.level);
        // The changed count is reset before each entry, so the check below counts this entry
        // alone.
        system.tx.setttings_changed = 0;
        const sim::SimCounters before = controller().counters();
        type_entry(c.number, c.typed);
        EXPECT_EQ(controller().value(c.number), c.raw);
        // An accepted entry costs exactly one value frame and one write frame, and it leaves the
        // status line empty.
        EXPECT_EQ(controller().counters().value_frames, before.value_frames + 1);
        EXPECT_EQ(controller().counters().write_frames, before.write_frames + 1);
        EXPECT_EQ(controller().counters().last_written.at(c.number), c.raw);
        EXPECT_EQ(system.tx.setttings_changed, 1);
        EXPECT_EQ(shown(c.number), c.shown_after);
        EXPECT_EQ(status(), "");
    }
}

TEST_F(AllSettingsPageTest, AnEntryThatIsNotTakenPutsTheStoredValueBackAndSendsNothing) {
    // Variable 159 is set to 300 first, and the first case below depends on that value being in
    // place.
    set_access_level(2);
    type_entry(159, "300");
    ASSERT_EQ(shown(159), "300");

    struct Case {
        int number;
        const char* typed;
        End end;
        const char* status;
        int units = 0;  // 1: psi
    };
    const Case cases[] = {
        {141, "350", End::enter, ""},  // above the maximum pressure: the write path refuses it
        {141, "999", End::enter, "Variable 141: 999 is outside 410..2990 (0..438 BAR)"},
        {141, "abc", End::enter, "Variable 141: \"abc\" is not a number"},
        {23, "2.5", End::enter, "Variable 23: \"2.5\" is not a whole number"},
        {23, "", End::enter, "Variable 23: no value entered"},
        {23, "70", End::escape, ""},
        {23, "70", End::click_away, ""},
        // A range in bar typed in psi: 9000 psi is 620 bar, and 4070 psi the 280 bar held already.
        {34, "9000", End::enter, "Variable 34: 9000 is outside 100..500 (1450..7251 PSI)", 1},
        {34, "4070", End::enter, "", 1},
    };
    // For every refused entry, no frame of any kind may go out, the controller keeps its raw
    // value, the cell shows the stored value again and no editor stays open.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.number) + (c.units ? " in psi" : ""));
        // The units are switched only when they differ, so the psi cases come last and the bar
        // cases before them run in bar.
        if (system.variables.display_units != c.units) system.set_display_units(c.units);
        const QString stored = shown(c.number);
        const int raw = controller().value(c.number);
        const int frames = controller().counters().frames();
        type_entry(c.number, c.typed, c.end);
        EXPECT_EQ(controller().counters().frames(), frames);
        EXPECT_EQ(controller().value(c.number), raw);
        EXPECT_EQ(shown(c.number), stored);
        EXPECT_EQ(open_editor(), nullptr);
        // Escape and a click away are checked only for sending nothing; their status line is not
        // compared.
        if (c.end == End::enter) {
            EXPECT_EQ(status(), c.status);
        }
    }
}

TEST_F(AllSettingsPageTest, CellsAreEditableWhereTheAccessLevelAllows) {
    struct Case {
        int level;
        int number;
        bool editable;
    };
    // kEditableRole shows what the access level permits. For example, 11 at level 1 is permitted,
    // but it is a text, so the line after the role check expects its cell to stay closed to
    // typing.
    const Case cases[] = {
        {0, 141, false}, {0, 23, false}, {1, 141, true}, {1, 23, false}, {1, 18, false}, {2, 23, true},
        {2, 136, true},  {2, 18, false}, {2, 70, false}, {5, 18, true},  {5, 70, true},  {1, 11, true},
        {0, 11, false},  {2, 1, false},  {5, 1, true},   {5, 12, false},  // a test record: not edited from
                                                                          // the information page's prompt
    };
    for (const Case& c : cases) {
        set_access_level(c.level);
        const QModelIndex value = cell(c.number);
        EXPECT_EQ(value.data(SettingsTableModel::kEditableRole).toBool(), c.editable)
            << "variable " << c.number << " at level " << c.level;
        // A text is never typed into its cell: it has a prompt of its own.
        const bool in_cell = c.editable && system.variables.find(c.number)->kind != kind_text;
        EXPECT_EQ(value.flags().testFlag(Qt::ItemIsEditable), in_cell)
            << "variable " << c.number << " at level " << c.level;
    }
}

TEST_F(AllSettingsPageTest, EnterOnATextRowPromptsForTheTextWhereTheLevelAllows) {
    set_access_level(0);
    table()->setCurrentIndex(cell(11, SettingsTableModel::name_column));
    QTest::keyClick(table(), Qt::Key_Return);
    // At level 0 no text prompt may appear, and the status line says why.
    EXPECT_FALSE(ui.logged("ENTER TEXT"));
    EXPECT_EQ(status(), "Variable 11 cannot be changed at access level 0");

    set_access_level(1);
    // The answer is queued before the key press because the prompt is answered from the script at
    // the moment it is asked.
    ui.text_answers.push_back(std::string("Press 7"));
    table()->setCurrentIndex(cell(11, SettingsTableModel::name_column));
    QTest::keyClick(table(), Qt::Key_Return);
    EXPECT_EQ(controller().text(11), "Press 7");
    EXPECT_EQ(shown(11), "Press 7");
    EXPECT_EQ(system.tx.setttings_changed, 1);
}

TEST_F(AllSettingsPageTest, TheMarkAndTintFollowAValueThatDiffersFromItsDefault) {
    set_access_level(2);
    const int factory = system.variables.find(23)->default_value;
    // The tint has to cover every column and agree with the mark in the differs column; the lambda
    // returns the mark.
    auto marked = [this] {
        bool tinted = true;
        for (int column = 0; column < SettingsTableModel::kColumnCount; ++column)
            tinted = tinted && cell(23, column).data(Qt::BackgroundRole) == QVariant(QColor(0xFFCCCC));
        const bool mark = shown(23, SettingsTableModel::differs_column) == SettingsTableModel::kDiffersMark;
        EXPECT_EQ(mark, tinted);
        return mark;
    };
    // Returning to the default after a differing value must clear both the mark and the tint, not
    // only set them.
    type_entry(23, QString::number(factory));
    EXPECT_FALSE(marked());
    type_entry(23, QString::number(factory + 1));
    EXPECT_TRUE(marked());
    type_entry(23, QString::number(factory));
    EXPECT_FALSE(marked());
}

TEST_F(AllSettingsPageTest, ARefreshRepaintsOnlyTheRowsThatChanged) {
    QSignalSpy changed(page->model(), &SettingsTableModel::dataChanged);
    QSignalSpy reset(page->model(), &SettingsTableModel::modelReset);
    // A full refresh and a change of access limits with no value changed must not emit dataChanged
    // at all.
    system.display.update_all_variable_controls();
    system.access.limit_access();
    EXPECT_EQ(changed.count(), 0);

    // Changing one value in the simulator and reading it back must give a single dataChanged whose
    // top-left and bottom-right both lie on that variable's row.
    controller().set_value(23, 61);
    system.tx.read_pump_variable(23);
    system.display.update_variable_controls(23);
    ASSERT_EQ(changed.count(), 1);
    const int row = page->model()->row_of(23);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), row);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), row);
    EXPECT_EQ(shown(23), "61");

    changed.clear();
    // After that, a full refresh finds nothing new, and the model is never reset, which would
    // repaint every row.
    system.display.update_all_variable_controls();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}

}  // namespace
}  // namespace zarn
