/*
 * These are the steps the screenshot areas share. settle runs the program's loop and lets Qt
 * paint, and save grabs the whole primary screen into the output folder. Two timer-driven helpers
 * deal with modal dialogs. on_modal checks every 10 ms until the named modal is active, then
 * passes it to a callback, which runs inside that dialog's own event loop. answer_questions clicks
 * the first visible button of any message dialog every 20 ms, and its timer lasts until its owner
 * is destroyed.
 */
#include "tour.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace zarn::tour {

void Tour::settle(int turns) {
    for (int i = 0; i < turns; ++i) program.turn(false);
    QCoreApplication::processEvents();
    // The pause and the second event pass give the paints queued by the first pass time to reach
    // the screen before a grab.
    QThread::msleep(100);
    QCoreApplication::processEvents();
}

bool Tour::save(const std::string& name) {
    const std::filesystem::path file = out / name;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    const bool saved = !picture.isNull() && picture.save(QString::fromStdString(file.string()), "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", file.string().c_str());
    return saved;
}

void on_modal(const QString& name, std::function<void(QWidget*)> shoot) {
    QTimer::singleShot(10, [name, shoot = std::move(shoot)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && (modal->objectName() == name || modal->windowTitle() == name))
            shoot(modal);
        else
            on_modal(name, std::move(shoot));
    });
}

void answer_questions(QObject* owner) {
    auto* watch = new QTimer(owner);
    QObject::connect(watch, &QTimer::timeout, watch, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // The program's questions are the dialogs with a message label.
        if (!modal || !modal->findChild<QLabel*>("message", Qt::FindDirectChildrenOnly)) return;
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->isVisible()) return button->click();
    });
    watch->start(20);
}

}  // namespace zarn::tour
