/*
 * Carries out the core's requests to the person with Qt: modal questions built on QuestionDialog,
 * text entry, file, folder and port choosers, a frameless always-on-top progress panel and a
 * reusable text window. Each question runs its own nested event loop through exec, so the calling
 * code waits until it is answered, and each returns a plain int, bool or optional for the core to
 * interpret. The progress panel and message window have no Qt parent and are deleted in the
 * destructor. The wait-cursor count and the controls_ pressed set carry state between calls:
 * discard_pending_events clears the pressed set, and stop_pressed pumps events before checking it.
 */
#include "gui/program/qt_user_interface.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/files/change_list_dialog.h"
#include "gui/files/settings_file_chooser.h"

namespace zarn {
namespace {

// Uses the larger of frame and client size, since the frame can be unknown before the first show.
// Example: available area 1920x1040 at (0,0) and a 400x200 widget gives (760,420); a 2000-wide
// widget gives x = -40, clamped to 0. Without a screen, the widget is left where it is.
void center_on_screen(QWidget* widget) {
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    QSize size = widget->frameGeometry().size().expandedTo(widget->size());
    int x = area.x() + (area.width() - size.width()) / 2;
    int y = area.y() + (area.height() - size.height()) / 2;
    widget->move(std::max(0, x), std::max(0, y));
}

// A modal question whose buttons each end it with their own result. What Esc
// or the close box gives differs between questions: Cancel for most, nothing
// at all for the four-button panel, which must be answered by a button.
class QuestionDialog : public QDialog {
public:
    // The message sits on top and the button row starts with a stretch; ask adds the closing
    // stretch so the buttons end up centred.
    QuestionDialog(const std::string& title, const std::string& message, std::optional<int> escape_result)
        : escape_result_(escape_result) {
        setWindowTitle(to_qstring(title));
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        message_ = new QLabel(to_qstring(message), this);
        message_->setObjectName("message");
        message_->setWordWrap(true);
        message_->setAlignment(Qt::AlignCenter);
        message_->setMinimumWidth(320);
        layout->addWidget(message_);
        buttons_ = new QHBoxLayout;
        buttons_->addStretch();
        layout->addLayout(buttons_);
    }

    // Each button ends exec with its own result through done. Later buttons have autoDefault off,
    // so moving focus onto one of them does not make it Enter's target.
    QPushButton* add_button(const std::string& label, int result) {
        auto* button = new QPushButton(to_qstring(label), this);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        // The first button is the default one that Enter presses.
        if (first_) {
            button->setDefault(true);
            button->setFocus();
            first_ = false;
        } else {
            button->setAutoDefault(false);
        }
        buttons_->addWidget(button);
        return button;
    }

    QLabel* message() const { return message_; }

    // Call once, after every button is added: the second stretch balances the first, and
    // adjustSize runs before centring so the final size is what gets centred.
    int ask() {
        buttons_->addStretch();
        adjustSize();
        center_on_screen(this);
        return exec();
    }

    // Esc and the close box both arrive here; with no escape result it returns without closing, so
    // the dialog stays open.
    void reject() override {
        if (escape_result_) done(*escape_result_);
    }

private:
    std::optional<int> escape_result_;
    QLabel* message_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    bool first_ = true;
};

// Swallows the person's input while it is in force.
class InputSwallower : public QObject {
public:
    // Returning true drops the event. Only mouse, key, wheel, touch and shortcut events are
    // dropped, so paint, timer and other events still run.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::Shortcut:
                return true;
            default:
                return false;
        }
    }
};

// For example, "Closing in" with 5 gives "Closing in 5 Seconds".
QString count_text(const std::string& message, int seconds_left) {
    return QStringLiteral("%1 %2 Seconds").arg(to_qstring(message)).arg(seconds_left);
}

}  // namespace

