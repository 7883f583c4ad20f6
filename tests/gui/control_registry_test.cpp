/*
 * Checks how the control registry binds widgets to two-number keys and routes each write according
 * to the widget's type. Each test builds plain Qt widgets on the stack, adds them under keys,
 * calls the registry's setters, and reads the results back from the widgets themselves. A value
 * becomes text, a number, a tick or a lamp colour depending on the widget and, for lists and
 * lamps, on the kind given at registration. Calls for keys that were never added, or for widgets
 * destroyed after registration, leave everything as it was.
 */
#include "gui/widgets/control_registry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <memory>

#include "qt_application.h"

namespace zarn {
namespace {

class ControlRegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensure_application(); }

    // A fresh registry is made for each test, so keys used in one test never refer to widgets from
    // another.
    ControlRegistry registry;
};

TEST_F(ControlRegistryTest, TextAndNumbersReachTheWidgetsByType) {
    QLabel label;
    QLineEdit line;
    QSpinBox spin;
    QProgressBar bar;
    QCheckBox box;
    registry.add({1, 1}, &label);
    registry.add({1, 2}, &line);
    registry.add({1, 3}, &spin);
    registry.add({1, 4}, &bar);
    registry.add({1, 5}, &box);

    registry.set_text({1, 1}, "Connected on COM 3");
    // A number sent to a line edit shows as its decimal text, so 1234 becomes "1234".
    registry.set_value({1, 2}, 1234);
    // The range is set first because a QSpinBox defaults to 0 to 99, which would clamp 250 down to
    // 99.
    spin.setRange(0, 500);
    registry.set_value({1, 3}, 250);
    // A progress bar holds whole numbers, and 64.6 is rounded to 65 rather than truncated to 64.
    registry.set_value({1, 4}, 64.6);
    // A value of 1 ticks the check box; the 0 below clears it again.
    registry.set_value({1, 5}, 1);

    EXPECT_EQ(label.text(), "Connected on COM 3");
    EXPECT_EQ(line.text(), "1234");
    EXPECT_EQ(spin.value(), 250);
    EXPECT_EQ(bar.value(), 65);
    EXPECT_TRUE(box.isChecked());
    registry.set_value({1, 5}, 0);
    EXPECT_FALSE(box.isChecked());
}

TEST_F(ControlRegistryTest, TheCoresWritesDoNotFireTheWidgetsOwnChangeSignals) {
    QSpinBox spin;
    spin.setRange(0, 100);
    registry.add({3, 1}, &spin);
    // The spy counts valueChanged emissions, and a count of 0 shows that the registry's write does
    // not reach handlers tied to user edits.
    QSignalSpy changed(&spin, &QSpinBox::valueChanged);
    registry.set_value({3, 1}, 40);
    EXPECT_EQ(spin.value(), 40);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ControlRegistryTest, ARangeWithDecimalsLetsADoubleSpinBoxHoldTheScaledValue) {
    QDoubleSpinBox spin;
    registry.add({4, 1}, &spin);
    // One call sets the minimum, the maximum and two decimals, so the spin box then rounds 123.456
    // to 123.46.
    registry.set_range({4, 1}, -10.0, 250.5, 2);
    registry.set_value({4, 1}, 123.456);
    EXPECT_EQ(spin.decimals(), 2);
    EXPECT_DOUBLE_EQ(spin.minimum(), -10.0);
    EXPECT_DOUBLE_EQ(spin.maximum(), 250.5);
    EXPECT_DOUBLE_EQ(spin.value(), 123.46);
}

TEST_F(ControlRegistryTest, AComboSelectsTheItemWhoseValueIsSetNotItsPosition) {
    QComboBox combo;
    registry.add({5, 1}, &combo);
    // Each pair is a value and its text; set_value later matches the value, not the row.
    registry.set_items({5, 1}, {{10, "bar"}, {20, "psi"}, {30, "MPa"}});
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "psi");
    registry.set_value({5, 1}, 30);
    EXPECT_EQ(combo.currentText(), "MPa");
    registry.set_value({5, 1}, 2);  // no item has this value: the choice stays
    EXPECT_EQ(combo.currentText(), "MPa");
    // Rebuilding the list in another order keeps MPa chosen, now at row 0, because the selection
    // follows its value 30.
    registry.set_items({5, 1}, {{30, "MPa"}, {10, "bar"}});
    EXPECT_EQ(combo.currentText(), "MPa");
}

