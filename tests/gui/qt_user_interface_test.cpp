/*
 * Tests QtUserInterface, the dialogs and panels the program asks its questions through, with no
 * program running. Each modal test first queues the person's answer with when_modal, then makes
 * the blocking call and checks the value it returns. Answers run inside the dialog's own event
 * loop and find controls either by object name ("message", "text_field", "ports", "baud") or by
 * visible button text. The message panel, the message window and the stop button are not modal, so
 * they are checked straight after the call.
 */
#include "gui/program/qt_user_interface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "qt_application.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::visible_buttons;
using testing::when_modal;

// SetUpTestSuite makes the one QApplication before any widget exists; ui is built fresh for each
// test.
class QtUserInterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensure_application(); }

    QtUserInterface ui;
};

QString label_text(QWidget* dialog) { return dialog->findChild<QLabel*>("message")->text(); }

TEST_F(QtUserInterfaceTest, TheMessagePanelShowsTheTextAndBothIndicatorsAtThePercent) {
    // A percent of 42 should show both the bar and the number. The panel should be 100 pixels high
    // and centred within 1 pixel on the screen's available area.
    ui.show_message_panel({.visible = true, .text = "\nReading settings", .indicators = true, .percent = 42});
    QWidget* panel = ui.message_panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>("message_text")->text(), "\nReading settings");
    auto* bar = panel->findChild<QProgressBar*>("message_bar");
    auto* number = panel->findChild<QLabel*>("message_percent");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(number->isVisible());
    EXPECT_EQ(bar->value(), 42);
    EXPECT_EQ(number->text(), "42");
    EXPECT_EQ(panel->height(), 100);
    QPoint middle = panel->screen()->availableGeometry().center();
    EXPECT_LE(std::abs(panel->geometry().center().x() - middle.x()), 1);
    EXPECT_LE(std::abs(panel->geometry().center().y() - middle.y()), 1);

    // tall makes the panel 415 high, and indicators set to false hides both the bar and the
    // number.
    ui.show_message_panel({.visible = true, .text = "Bulk read", .indicators = false, .tall = true});
    EXPECT_EQ(panel->height(), 415);
    EXPECT_EQ(panel->findChild<QLabel*>("message_text")->text(), "Bulk read");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(number->isVisible());

    // Without tall the height goes back to 100.
    ui.show_message_panel({.visible = true, .text = "Done", .indicators = true, .percent = 100});
    EXPECT_EQ(panel->height(), 100);
    EXPECT_EQ(bar->value(), 100);

    // A default state hides the panel.
    ui.show_message_panel(MessagePanelState{});
    EXPECT_FALSE(panel->isVisible());
}

// With two buttons, OK gives 1, Escape gives 0 and Return gives 1, so OK is the default button.
TEST_F(QtUserInterfaceTest, ConfirmAnswersOneForOkAndZeroForEscape) {
    when_modal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Store");
        EXPECT_EQ(label_text(dialog), "Store the settings?");
        ASSERT_EQ(visible_buttons(dialog).size(), 2);
        EXPECT_EQ(visible_buttons(dialog)[0]->text(), "OK");
        EXPECT_EQ(visible_buttons(dialog)[1]->text(), "Cancel");
        button_named(dialog, "OK")->click();
    });
    EXPECT_EQ(ui.confirm("Store", "Store the settings?", 2), 1);

    when_modal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(ui.confirm("Store", "Store the settings?", 2), 0);

    when_modal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    EXPECT_EQ(ui.confirm("Store", "Store the settings?", 2), 1);
}

// A single OK button must sit within 2 pixels of the dialog's horizontal middle.
TEST_F(QtUserInterfaceTest, ConfirmWithOneButtonShowsOnlyOkInTheMiddle) {
    when_modal([](QWidget* dialog) {
        ASSERT_EQ(visible_buttons(dialog).size(), 1);
        QPushButton* ok = button_named(dialog, "OK");
        ASSERT_NE(ok, nullptr);
        // The button's centre is mapped into dialog coordinates so it can be compared with the
        // dialog width.
        int centre = ok->mapTo(dialog, ok->rect().center()).x();
        EXPECT_LE(std::abs(centre - dialog->width() / 2), 2);
        ok->click();
    });
    EXPECT_EQ(ui.confirm("Note", "Pump disconnected", 1), 1);
}

// An empty fourth label drops that button. The result is the 1-based position of the pressed
// button: Skip gives 3, and Quit gives 4 when all four are shown.
TEST_F(QtUserInterfaceTest, FourButtonsWithAnEmptyFourthLabelOffersThreeAnswersInOrder) {
    when_modal([](QWidget* dialog) {
        QList<QPushButton*> shown = visible_buttons(dialog);
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[0]->text(), "Read");
        EXPECT_EQ(shown[1]->text(), "Write");
        EXPECT_EQ(shown[2]->text(), "Skip");
        // Esc is no answer here; the panel stays until a button is pressed.
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        shown[2]->click();
    });
    EXPECT_EQ(ui.four_buttons("Settings", "What now?", "Read", "Write", "Skip", ""), 3);

    when_modal([](QWidget* dialog) {
        ASSERT_EQ(visible_buttons(dialog).size(), 4);
        button_named(dialog, "Quit")->click();
    });
    EXPECT_EQ(ui.four_buttons("Settings", "What now?", "Read", "Write", "Skip", "Quit"), 4);
}

