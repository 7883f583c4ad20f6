// The production test's ratings page (titled SPECIFICATION), driven as a tester drives it
// against the in-process simulator on the virtual clock.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "desktop_fixture.h"
#include "gui/production/production_panel.h"
#include "gui/production/test_modes_button.h"

namespace zarn {
namespace {

class RatingsPageTest : public testing::DesktopFixture {
protected:
    // The program connected to a controller holding `held`, the production test open at its
    // ratings page (reached with the mode selection's SPECIFICATION button).
    void open_ratings(const std::map<int, int>& held) {
        make("", true);
        for (const auto& [number, value] : held) program->simulator()->set_value(number, value);
        ASSERT_EQ(program->start(), 1);
        program->system().access.access_level = 4;  // the production code was given
        panel = program->window()->test_modes()->production_panel();
        program->window()->test_modes()->open_production_test();
        ASSERT_TRUE(panel->isVisible());
        auto* button = panel->findChild<QPushButton*>("pt_specification");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(panel->findChild<QLabel*>("pt_title")->text(), "PRODUCTION TP - SPECIFICATION");
        ratings = panel->findChild<QWidget*>("pt_ratings");
        ASSERT_NE(ratings, nullptr);
        ASSERT_TRUE(ratings->isVisible());
    }
    QString text_of(const char* name) {
        if (auto* field = ratings->findChild<QAbstractSpinBox*>(name)) return field->text();
        auto* label = ratings->findChild<QLabel*>(name);
        return label ? label->text() : QString("no control %1").arg(name);
    }
    // The unit label behind a field.
    QString unit_of(const char* name) {
        QWidget* row = ratings->findChild<QWidget*>(name)->parentWidget();
        return row->findChildren<QLabel*>().first()->text();
    }
    void choose_units(int units) {
        auto* ring = find<QComboBox>("units_ring");
        ring->setFocus();
        QTest::keyClick(ring, units == 1 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(program->system().variables.display_units, units);
    }

    ProductionPanel* panel = nullptr;
    QWidget* ratings = nullptr;
};

// Maximum pressure 159: 0..420 bar or 0..6091 psi over counts 410..2990. 840 counts are
// 430 * 420 / 2580 = 70 bar and 430 * 6091 / 2580 = 1015.2 psi. The margin pressure 181 has the
// same span over counts 0..2580: 430 counts are 70 bar, 1015 psi. 3000 psi typed are
// 3000 * 2580 / 6091 + 410 = 1680.7, written as 1680 counts.
TEST_F(RatingsPageTest, PressuresFollowTheUnitsAndATypedMaximumReachesTheController) {
    open_ratings({{33, 0}, {159, 840}, {181, 430}});
    EXPECT_EQ(text_of("pt_unit_text"), "BAR");
    EXPECT_EQ(text_of("pt_max_pressure"), "70");
    EXPECT_EQ(unit_of("pt_max_pressure"), "BAR");
    EXPECT_EQ(text_of("pt_margin_pressure"), "70");

    choose_units(1);
    EXPECT_EQ(text_of("pt_unit_text"), "PSI");
    EXPECT_EQ(text_of("pt_max_pressure"), "1015");
    EXPECT_EQ(unit_of("pt_max_pressure"), "PSI");
    EXPECT_EQ(text_of("pt_margin_pressure"), "1015");

    type_into(ratings->findChild<QAbstractSpinBox*>("pt_max_pressure"), "3000");
    EXPECT_EQ(program->simulator()->value(159), 1680);

    choose_units(0);
    EXPECT_EQ(text_of("pt_unit_text"), "BAR");
    EXPECT_EQ(text_of("pt_max_pressure"), "207");  // 1270 * 420 / 2580 = 206.7
}

// The page reads the ratings when it opens: a maximum changed in the controller since the
// connection shows as it is now (1700 counts: 1290 * 420 / 2580 = 210 bar).
TEST_F(RatingsPageTest, OpeningThePageShowsTheRatingsReadNow) {
    make("", true);
    program->simulator()->set_value(33, 0);
    ASSERT_EQ(program->start(), 1);
    program->system().access.access_level = 4;
    program->simulator()->set_value(159, 1700);
    panel = program->window()->test_modes()->production_panel();
    program->window()->test_modes()->open_production_test();
    QTest::mouseClick(panel->findChild<QPushButton*>("pt_specification"), Qt::LeftButton);
    ratings = panel->findChild<QWidget*>("pt_ratings");
    ASSERT_NE(ratings, nullptr);
    EXPECT_EQ(text_of("pt_max_pressure"), "210");
}

// The fail-safe displacement 57 in the form of the pump's type: 0..100 % over counts 100..4000
// for a standard pump (200 counts are 2.6 %), -100..100 % for an over-center one (2050 counts are
// 0 %), and a value to read only for valve type 0 (3900 counts: 97.4 %, or 94.9 % on the
// over-center span). Each pump is read from the controller while the page is open.
TEST_F(RatingsPageTest, TheFailSafeDisplacementTakesTheFormOfThePumpType) {
    open_ratings({{27, 0}, {28, 1}, {57, 200}});
    struct Case {
        int over_center, valve_type, failsafe;
        std::string shown;
        QString text;
    };
    const Case cases[] = {
        {0, 1, 200, "pt_failsafe_standard", "2.6"},       {1, 1, 2050, "pt_failsafe_over_center", "0.0"},
        {0, 0, 3900, "pt_failsafe_valve_type_0", "97.4"}, {1, 0, 3900, "pt_failsafe_valve_type_0", "94.9"},
        {0, 1, 200, "pt_failsafe_standard", "2.6"},
    };
    System& s = program->system();
    auto expect_shown = [&](const std::string& shown) {
        for (std::string set :
             {"pt_failsafe_standard", "pt_failsafe_over_center", "pt_failsafe_valve_type_0"}) {
            QWidget* row = ratings->findChild<QWidget*>(QString::fromStdString(set + "_set"));
            ASSERT_NE(row, nullptr) << set;
            EXPECT_EQ(row->isVisible(), set == shown) << set;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "27=" << c.over_center << " 28=" << c.valve_type);
        program->simulator()->set_value(27, c.over_center);
        program->simulator()->set_value(28, c.valve_type);
        program->simulator()->set_value(57, c.failsafe);
        ASSERT_EQ(s.tx.read_pump_variables(1), Transactions::kReadComplete);
        s.display.update_all_variable_controls();
        expect_shown(c.shown);
        EXPECT_EQ(text_of(c.shown.c_str()), c.text);
    }
    EXPECT_TRUE(ratings->findChild<QAbstractSpinBox*>("pt_failsafe_valve_type_0")->isReadOnly());

    // The tester makes the pump an over-center one on the settings page: its 200 counts are
    // -100 + 200 * 100 / 3900 = -94.9 % on the over-center span. A -50 % typed there is
    // 50 * 3900 / 200 + 100 = 1075 counts.
    auto* pump_type = find<QWidget>("quick_settings_page")->findChild<QComboBox*>("var27");
    ASSERT_NE(pump_type, nullptr);
    pump_type->setFocus();
    QTest::keyClick(pump_type, Qt::Key_Down);
    ASSERT_EQ(program->simulator()->value(27), 1);
    expect_shown("pt_failsafe_over_center");
    EXPECT_EQ(text_of("pt_failsafe_over_center"), "-94.9");
    type_into(ratings->findChild<QAbstractSpinBox*>("pt_failsafe_over_center"), "-50");
    EXPECT_EQ(program->simulator()->value(57), 1075);

    // Variable 27 written alone, as from the engineer panel: the same 1075 counts are
    // (1075 - 100) * 100 / 3900 = 25 % of a standard pump.
    s.tx.set_variable_int(27, 0);
    expect_shown("pt_failsafe_standard");
    EXPECT_EQ(text_of("pt_failsafe_standard"), "25.0");
}

}  // namespace
}  // namespace zarn
