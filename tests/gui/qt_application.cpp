#include "qt_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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

namespace {
void watch_for_unanswered_questions();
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
    watch_for_unanswered_questions();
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

// The question up now and since when; looked at every second on the real clock.
int question_limit_ms = 30000;
QTimer* question_watch = nullptr;
QPointer<QWidget> question_up;
QElapsedTimer question_since;

bool is_question(QWidget* modal) {
    return qobject_cast<QMessageBox*>(modal) || qobject_cast<QFileDialog*>(modal) ||
           (qobject_cast<QDialog*>(modal) &&
            modal->findChild<QLabel*>("message", Qt::FindDirectChildrenOnly));
}

void check_question() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !is_question(modal)) {
        question_up = nullptr;
        return;
    }
    if (modal != question_up) {
        question_up = modal;
        question_since.start();
        return;
    }
    // An answer that still waits takes the question up on its own.
    const bool answer_waits =
        std::any_of(waiting.begin(), waiting.end(), [](const Waiting& w) { return !w.answered; });
    if (answer_waits || question_since.elapsed() < question_limit_ms) return;
    const auto* message = modal->findChild<QLabel*>("message", Qt::FindDirectChildrenOnly);
    ADD_FAILURE() << "a question came up that nobody answered: \"" << modal->windowTitle().toStdString()
                  << "\"" << (message ? ": " + message->text().toStdString() : std::string());
    question_up = nullptr;
    qobject_cast<QDialog*>(modal)->done(-1);
}

void watch_for_unanswered_questions() {
    question_watch = new QTimer(QApplication::instance());
    QObject::connect(question_watch, &QTimer::timeout, question_watch, check_question);
    question_watch->start(std::min(question_limit_ms / 2, 1000));
}

}  // namespace

void set_unanswered_question_limit(int milliseconds) {
    question_limit_ms = milliseconds;
    if (question_watch) question_watch->setInterval(std::min(milliseconds / 2, 1000));
}

void when_modal(std::function<void(QWidget*)> answer, bool closes, std::source_location where) {
    if (!waiting_context) waiting_context = new QObject;
    waiting.push_back(Waiting{where});
    try_answer(std::move(answer), closes, std::prev(waiting.end()), true);
}

namespace {

void check_title(const QWidget* dialog, const char* title, std::source_location where) {
    const std::string asked = dialog->windowTitle().toStdString();
    if (title && asked != title)
        ADD_FAILURE_AT(where.file_name(), where.line())
            << "the question asked was \"" << asked << "\", not \"" << title << "\"";
}

}  // namespace

void press_when_asked(const char* button, const char* title, std::source_location where) {
    when_modal(
        [button, title, where](QWidget* dialog) {
            check_title(dialog, title, where);
            const std::string asked = dialog->windowTitle().toStdString();
            QPushButton* pressed = button_named(dialog, button);
            if (!pressed) {
                ADD_FAILURE_AT(where.file_name(), where.line())
                    << "\"" << asked << "\" has no button " << button;
                return;
            }
            pressed->click();
        },
        true, where);
}

void choose_when_asked(const std::filesystem::path& file, const char* title, std::source_location where) {
    when_modal(
        [file, title, where](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr) << dialog->windowTitle().toStdString() << " is not a file dialog";
            check_title(dialog, title, where);
            const QString path = QString::fromStdString(file.string());
            files->selectFile(path);
            // selectFile leaves the name field alone while it has the focus, which it gets once the
            // dialog is the active window: then the name is typed in, as a person would.
            if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"); name && name->hasFocus())
                name->setText(path);
            static_cast<QDialog*>(files)->accept();
        },
        true, where);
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