TEST_F(QtUserInterfaceTest, ATimedConfirmNobodyAnswersGivesZeroAfterItsTime) {
    // closes is false because the dialog ends itself. The message gains the seconds left after a
    // space, and the unanswered dialog returns 0.
    when_modal([](QWidget* dialog) { EXPECT_EQ(label_text(dialog), "Reconnecting in 1 Seconds"); }, false);
    EXPECT_EQ(ui.confirm_timed("Link", "Reconnecting in", 2, 1, true), 0);
}

// Cancel gives 2, and Return gives 1 for OK.
TEST_F(QtUserInterfaceTest, ATimedConfirmAnsweredGivesOneForOkAndTwoForCancel) {
    when_modal([](QWidget* dialog) { button_named(dialog, "Cancel")->click(); });
    EXPECT_EQ(ui.confirm_timed("Link", "Retry?", 2, 30, false), 2);
    when_modal([](QWidget* dialog) {
        EXPECT_EQ(label_text(dialog), "Retry?");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(ui.confirm_timed("Link", "Retry?", 2, 30, false), 1);
}

TEST_F(QtUserInterfaceTest, TheAccessCodeIsTypedIntoAMaskedFocusedField) {
    when_modal([](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("text_field");
        ASSERT_NE(field, nullptr);
        // The code field must be masked, limited to 19 characters and focused, so typing goes
        // straight into it.
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(field->maxLength(), 19);
        EXPECT_EQ(dialog->focusWidget(), field);
        QTest::keyClicks(field, "7731");
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(ui.enter_access_code("Access"), std::optional<std::string>("7731"));
}

TEST_F(QtUserInterfaceTest, EnterTextStartsWithTheInitialTextKeepsTheLimitAndCancelsToNothing) {
    when_modal([](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("text_field");
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(field->text(), "ABC");
        // The cursor moves to the end so the typed letters follow "ABC"; the limit of 6 keeps only
        // "DEF" of them.
        field->end(false);
        QTest::keyClicks(field, "DEFGH");
        EXPECT_EQ(field->text(), "ABCDEF");
        button_named(dialog, "OK")->click();
    });
    EXPECT_EQ(ui.enter_text("Model", "Model code", "ABC", 6), std::optional<std::string>("ABCDEF"));

    when_modal([](QWidget* dialog) { button_named(dialog, "Cancel")->click(); });
    // Cancel gives no text at all, not the initial text.
    EXPECT_EQ(ui.enter_text("Model", "Model code", "ABC", 6), std::nullopt);
}

TEST_F(QtUserInterfaceTest, SelectPortGivesTheChosenPortAndBaudRate) {
    when_modal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select Port");
        auto* list = dialog->findChild<QListWidget*>("ports");
        auto* baud = dialog->findChild<QComboBox*>("baud");
        // Ports 3 and 5 are listed as COM3 and COM5, and the baud rate starts at 38400.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "COM3");
        EXPECT_EQ(list->item(1)->text(), "COM5");
        EXPECT_EQ(baud->currentText(), "38400");
        list->setCurrentRow(1);
        baud->setCurrentIndex(baud->findText("19200"));
        button_named(dialog, "OK")->click();
    });
    // The chosen row is turned back into its port number, and the chosen baud text into a number.
    auto choice = ui.select_port("Select Port", "Choose the pump's port", {3, 5});
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->port, 5);
    EXPECT_EQ(choice->baud, 19200);
}

TEST_F(QtUserInterfaceTest, SelectPortWithNoPortsOffersOnlyCancel) {
    when_modal([](QWidget* dialog) {
        // With no ports, the only button is the uppercase CANCEL, and the result is empty.
        ASSERT_EQ(visible_buttons(dialog).size(), 1);
        button_named(dialog, "CANCEL")->click();
    });
    EXPECT_EQ(ui.select_port("Select Port", "No serial ports found", {}), std::nullopt);
}

// The window is not modal: it stays up with read-only text until its Close button hides it.
TEST_F(QtUserInterfaceTest, TheMessageWindowShowsReadOnlyTextUntilItsCloseButton) {
    ui.show_message_window("Model", "Line one\nLine two");
    QWidget* window = ui.message_window();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Model");
    auto* text = window->findChild<QPlainTextEdit*>("message_window_text");
    EXPECT_EQ(text->toPlainText(), "Line one\nLine two");
    EXPECT_TRUE(text->isReadOnly());
    button_named(window, "Close")->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(QtUserInterfaceTest, AStopButtonIsSeenPressedOnceAndDiscardingForgetsIt) {
    QPushButton stop("Stop");
    ControlRef ref{2, 7};
    // The stop button is registered under its ControlRef so that stop_pressed can be asked about
    // it.
    ui.controls().add(ref, &stop);
    EXPECT_FALSE(ui.stop_pressed(ref));
    stop.click();
    // A click reads as pressed once and then clears, so the second ask gives false.
    EXPECT_TRUE(ui.stop_pressed(ref));
    EXPECT_FALSE(ui.stop_pressed(ref));
    stop.click();
    // Discarding pending events forgets a click that has not yet been read.
    ui.discard_pending_events();
    EXPECT_FALSE(ui.stop_pressed(ref));
}

}  // namespace
}  // namespace zarn
