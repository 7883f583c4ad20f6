#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <source_location>

class QPushButton;

namespace zarn::testing {

// Widgets need one QApplication for the whole run; every fixture asks for it.
void ensure_application();

// Runs `answer` on the modal dialog as soon as it is up, from inside its own
// event loop, the way a person would answer it. Unless `closes` is false
// (the dialog is meant to end by itself), `answer` must end the dialog.
// A dialog that has not come up, so that `answer` never ran, fails the test
// when the test ends (at the line of the call).
void when_modal(std::function<void(QWidget*)> answer, bool closes = true,
                std::source_location where = std::source_location::current());

// The two answers most tests give with when_modal: the button showing `button` pressed, and
// `file` chosen in a file dialog; each after the title checked, when one is given.
void press_when_asked(const char* button, const char* title = nullptr,
                      std::source_location where = std::source_location::current());
void choose_when_asked(const std::filesystem::path& file, const char* title = nullptr,
                       std::source_location where = std::source_location::current());

// Fails the running test once for every answer given to when_modal that has not
// run, and drops them, so that none answers a dialog of a later test. Run after
// every test; a test may call it earlier.
void expect_all_dialogs_answered();

// A question of the program (or a message box or file dialog) that stays up for `limit` of real
// time while no answer given to when_modal waits fails the running test, naming it, and is ended,
// so that a question nobody expected fails the test instead of hanging it. 30 s unless set.
void set_unanswered_question_limit(int milliseconds);

// The visible push button of `parent` showing `text`, or null.
QPushButton* button_named(QWidget* parent, const QString& text);
QList<QPushButton*> visible_buttons(QWidget* parent);

}  // namespace zarn::testing