// Built once and left hidden; show_message_panel fills in and shows it. The frame has no parent,
// so the destructor deletes it.
QtUserInterface::QtUserInterface() {
    auto* frame = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    frame->setObjectName("message_panel");
    frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    frame->setLineWidth(2);
    // It reports progress; taking the focus would steal key presses from the
    // window the person is working in.
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(frame);
    panel_text_ = new QLabel(frame);
    panel_text_->setObjectName("message_text");
    panel_text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    panel_text_->setWordWrap(true);
    layout->addWidget(panel_text_, 1);
    auto* indicators = new QHBoxLayout;
    panel_bar_ = new QProgressBar(frame);
    panel_bar_->setObjectName("message_bar");
    panel_bar_->setRange(0, 100);
    panel_bar_->setTextVisible(false);
    panel_number_ = new QLabel(frame);
    panel_number_->setObjectName("message_percent");
    panel_number_->setMinimumWidth(30);
    panel_number_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    indicators->addWidget(panel_bar_, 1);
    indicators->addWidget(panel_number_);
    layout->addLayout(indicators);
    // The height changes later in show_message_panel between the normal and tall sizes.
    frame->setFixedSize(kPanelWidth, kPanelHeight);
    panel_ = frame;
}

// The override cursor is released first so a pending wait cursor does not outlive this object;
// both windows are deleted here because no Qt parent owns them.
QtUserInterface::~QtUserInterface() {
    set_wait_cursor(false);
    delete panel_.data();
    delete message_window_.data();
}

