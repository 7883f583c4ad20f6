#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace zarn::testing {

// Widgets need one QApplication for the whole run; every fixture asks for it.
void ensure_application();

// Runs `answer` on the modal dialog as soon as it is up, from inside its own
// event loop, the way a person would answer it. Unless `closes` is false
// (the dialog is meant to end by itself), `answer` must end the dialog.
void when_modal(std::function<void(QWidget*)> answer, bool closes = true);

// The visible push button of `parent` showing `text`, or null.
QPushButton* button_named(QWidget* parent, const QString& text);
QList<QPushButton*> visible_buttons(QWidget* parent);

}  // namespace zarn::testing
