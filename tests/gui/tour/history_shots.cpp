// The connected controller's service record on the History page, and the first page of the visit
// report made from it.
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <cstdio>

#include "gui/history/history_page.h"
#include "gui/program/main_window.h"
#include "tour.h"

namespace zarn::tour {

bool history_shots(Tour& tour) {
    MainWindow* window = tour.program.window();
    auto* open = window->findChild<QPushButton*>("history_button");
    // The page is a window of its own under the main window; its title label finds it.
    auto* title = window->findChild<QLabel*>("history_title");
    if (!open || !title) return false;
    auto* page = static_cast<HistoryPage*>(title->window());
    open->click();
    page->move(0, 0);
    page->resize(1100, 560);
    tour.settle(5);
    bool all = tour.save("history-page.png");
    // The report's first page as a picture, through poppler's pdftoppm.
    const QString pdf = QString::fromStdString((tour.dir / "visit report.pdf").string());
    const QString first_page = QString::fromStdString((tour.out / "visit-report").string());
    all &= page->save_visit_report(pdf) &&
           QProcess::execute("pdftoppm",
                             {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, first_page}) == 0;
    std::printf("%s %s.png\n", all ? "wrote" : "could not write", first_page.toStdString().c_str());
    page->hide();
    return all;
}

}  // namespace zarn::tour
