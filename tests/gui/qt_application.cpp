#include "qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace zarn::testing {

namespace {

// The offscreen platform says at every window move that it cannot raise
// windows; that says nothing about the program and buries real warnings.
QtMessageHandler standard_handler = nullptr;

void quiet_platform_notes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support")) return;
    if (standard_handler) standard_handler(type, context, message);
}

}  // namespace

void ensure_application() {
    if (QApplication::instance()) return;
    standard_handler = qInstallMessageHandler(quiet_platform_notes);
    // Running the binary by hand should not need a display either. The screen is the smallest
    // the desktop program is made for: 1280 x 680 logical pixels, a 1920 x 1080 laptop at 150 %
    // less its task bar.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + ZARN_GUI_SCREEN_FILE);
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own teardown at exit outlives the tests.
    new QApplication(argc, argv);
}

namespace {

void try_answer(std::function<void(QWidget*)> answer, bool closes, int tries_left) {
    QTimer::singleShot(tries_left == 500 ? 0 : 10,
                       [answer = std::move(answer), closes, tries_left]() mutable {
                           if (QWidget* modal = QApplication::activeModalWidget()) {
                               QPointer<QWidget> asked = modal;
                               answer(modal);
                               // A failed check inside `answer` leaves the dialog up; ending it
                               // here turns a hung test into a failed one.
                               auto* dialog = qobject_cast<QDialog*>(asked.data());
                               if (closes && dialog && dialog->isVisible()) {
                                   ADD_FAILURE() << "the dialog was left unanswered";
                                   dialog->done(-1);
                               }
                           } else if (tries_left > 0) {
                               try_answer(std::move(answer), closes, tries_left - 1);
                           } else {
                               ADD_FAILURE() << "no modal dialog came up";
                           }
                       });
}

}  // namespace

void when_modal(std::function<void(QWidget*)> answer, bool closes) {
    try_answer(std::move(answer), closes, 500);
}

QList<QPushButton*> visible_buttons(QWidget* parent) {
    QList<QPushButton*> shown;
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->isVisible()) shown.append(button);
    }
    // Left to right, as the person sees them.
    std::sort(shown.begin(), shown.end(), [parent](QPushButton* a, QPushButton* b) {
        return a->mapTo(parent, QPoint(0, 0)).x() < b->mapTo(parent, QPoint(0, 0)).x();
    });
    return shown;
}

QPushButton* button_named(QWidget* parent, const QString& text) {
    for (QPushButton* button : visible_buttons(parent)) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace zarn::testing
