#include <gtest/gtest.h>

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QTableView>
#include <map>
#include <set>

#include "desktop_fixture.h"
#include "gui/settings/settings_table_model.h"
#include "keyboard_walk.h"

namespace zarn {
namespace {

using testing::tab_through_page;

constexpr const char* kQuietNotice = "Click button to permanently store settings>>";

// The desktop program against the simulated controller, the controller's values set before the
// program connects, as a controller is found in the field.
class SettingFieldsTest : public testing::DesktopFixture {
protected:
    DesktopProgram& start_with(const std::map<int, int>& held) {
        DesktopProgram& p = make("", true);
        for (const auto& [number, value] : held) p.simulator()->set_value(number, value);
        EXPECT_EQ(p.start(), 1);
        return p;
    }

    // The units chosen as a person does, with the keyboard on the units list.
    void choose_units(int units) {
        auto* ring = find<QComboBox>("units_ring");
        ring->setFocus();
        QTest::keyClick(ring, units == 1 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(program->system().variables.display_units, units);
    }

    // Value frames (0x30 ...) and write frames (0x31 with the write bit) the controller received.
    std::vector<sim::FrameBytes> writes_since(size_t first) {
        std::vector<sim::FrameBytes> writes;
        for (const sim::FrameBytes& f : frames_since(first))
            if (f[0] == 0x30 || (f[0] == 0x31 && (f[1] & 0x80))) writes.push_back(f);
        return writes;
    }

    std::string field_text(const char* name) { return find<QAbstractSpinBox>(name)->text().toStdString(); }

    // The tooltip the field shows when the person points at it.
    std::string tooltip_of(QWidget* field) {
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &hover);
        return field->toolTip().toStdString();
    }

    std::string range_in_table(int number) {
        QAbstractItemModel* rows = find<QTableView>("settings_table")->model();
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QModelIndex index = rows->index(r, SettingsTableModel::range_column);
            if (index.data(SettingsTableModel::kNumberRole).toInt() == number)
                return index.data().toString().toStdString();
        }
        return {};
    }

    QLabel* message_text() { return program->ui().message_panel()->findChild<QLabel*>("message_text"); }
};

// Tabbing through a page, or through the values of the table with Enter and Tab, sends nothing,
// however the value shown would convert back: 341 bar shown for 2420 counts gives 2419, 48.7 %
// for 2000 counts gives 1999, 4061 psi for 280 bar gives 279 bar. A value the controller holds
// beyond the scale's own span (2990 counts is 437.7 bar on the 0..350 bar scale) is shown as it is.
TEST_F(SettingFieldsTest, MovingThroughEveryPageWithTheKeyboardSendsNothing) {
    struct Walk {
        const char* controller;
        std::map<int, int> held;
        int units;
        std::map<std::string, std::string> shown_after;
        std::vector<const char*> reached;
    };
    const Walk walks[] = {
        // Control mode 32 puts the displacement, pressure and load sense commands in use.
        {"ZARN",
         {{33, 1}, {20, 32}, {141, 2420}, {159, 2990}, {41, 2000}},
         0,
         {{"var141", "341"}, {"var159", "438"}, {"var41", "48.7"}, {"var34", "280"}},
         {"var41", "var63", "var141", "var159", "var181", "var34", "var81", "qview_displacement_command"}},
        {"ZARN in psi",
         {{33, 1}, {20, 32}, {141, 2420}, {159, 2990}, {41, 2000}},
         1,
         {{"var141", "4946"}, {"var159", "6348"}, {"var34", "4061"}},
         {"var141", "var159", "var34"}},
        // An OLVE controller keeps the 0..420 bar scale; mode 10 puts the torque command in use.
        {"OLVE",
         {{33, 2}, {20, 10}, {141, 2420}, {159, 2990}},
         0,
         {{"var141", "328"}, {"var159", "420"}},
         {"var141", "var159", "var231"}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.controller);
        DesktopProgram& p = start_with(w.held);
        MainWindow* window = p.window();
        const size_t before = frames_so_far();
        // The units chosen last are remembered from one start to the next.
        if (p.system().variables.display_units != w.units) choose_units(w.units);

        std::set<std::string> reached;
        for (int page = 0; page < window->tabs()->count(); ++page)
            for (QWidget* widget : tab_through_page(window, page))
                reached.insert(widget->objectName().toStdString());
        // The table: each value opened with Enter and left with Tab, as a person goes through them.
        auto* table = find<QTableView>("settings_table");
        QAbstractItemModel* rows = table->model();
        int opened = 0;
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QModelIndex value = rows->index(r, SettingsTableModel::value_column);
            if (!(value.flags() & Qt::ItemIsEditable)) continue;
            table->setCurrentIndex(value);
            QTest::keyClick(table, Qt::Key_Return);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_NE(editor, table) << "row " << r << " did not open";
            QTest::keyClick(editor, Qt::Key_Tab);
            QApplication::processEvents();
            ++opened;
        }

        for (const char* field : w.reached) EXPECT_TRUE(reached.count(field)) << field << " was not reached";
        EXPECT_GT(opened, 20);
        for (const sim::FrameBytes& f : writes_since(before))
            ADD_FAILURE() << "sent " << int(f[0]) << " " << int(f[1]) << " " << int(f[2]) << " " << int(f[3]);
        for (const auto& [number, value] : w.held) EXPECT_EQ(p.simulator()->value(number), value) << number;
        EXPECT_EQ(find<QLabel>("save_notice")->text().toStdString(), kQuietNotice);
        for (const auto& [field, text] : w.shown_after) EXPECT_EQ(field_text(field.c_str()), text) << field;
        program.reset();
    }
}

