#include <gtest/gtest.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "desktop_fixture.h"
#include "gui/engineer/engineer_command_panel.h"
#include "gui/engineer/engineer_panel.h"

namespace zarn {
namespace {

// The engineer's view of the bound controls on the pages: the focus shows a control's
// variable on the engineer panels, and at access level 5 a right click reads it from the controller.
class EngineerFollowTest : public testing::DesktopFixture {
protected:
    template <class W>
    W* at(Panel panel, int control) {
        auto* widget = qobject_cast<W*>(program->ui().controls().find(ctrl(panel, control)));
        EXPECT_NE(widget, nullptr) << panel << " " << control;
        return widget;
    }
    QString label(Panel panel, int control) { return at<QLabel>(panel, control)->text(); }

    // Gives a field the focus as a person does, by clicking into it, with the window active.
    void focus(QWidget* field) {
        program->window()->activateWindow();
        QApplication::setActiveWindow(program->window());
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
    }
    // A right click on the field: the context menu event its inner line gets, as Qt makes it
    // from the mouse.
    void right_click(QAbstractSpinBox* field) {
        QWidget* inner = field->findChild<QLineEdit*>();
        ASSERT_NE(inner, nullptr);
        const QPoint at_point(5, 5);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at_point, inner->mapToGlobal(at_point));
        QApplication::sendEvent(inner, &click);
    }
    // The read frames of a variable the controller received.
    int reads_of(int number, size_t since) {
        int reads = 0;
        for (const sim::FrameBytes& f : frames_since(since))
            if (f == sim::FrameBytes{0x31, static_cast<std::uint8_t>(number >> 8),
                                     static_cast<std::uint8_t>(number & 0xFF), 0x31})
                ++reads;
        return reads;
    }
};

TEST_F(EngineerFollowTest, AFieldThatGetsTheFocusShowsItsVariableOnBothEngineerPanels) {
    start("dev", true);
    program->command_panel()->show();
    const size_t before = frames_so_far();
    focus(find<QSpinBox>("var92"));

    EXPECT_EQ(at<QSpinBox>(devPanel, dev::number)->value(), 92);
    EXPECT_EQ(at<QSpinBox>(devPanel, dev::value)->value(), program->system().variables.find(92)->value);
    EXPECT_EQ(at<QSpinBox>(varlistPanel, varlist::number)->value(), 92);
    EXPECT_EQ(label(varlistPanel, varlist::name), "Analog ramp up time (s)");
    EXPECT_EQ(program->system().engineer.number(), 92);

    // A scaled field: the summary shows its scale as well.
    focus(find<QDoubleSpinBox>("var63"));
    EXPECT_EQ(at<QSpinBox>(varlistPanel, varlist::number)->value(), 63);
    EXPECT_EQ(label(varlistPanel, varlist::unit_name0), "%");
    EXPECT_EQ(at<QSpinBox>(varlistPanel, varlist::count_max)->value(), 4000);
    EXPECT_TRUE(at<QSpinBox>(varlistPanel, varlist::count_max)->isEnabled());
    EXPECT_EQ(at<QSpinBox>(devPanel, dev::number)->value(), 63);
    // Showing is not reading.
    EXPECT_EQ(reads_of(92, before) + reads_of(63, before), 0);
}

TEST_F(EngineerFollowTest, WithTheFollowSwitchOffOnlyTheEngineerPanelFollows) {
    start("dev", true);
    focus(find<QSpinBox>("var92"));
    at<QCheckBox>(varlistPanel, varlist::follow_switch)->click();
    ASSERT_FALSE(program->system().display.varlist_follow);
    focus(find<QSpinBox>("var94"));
    EXPECT_EQ(at<QSpinBox>(devPanel, dev::number)->value(), 94);
    EXPECT_EQ(at<QSpinBox>(varlistPanel, varlist::number)->value(), 92);
    EXPECT_EQ(program->system().engineer.number(), 92);

    at<QCheckBox>(varlistPanel, varlist::follow_switch)->click();
    focus(find<QSpinBox>("var92"));
    focus(find<QSpinBox>("var94"));
    EXPECT_EQ(at<QSpinBox>(varlistPanel, varlist::number)->value(), 94);
}

TEST_F(EngineerFollowTest, ARightClickAtLevelFiveReadsTheVariableFromTheController) {
    start("dev", true);
    System& s = program->system();
    ASSERT_EQ(s.access.access_level, 5);
    // The controller's value changed behind the program's back.
    program->simulator()->set_value(92, 37);
    ASSERT_NE(s.variables.find(92)->value, 37);
    const size_t before = frames_so_far();
    right_click(find<QSpinBox>("var92"));

    EXPECT_EQ(reads_of(92, before), 1);
    EXPECT_EQ(s.variables.find(92)->value, 37);
    EXPECT_EQ(find<QSpinBox>("var92")->value(), 37);
    EXPECT_EQ(label(varlistPanel, varlist::read_dec), "37");
    EXPECT_EQ(label(varlistPanel, varlist::read_hex), "25");
    EXPECT_EQ(at<QSpinBox>(varlistPanel, varlist::value_dec)->value(), 37);
    EXPECT_EQ(at<QSpinBox>(devPanel, dev::number)->value(), 92);
    EXPECT_EQ(label(devPanel, dev::read_dec), "37");
    // Nothing was written.
    for (const sim::FrameBytes& f : frames_since(before)) EXPECT_NE(f[0], 0x30);
}

TEST_F(EngineerFollowTest, ARightClickBelowLevelFiveReadsNothing) {
    start("", true);
    System& s = program->system();
    ASSERT_LT(s.access.access_level, 5);
    program->simulator()->set_value(92, 37);
    const int held = s.variables.find(92)->value;
    const size_t before = frames_so_far();
    // The field's own menu comes up instead; it is closed again.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    right_click(find<QSpinBox>("var92"));
    EXPECT_EQ(reads_of(92, before), 0);
    EXPECT_EQ(s.variables.find(92)->value, held);
}

// The write with read-back, bound where the binding table gives one: a setting written from
// its field is read back after the engineer panel's delay and the value read shown there.
TEST_F(EngineerFollowTest, AWrittenSettingIsReadBackAfterTheDelayAndShownOnTheEngineerPanel) {
    start("dev", true);
    System& s = program->system();
    auto* delay = at<QDoubleSpinBox>(devPanel, dev::readback_delay);
    delay->setValue(2.0);
    ASSERT_DOUBLE_EQ(s.link.settings.readback_delay, 2.0);
    auto* shown = program->engineer_panel()->findChild<QLabel*>("readback63");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().isEmpty());
    const QList<QLabel*> names = program->engineer_panel()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [](QLabel* l) { return l->text() == "63 Maximum displacement limit"; }));

    const size_t before = frames_so_far();
    const double started = clock.timer();
    type_into(find<QDoubleSpinBox>("var63"), "80");
    const double took = clock.timer() - started;
    // 80 % of 100..4000 counts.
    const int raw = 3220;
    ASSERT_EQ(s.variables.find(63)->value, raw);
    const std::vector<sim::FrameBytes> sent = frames_since(before);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], (sim::FrameBytes{0x30, raw >> 8, raw & 0xFF, 0x30}));
    EXPECT_EQ(sent[1], (sim::FrameBytes{0x31, 0x80, 63, 0x31}));
    EXPECT_EQ(sent[2], (sim::FrameBytes{0x31, 0x00, 63, 0x31}));
    EXPECT_GE(took, 2.0);
    EXPECT_LT(took, 3.0);
    EXPECT_EQ(shown->text(), "3220");

    // A setting without a read-back is not read again.
    const size_t later = frames_so_far();
    type_into(find<QSpinBox>("var92"), "7");
    ASSERT_EQ(s.variables.find(92)->value, 7);
    EXPECT_EQ(reads_of(92, later), 0);
}

}  // namespace
}  // namespace zarn
