#include "qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <list>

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

// The answers waiting for their dialog. Their timers belong to `waiting_context`, so that
// dropping it stops every one of them.
struct Waiting {
    std::source_location where;
    bool answered = false;
};
std::list<Waiting> waiting;
QObject* waiting_context = nullptr;

void try_answer(std::function<void(QWidget*)> answer, bool closes, std::list<Waiting>::iterator entry,
                bool first) {
    QTimer::singleShot(first ? 0 : 10, waiting_context,
                       [answer = std::move(answer), closes, entry]() mutable {
                           QWidget* modal = QApplication::activeModalWidget();
                           if (!modal) {
                               try_answer(std::move(answer), closes, entry, false);
                               return;
                           }
                           entry->answered = true;
                           QPointer<QWidget> asked = modal;
                           answer(modal);
                           // A failed check inside `answer` leaves the dialog up; ending it
                           // here turns a hung test into a failed one.
                           auto* dialog = qobject_cast<QDialog*>(asked.data());
                           if (closes && dialog && dialog->isVisible()) {
                               ADD_FAILURE_AT(entry->where.file_name(), entry->where.line())
                                   << "the dialog was left unanswered";
                               dialog->done(-1);
                           }
                       });
}

}  // namespace

void when_modal(std::function<void(QWidget*)> answer, bool closes, std::source_location where) {
    if (!waiting_context) waiting_context = new QObject;
    waiting.push_back(Waiting{where});
    try_answer(std::move(answer), closes, std::prev(waiting.end()), true);
}

void expect_all_dialogs_answered() {
    for (const Waiting& entry : waiting) {
        if (!entry.answered)
            ADD_FAILURE_AT(entry.where.file_name(), entry.where.line())
                << "no modal dialog came up for this answer";
    }
    waiting.clear();
    delete waiting_context;
    waiting_context = nullptr;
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