// When the state is not visible, the panel is only hidden. Otherwise the percent is clamped, so
// 130 shows 100 and -5 shows 0. The bar and the number are shown or hidden together. repaint draws
// at once rather than waiting for a later paint event.
void QtUserInterface::show_message_panel(const MessagePanelState& state) {
    if (!panel_) return;
    if (!state.visible) {
        panel_->hide();
    } else {
        panel_text_->setText(to_qstring(state.text));
        int percent = std::clamp(state.percent, 0, 100);
        panel_bar_->setValue(percent);
        panel_number_->setText(QString::number(percent));
        panel_bar_->setVisible(state.indicators);
        panel_number_->setVisible(state.indicators);
        panel_->setFixedSize(kPanelWidth, state.tall ? kTallPanelHeight : kPanelHeight);
        center_on_screen(panel_);
        panel_->show();
        panel_->raise();
        panel_->repaint();
    }
    // The core often blocks right after this call (a wait, a slow transfer),
    // so the change must reach the screen now. Input stays queued: a click
    // handled here would run in the middle of the core's procedure.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Returns 1 for OK and 0 for Cancel, Esc or the close box. A buttons value of 1 gives OK alone;
// any other value adds Cancel. Esc still gives 0 when only OK is shown.
int QtUserInterface::confirm(const std::string& title, const std::string& message, int buttons) {
    QuestionDialog dialog(title, message, 0);
    dialog.add_button("OK", 1);
    if (buttons != 1) dialog.add_button("Cancel", 0);
    return dialog.ask();
}

// Zero or negative seconds returns 0 without showing anything. Results are 1 for OK, 2 for Cancel,
// Esc or the close box, and 0 when time runs out. Example with 3 seconds: the ticks at 1 s and 2 s
// show 2 and 1, and the third tick brings left to 0 and ends the dialog with 0. The lambda
// captures left and message by reference, which holds only because ask blocks here until the
// dialog closes.
int QtUserInterface::confirm_timed(const std::string& title, const std::string& message, int buttons,
                                   int seconds, bool show_count) {
    if (seconds <= 0) return 0;
    QuestionDialog dialog(title, message, 2);
    if (show_count) dialog.message()->setText(count_text(message, seconds));
    dialog.add_button("OK", 1);
    if (buttons != 1) dialog.add_button("Cancel", 2);
    int left = seconds;
    QTimer countdown(&dialog);
    countdown.setInterval(1000);
    QObject::connect(&countdown, &QTimer::timeout, &dialog, [&] {
        if (--left <= 0) {
            dialog.done(0);
        } else if (show_count) {
            dialog.message()->setText(count_text(message, left));
        }
    });
    countdown.start();
    return dialog.ask();
}

// Returns the 1-based place of the button pressed. With no escape result, only a button press can
// close the dialog.
int QtUserInterface::four_buttons(const std::string& title, const std::string& message,
                                  const std::string& label1, const std::string& label2,
                                  const std::string& label3, const std::string& label4) {
    QuestionDialog dialog(title, message, std::nullopt);
    dialog.add_button(label1, 1);
    dialog.add_button(label2, 2);
    // Two-answer prompts leave the last two labels empty.
    if (!label3.empty()) dialog.add_button(label3, 3);
    if (!label4.empty()) dialog.add_button(label4, 4);
    return dialog.ask();
}

// The field goes in at layout index 1, between the message and the button row. The focus is set
// after add_button has given it to OK, so typing goes into the field. Only OK (1) returns text, so
// an empty answer stays distinct from cancelling. A max_length of 0 or less keeps QLineEdit's own
// limit.
std::optional<std::string> QtUserInterface::ask_text(const std::string& title, const std::string& prompt,
                                                     const std::string& initial, int max_length,
                                                     bool masked) {
    QuestionDialog dialog(title, prompt, 0);
    dialog.message()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* field = new QLineEdit(to_qstring(initial), &dialog);
    field->setObjectName("text_field");
    if (max_length > 0) field->setMaxLength(max_length);
    if (masked) field->setEchoMode(QLineEdit::Password);
    static_cast<QVBoxLayout*>(dialog.layout())->insertWidget(1, field);
    dialog.add_button("OK", 1);
    dialog.add_button("Cancel", 0);
    field->setFocus();
    field->selectAll();
    if (dialog.ask() != 1) return std::nullopt;
    return from_qstring(field->text());
}

std::optional<std::string> QtUserInterface::enter_text(const std::string& title, const std::string& prompt,
                                                       const std::string& initial, int max_length) {
    return ask_text(title, prompt, initial, max_length, false);
}

// An empty, masked field limited to 19 characters.
std::optional<std::string> QtUserInterface::enter_access_code(const std::string& title) {
    return ask_text(title, "Enter access code", "", 19, true);
}

// Esc and the close box give false, the same as No.
bool QtUserInterface::yes_no(const std::string& title, const std::string& message) {
    QuestionDialog dialog(title, message, 0);
    dialog.add_button("Yes", 1);
    dialog.add_button("No", 0);
    return dialog.ask() == 1;
}

void QtUserInterface::message_box(const std::string& title, const std::string& message) {
    confirm(title, message, 1);
}

// Created on the first call and reused afterwards; later calls only replace the title and text and
// bring the window forward. Close hides the window rather than deleting it, and it is centred only
// when created, so a window the person has moved stays where they put it.
void QtUserInterface::show_message_window(const std::string& title, const std::string& text) {
    if (!message_window_) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setObjectName("message_window");
        auto* layout = new QVBoxLayout(window);
        message_text_ = new QPlainTextEdit(window);
        message_text_->setObjectName("message_window_text");
        message_text_->setReadOnly(true);
        layout->addWidget(message_text_, 1);
        auto* close = new QPushButton("Close", window);
        QObject::connect(close, &QPushButton::clicked, window, &QWidget::hide);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(close);
        row->addStretch();
        layout->addLayout(row);
        window->resize(520, 360);
        message_window_ = window;
        center_on_screen(window);
    }
    message_window_->setWindowTitle(to_qstring(title));
    message_text_->setPlainText(to_qstring(text));
    message_window_->show();
    message_window_->raise();
    message_window_->activateWindow();
}

// An empty path from the dialog means it was cancelled and gives nullopt. The parent is whatever
// window is active, which can be null.
std::optional<std::filesystem::path> QtUserInterface::select_file(const FileChoice& choice) {
    QString title = to_qstring(choice.title);
    QString folder = to_qstring(choice.start_folder.string());
    QString filter = to_qstring(choice.pattern);
    QWidget* parent = QApplication::activeWindow();
    // The core asks its own "replace?" question where it matters; the dialog's would ask twice.
    QString chosen = choice.save ? QFileDialog::getSaveFileName(parent, title, folder, filter, nullptr,
                                                                QFileDialog::DontConfirmOverwrite)
                                 : QFileDialog::getOpenFileName(parent, title, folder, filter);
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> QtUserInterface::select_folder(const std::string& title,
                                                                    const std::filesystem::path& start) {
    QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), to_qstring(title),
                                                       to_qstring(start.string()));
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

