#pragma once

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <vector>

#include "gui/program/main_window.h"

namespace zarn::testing {

// Clicks the tab of a page, then moves the focus through the window with the Tab key as a person
// does, from the tab bar on, until it comes back to the tab bar or stays where it is (a table
// keeps Tab for its own cells). `at_each` sees each widget while it has the focus; returns every
// widget the focus reached, in order.
inline std::vector<QWidget*> tab_through_page(MainWindow* window, int page,
                                              const std::function<void(QWidget*)>& at_each = {}) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTabBar* bar = window->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    // The page is laid out for its first showing.
    QApplication::processEvents();
    bar->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached;
    QWidget* previous = bar;
    for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || now == bar || now == previous) break;
        reached.push_back(now);
        if (at_each) at_each(now);
        previous = now;
    }
    return reached;
}

}  // namespace zarn::testing