// A number typed outside the variable's range is refused with that range, and nothing is sent;
// the range is the one the field's tooltip and the "All settings" table give: the counts the
// variable may hold, on the scale in force (0..350 bar over 410..2473 counts on a ZARN
// controller, so 2990 counts is 438 bar).
TEST_F(SettingFieldsTest, ANumberTypedOutsideItsRangeIsRefusedWithTheRangeShownEverywhere) {
    struct Case {
        int units;
        const char* field;
        const char* typed;
        int sent;  // the count written, or -1 for none
        const char* tooltip;
        const char* range;
        const char* message;
        const char* shown_after;
    };
    const Case cases[] = {
        {0, "var159", "999", -1, "Variable 159: Maximum pressure\nRange 410..2990 (0..438 BAR)",
         "410..2990 (0..438 BAR)", "Variable 159: 999 is outside 410..2990 (0..438 BAR)", "438"},
        {0, "var141", "-5", -1, "Variable 141: Pressure command\nRange 410..2990 (0..438 BAR)",
         "410..2990 (0..438 BAR)", "Variable 141: -5 is outside 410..2990 (0..438 BAR)", "341"},
        {0, "var81", "5000", -1, "Variable 81: Analog command input maximum counts\nRange 0..4095", "0..4095",
         "Variable 81: 5000 is outside 0..4095", "3900"},
        // 300 / (350 / 2063) + 410 = 2178.3
        {0, "var159", "300", 2178, nullptr, nullptr, "", "300"},
        // The end of the range as shown is the end itself, though 438 bar converts to 2991.7 counts.
        {0, "var159", "438", 2990, nullptr, nullptr, "", "438"},
        {1, "var34", "8000", -1, "Variable 34: Pressure range\nRange 100..500 (1450..7251 PSI)",
         "100..500 (1450..7251 PSI)", "Variable 34: 8000 is outside 100..500 (1450..7251 PSI)", "4061"},
        // 5000 / (350 * 14.5037738 / 2063) + 410 = 2441.98, kept as 2441, which shows as 4997.6 psi.
        {1, "var159", "5000", 2441, "Variable 159: Maximum pressure\nRange 410..2990 (0..6348 PSI)",
         "410..2990 (0..6348 PSI)", "", "4998"},
    };
    DesktopProgram& p = start_with({{33, 1}, {20, 32}, {141, 2420}, {159, 2990}, {81, 3900}, {34, 280}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + c.field);
        if (p.system().variables.display_units != c.units) choose_units(c.units);
        auto* field = find<QAbstractSpinBox>(c.field);
        const int number = QString(c.field).mid(3).toInt();
        message_text()->clear();
        const size_t before = frames_so_far();
        type_into(field, c.typed);

        const std::vector<sim::FrameBytes> writes = writes_since(before);
        if (c.sent < 0) {
            EXPECT_TRUE(writes.empty());
        } else {
            const std::vector<sim::FrameBytes> expected = {
                {0x30, static_cast<std::uint8_t>(c.sent >> 8), static_cast<std::uint8_t>(c.sent & 0xFF),
                 0x30},
                {0x31, 0x80, static_cast<std::uint8_t>(number), 0x31}};
            EXPECT_EQ(writes, expected);
        }
        EXPECT_EQ(message_text()->text().trimmed().toStdString(), c.message);
        EXPECT_EQ(field->text().toStdString(), c.shown_after);
        if (c.tooltip) {
            EXPECT_EQ(tooltip_of(field), c.tooltip);
        }
        if (c.range) {
            EXPECT_EQ(range_in_table(number), c.range);
        }
    }
}

}  // namespace
}  // namespace zarn