// Returns nullopt when the chooser is not accepted, and also when it is accepted without a path.
std::optional<std::filesystem::path> QtUserInterface::select_checked_file(const CheckedFileChoice& choice,
                                                                          const FileChecker& checker) {
    SettingsFileChooser chooser(choice, checker, QApplication::activeWindow());
    if (chooser.exec() != QDialog::Accepted || chooser.chosen().empty()) return std::nullopt;
    return chooser.chosen();
}

// Returns the ticked indexes only on accept; Cancel and the close box give nullopt.
std::optional<std::vector<int>> QtUserInterface::choose_changes_to_send(
    const std::string& file, const std::vector<SettingChange>& changes) {
    ChangeListDialog dialog(file, changes, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.ticked();
}

// Each port is listed as "COM" plus its number, for example 3 shows as "COM3", with the number
// kept in UserRole so the result never parses the label. The baud rate starts at 38400. With an
// empty list there is no OK button and no double-click accept, so only Cancel remains and the
// result is always nullopt.
std::optional<UserInterface::PortChoice> QtUserInterface::select_port(const std::string& title,
                                                                      const std::string& message,
                                                                      const std::vector<int>& ports) {
    QDialog dialog;
    dialog.setWindowTitle(to_qstring(title));
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("ports");
    for (int port : ports) {
        auto* item = new QListWidgetItem(QStringLiteral("COM%1").arg(port), list);
        item->setData(Qt::UserRole, port);
    }
    if (list->count() > 0) list->setCurrentRow(0);
    layout->addWidget(list, 1);
    auto* baud_row = new QHBoxLayout;
    baud_row->addWidget(new QLabel("Baud rate", &dialog));
    auto* baud = new QComboBox(&dialog);
    baud->setObjectName("baud");
    for (int rate : {9600, 19200, 28800, 38400}) baud->addItem(QString::number(rate), rate);
    baud->setCurrentIndex(baud->findData(38400));
    baud_row->addWidget(baud, 1);
    layout->addLayout(baud_row);
    auto* note = new QLabel(to_qstring(message), &dialog);
    note->setObjectName("message");
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!ports.empty()) {
        auto* ok = new QPushButton("OK", &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        buttons->addWidget(ok);
    }
    auto* cancel = new QPushButton("CANCEL", &dialog);
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    list->setFocus();
    dialog.adjustSize();
    center_on_screen(&dialog);
    if (dialog.exec() != QDialog::Accepted || ports.empty() || !list->currentItem()) return std::nullopt;
    return PortChoice{list->currentItem()->data(Qt::UserRole).toInt(), baud->currentData().toInt()};
}

// wait_cursors_ only ever holds 0 or 1, so one restore matches any number of requests to turn the
// cursor on.
void QtUserInterface::set_wait_cursor(bool on) {
    // The core may ask twice in a row; the override cursor is a stack, so
    // only the first request pushes and only one restore pops.
    if (on && wait_cursors_ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        wait_cursors_ = 1;
    } else if (!on && wait_cursors_ > 0) {
        QApplication::restoreOverrideCursor();
        wait_cursors_ = 0;
    }
}

// Unlike show_message_panel, this also runs queued input, so clicks take effect here.
void QtUserInterface::process_events() { QCoreApplication::processEvents(); }

// Runs the queue once with the filter on the whole application, so pending clicks and keys are
// dropped while paint and timer events still run. The pressed set is cleared afterwards, so a
// button recorded before the call does not count later. The filter is removed before the swallower
// goes out of scope.
void QtUserInterface::discard_pending_events() {
    InputSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&swallower);
    controls_.clear_pressed();
}

// Events are processed first so that a click still waiting in the queue is recorded before
// controls_ is asked about the button.
bool QtUserInterface::stop_pressed(ControlRef button) {
    QCoreApplication::processEvents();
    return controls_.take_pressed(button);
}

}  // namespace zarn
