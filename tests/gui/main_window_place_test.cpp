#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "desktop_fixture.h"
#include "keyboard_walk.h"

namespace zarn {
namespace {

using testing::tab_through_page;
using testing::when_modal;

std::string text_of(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class MainWindowPlaceTest : public testing::DesktopFixture {
protected:
    QRect screen_area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // True when the person sees the widget: on the screen, and cut off by none of the widgets it
    // lies in (a page that scrolls must have scrolled it into view), unless it is larger than one
    // of them, which must then show as much of it as it can.
    bool in_view(QWidget* widget) const {
        const QRect whole(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        QRect seen = whole.intersected(screen_area());
        QSize room = screen_area().size();
        for (QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect area(outer->mapToGlobal(QPoint(0, 0)), outer->size());
            seen = seen.intersected(area);
            room = room.boundedTo(area.size());
            if (outer->isWindow()) break;
        }
        return seen.width() >= std::min(whole.width(), room.width()) &&
               seen.height() >= std::min(whole.height(), room.height());
    }
};

// The tests' screen is a 1920 x 1080 laptop at 150 % less its task bar (tests/gui/laptop_screen.json).
TEST_F(MainWindowPlaceTest, OnALaptopScreenTheWindowFitsAndTheKeyboardBringsEveryControlIntoView) {
    ASSERT_EQ(screen_area(), QRect(0, 0, 1280, 680));
    DesktopProgram& p = start("", true);
    MainWindow* window = p.window();
    EXPECT_TRUE(screen_area().contains(window->frameGeometry())) << text_of(window->frameGeometry());
    // As it opened, then made smaller by the person than the pages are drawn for: they scroll.
    for (const QSize size : {window->size(), QSize(900, 520)}) {
        window->resize(size);
        EXPECT_EQ(window->size(), size);
        SCOPED_TRACE(text_of(window->geometry()));
        for (int page = 0; page < window->tabs()->count(); ++page) {
            SCOPED_TRACE(window->tabs()->tabText(page).toStdString());
            const std::vector<QWidget*> reached = tab_through_page(window, page, [&](QWidget* widget) {
                EXPECT_TRUE(in_view(widget))
                    << widget->objectName().toStdString() << " at "
                    << text_of(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
            });
            // The table of all settings keeps Tab for its cells.
            EXPECT_GE(reached.size(), 2u);
            for (const char* name :
                 {"exit_button", "access_ring", "units_ring", "store_button", "connect_switch"})
                EXPECT_TRUE(in_view(find<QWidget>(name))) << name;
        }
    }
}

TEST_F(MainWindowPlaceTest, TheWindowOpensWhereItWasLeftButNeverOffTheScreen) {
    {
        DesktopProgram& p = start("-c", false);
        // Moved and sized by the person, then the program ended with Exit.
        p.window()->setGeometry(100, 80, 900, 500);
        QString asked;
        when_modal([&](QWidget* dialog) {
            asked = dialog->findChild<QLabel*>("message")->text();
            testing::button_named(dialog, "OK")->click();
        });
        QTest::mouseClick(find<QPushButton>("exit_button"), Qt::LeftButton);
        EXPECT_EQ(asked, "\n\nQuit program?");
        EXPECT_EQ(p.run(), 0);
        program.reset();
        start("-c", false);
        EXPECT_EQ(text_of(program->window()->geometry()), "100,80 900x500");
    }

    // The frame adds 2 pixels on every side on the tests' screen, 1280 x 680.
    struct Case {
        const char* kept;
        const char* opened;
    };
    const Case cases[] = {
        {"", "2,2 1276x676"},  // nothing kept: the size the pages are drawn for, 1340 x 720, is too big
        {"window_left=100\r\nwindow_top=80\r\nwindow_width=900\r\nwindow_height=500\r\n", "100,80 900x500"},
        // A screen that is no longer there: brought onto this one, 1280 - 904 = 376 from its left.
        {"window_left=3000\r\nwindow_top=80\r\nwindow_width=900\r\nwindow_height=500\r\n", "378,80 900x500"},
        // Partly below and right of the screen: moved in, its size kept.
        {"window_left=600\r\nwindow_top=400\r\nwindow_width=900\r\nwindow_height=500\r\n", "378,178 900x500"},
        // Larger than the screen: shrunk to it.
        {"window_left=-50\r\nwindow_top=-20\r\nwindow_width=2000\r\nwindow_height=1000\r\n", "2,2 1276x676"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        program.reset();
        DesktopProgram& p = make("-c", false);
        test::write_file(p.system().options.options_filename(), std::string("[User settings]\r\n") + c.kept);
        ASSERT_EQ(p.start(), 1);
        EXPECT_EQ(text_of(p.window()->geometry()), c.opened);
        EXPECT_TRUE(screen_area().contains(p.window()->frameGeometry()));
    }
}

}  // namespace
}  // namespace zarn