TEST_F(ControlRegistryTest, ACheckListTicksTheItemWithTheGivenValue) {
    QListWidget list;
    // check_list registers the list widget as a set of tickable items rather than a single choice.
    registry.add({6, 1}, &list, ControlRegistry::Kind::check_list);
    registry.set_items({6, 1}, {{101, "Overpressure"}, {205, "Low supply"}, {300, "Sensor fault"}});
    ASSERT_EQ(list.count(), 3);
    // 205 is the value of the second item, so only row 1 is ticked.
    registry.set_checked({6, 1}, 205, true);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Unchecked);
    registry.set_checked({6, 1}, 205, false);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
}

TEST_F(ControlRegistryTest, DimmingDisablesAndAnIndicatorOnlyStopsTakingInput) {
    QLineEdit line;
    QCheckBox box;
    registry.add({7, 1}, &line);
    registry.add({7, 2}, &box);
    registry.set_dimmed({7, 1}, true);
    EXPECT_FALSE(line.isEnabled());
    registry.set_dimmed({7, 1}, false);
    EXPECT_TRUE(line.isEnabled());
    // A line edit that is not operable becomes read-only but stays enabled, unlike a dimmed one.
    registry.set_operable({7, 1}, false);
    EXPECT_TRUE(line.isReadOnly());
    EXPECT_TRUE(line.isEnabled());
    // A check box has no read-only mode, so it is made transparent to mouse events instead and
    // also stays enabled.
    registry.set_operable({7, 2}, false);
    EXPECT_TRUE(box.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(box.isEnabled());
}

TEST_F(ControlRegistryTest, ALitLampShowsItsColourAsItsFaceAndALabelAsItsText) {
    QFrame lamp;
    QLabel label;
    // The lamp kind makes set_value switch a frame between its lit colour and an off face.
    registry.add({8, 1}, &lamp, ControlRegistry::Kind::lamp);
    registry.add({8, 2}, &label);
    // 0xFFFF00 is read as RGB, which gives the QColor(255, 255, 0) checked below.
    registry.set_color({8, 1}, 0xFFFF00);
    registry.set_value({8, 1}, 1);
    // On a label the colour goes to the text, not to the background.
    registry.set_color({8, 2}, 0xFF0000);
    EXPECT_EQ(lamp.palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_TRUE(lamp.autoFillBackground());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Turning the lamp off changes its face, and relighting it restores the stored colour without
    // setting the colour again.
    registry.set_value({8, 1}, 0);
    const QColor off = lamp.palette().color(QPalette::Window);
    EXPECT_NE(off, QColor(255, 255, 0));
    registry.set_value({8, 1}, 1);
    EXPECT_EQ(lamp.palette().color(QPalette::Window), QColor(255, 255, 0));
}

TEST_F(ControlRegistryTest, LogLinesGoOnTopOrAtTheBottom) {
    QPlainTextEdit log;
    registry.add({9, 1}, &log);
    registry.append_line({9, 1}, "first");
    registry.append_line({9, 1}, "second");
    // insert_line_top puts its line above both earlier lines, giving newest, first, second.
    registry.insert_line_top({9, 1}, "newest");
    EXPECT_EQ(log.toPlainText(), "newest\nfirst\nsecond");
}

TEST_F(ControlRegistryTest, CallsForUnknownOrDestroyedControlsAreIgnored) {
    QLabel label("unchanged");
    registry.add({10, 1}, &label);
    // The neighbouring key {10, 2} was never added, so the bound label is untouched.
    registry.set_text({10, 2}, "elsewhere");
    registry.set_text({0, 1}, "unbound");
    registry.set_items({11, 1}, {{1, "a"}});
    registry.set_checked({11, 1}, 1, true);
    registry.set_dimmed({11, 1}, true);
    EXPECT_EQ(label.text(), "unchanged");
    EXPECT_TRUE(label.isEnabled());

    auto gone = std::make_unique<QLineEdit>();
    registry.add({10, 3}, gone.get());
    // Deleting the widget after add unbinds it: find returns null, and the later setters do
    // nothing rather than reach the deleted widget.
    gone.reset();
    EXPECT_EQ(registry.find({10, 3}), nullptr);
    registry.set_text({10, 3}, "after");
    registry.set_value({10, 3}, 5);
}

}  // namespace
}  // namespace zarn
