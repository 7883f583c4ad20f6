/*
 * Checks the status panel against a running desktop program and its simulator: the lamps, the
 * status lines, the code lists, the log, and its erase and save buttons. build() makes a panel
 * from status_panel_services over the program's system, and TearDown destroys that panel before
 * the fixture's own teardown. pass() moves the test clock to the next whole second and runs one
 * program turn, so a log stamp written during the pass matches stamp() read after it. The helpers
 * find panel widgets by object name, and find list rows by the status code stored in each item's
 * Qt::UserRole data.
 */
#include "gui/monitoring/status_panel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <cmath>
#include <vector>

#include "desktop_fixture.h"
#include "gui/program/panel_services.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::choose_when_asked;
using testing::when_modal;

// Bit 1 of canstatus.csv, logged and not inverted.
constexpr int kPressureFault = 1;
// The name set_fault takes, which the log also writes after the code.
constexpr const char* kPressureFaultName = "System pressure transducer fault";
// Lamp colours, compared with the Window colour of the lamp's palette.
constexpr int kRed = 0xFF0000;
constexpr int kGreen = 0x00D900;
constexpr int kLampOff = 0x606060;

// Returns an empty string when the dialog has no "message" label.
QString message_of(QWidget* dialog) {
    auto* label = dialog->findChild<QLabel*>("message");
    return label ? label->text() : QString();
}

QColor lamp_color(const QWidget* lamp) { return lamp->palette().color(QPalette::Window); }

// Builds one log entry as the panel shows it: a dashed line, then "Controller status code 1:" and
// the name, then the event, " at " and the stamp.
std::string log_entry(int code, const std::string& name, const char* event, const std::string& stamp) {
    return "----------\nController status code " + std::to_string(code) + ":" + name + "\n" + event + " at " +
           stamp + "\n";
}

class StatusPanelTest : public testing::DesktopFixture {
protected:
    // The panel is destroyed first, ahead of the fixture's own teardown, because it was built from
    // services over the program's system.
    void TearDown() override {
        panel.reset();
        DesktopFixture::TearDown();
    }

    StatusPanel& build() {
        panel = std::make_unique<StatusPanel>(status_panel_services(program->system()), program->ui());
        panel->show();
        return *panel;
    }
    template <typename T>
    T* on_panel(const char* name) {
        return panel->findChild<T*>(name);
    }

    // One live pass begun on a whole second, so that the stamps it writes
    // read as the clock does after it.
    void pass() {
        // Moves to the next whole second: a timer of 12.4 becomes 13.0, and one of 13.0 becomes
        // 14.0, so each pass moves the clock by at least a full second.
        clock.advance_to(std::floor(clock.timer()) + 1.0);
        program->turn(false);
        // The repeated main status follows once the pass has ended.
        QCoreApplication::processEvents();
    }
    // Time first, then date, in the same order as the log entries.
    std::string stamp() { return clock.get_time_now() + " " + clock.get_date_now(); }

    std::string log_text() {
        return on_panel<QPlainTextEdit>("status_log_text")->toPlainText().toStdString();
    }
    // Returns the codes of the checked rows, in list order.
    std::vector<int> ticked(const char* list_name) {
        std::vector<int> codes;
        auto* list = on_panel<QListWidget>(list_name);
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->checkState() == Qt::Checked)
                codes.push_back(list->item(row)->data(Qt::UserRole).toInt());
        return codes;
    }
    // Returns nullptr when the code is not in the list; callers use the result without checking
    // it.
    QListWidgetItem* code_item(const char* list_name, int code) {
        auto* list = on_panel<QListWidget>(list_name);
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == code) return list->item(row);
        return nullptr;
    }

    std::unique_ptr<StatusPanel> panel;
};

TEST_F(StatusPanelTest, AnInjectedFaultLightsTheLampRedAndIsLoggedWhenItComesAndWhenItGoes) {
    DesktopProgram& p = start("", true);
    build();
    // A first pass sets the baseline: status OK and an empty log.
    pass();
    ASSERT_EQ(find<QLabel>("status_line2")->text(), "Controller status:OK");
    ASSERT_EQ(log_text(), "");

    // set_fault must accept the name, or the following checks would not test anything.
    ASSERT_TRUE(p.simulator()->set_fault(kPressureFaultName, true));
    pass();
    // Read right after the pass, the stamp equals the one the pass wrote, since the clock has not
    // moved since.
    const std::string activated = log_entry(kPressureFault, kPressureFaultName, "ACTIVATED", stamp());
    EXPECT_EQ(lamp_color(find<QFrame>("status_lamp")), QColor(kRed));
    EXPECT_EQ(find<QLabel>("status_line2")->text(), "WARNING! 1 ERROR REPORTED!");
    EXPECT_EQ(find<QLabel>("status_line3")->text(), "*-*-*-*CHECK SYSTEM STATUS*-*-*-*");
    EXPECT_EQ(log_text(), activated);
    EXPECT_EQ(ticked("status_code_list"), std::vector<int>{kPressureFault});
    EXPECT_EQ(on_panel<QLabel>("status_active_count")->text(), "1");
    EXPECT_EQ(lamp_color(on_panel<QFrame>("status_summary_lamp")), QColor(kRed));
    EXPECT_EQ(on_panel<QLabel>("status_summary_line2")->text(), "WARNING! 1 ERROR REPORTED!");
    EXPECT_EQ(on_panel<QLabel>("status_summary_line3")->text(), "*-*-*-*CHECK SYSTEM STATUS*-*-*-*");

    // A fault that stays is logged once.
    pass();
    EXPECT_EQ(log_text(), activated);

    p.simulator()->set_fault(kPressureFaultName, false);
    pass();
    // The de-activation entry is added after the activation entry, which stays in the log.
    EXPECT_EQ(log_text(), activated + log_entry(kPressureFault, kPressureFaultName, "DE-ACTIVATED", stamp()));
    EXPECT_EQ(lamp_color(find<QFrame>("status_lamp")), QColor(kGreen));
    EXPECT_EQ(find<QLabel>("status_line2")->text(), "Controller status:OK");
    EXPECT_EQ(find<QLabel>("status_line3")->text(), "");
    EXPECT_TRUE(ticked("status_code_list").empty());
    EXPECT_EQ(on_panel<QLabel>("status_active_count")->text(), "0");
    EXPECT_EQ(lamp_color(on_panel<QFrame>("status_summary_lamp")), QColor(kGreen));
    EXPECT_EQ(on_panel<QLabel>("status_summary_line2")->text(), "Controller status:OK");
    EXPECT_EQ(on_panel<QLabel>("status_summary_line1")->text(), "Pump connected on COM 1");
}

// The summary repeats what the core holds of the link and the controller's status, as the main
// window does: connected, then lost (while the person is asked what to do) and taken down.
TEST_F(StatusPanelTest, TheSummaryFollowsTheLinkAsTheCoreHoldsIt) {
    DesktopProgram& p = start("", true);
    build();
    pass();
    auto summary = [&] {
        return QStringList{on_panel<QLabel>("status_summary_line1")->text(),
                           on_panel<QLabel>("status_summary_line2")->text(),
                           on_panel<QLabel>("status_summary_line3")->text()};
    };
    auto main_window = [&] {
        return QStringList{find<QLabel>("status_line1")->text(), find<QLabel>("status_line2")->text(),
                           find<QLabel>("status_line3")->text()};
    };
    auto summary_lamp = [&] { return lamp_color(on_panel<QFrame>("status_summary_lamp")); };
    EXPECT_EQ(summary(), QStringList({"Pump connected on COM 1", "Controller status:OK", ""}));
    EXPECT_EQ(summary_lamp(), QColor(kGreen));

    // The simulator is set to drop the link. The loop below then turns the program up to five
    // times, waiting for the lost-link question.
    p.simulator()->faults.hang_up_after = 1;
    bool asked = false;
    when_modal([&](QWidget* dialog) {
        asked = true;
        // While the question is still open, the summary and its lamp already match the main
        // window.
        EXPECT_EQ(summary(), main_window());
        EXPECT_EQ(summary_lamp(), lamp_color(find<QFrame>("status_lamp")));
        // Answering Offline takes the link down, so connection_status becomes 0.
        button_named(dialog, "Offline")->click();
    });
    for (int turn = 0; turn < 5 && !asked; ++turn) p.turn(false);
    ASSERT_TRUE(asked);

    ASSERT_EQ(p.system().connection.connection_status, 0);
    EXPECT_EQ(summary(), QStringList({"Pump not connected", "", ""}));
    EXPECT_EQ(summary_lamp(), QColor(kLampOff));
    EXPECT_EQ(summary_lamp(), lamp_color(find<QFrame>("status_lamp")));
}

TEST_F(StatusPanelTest, ErasingTheLogNeedsAccessLevelTwoAndAYes) {
    struct Case {
        int level;
        const char* answer;
        const char* asked;
        bool erased;
    };
    // Levels 0 and 1 are refused with only an OK button. From level 2 up the person is asked, and
    // only Yes erases. The expected texts match the program's messages exactly as spelled.
    const Case cases[] = {
        {0, "OK", "Access does not allow eraseing log", false},
        {1, "OK", "Access does not allow eraseing log", false},
        {2, "No", "Erase all entries in status log?", false},
        {2, "Yes", "Erase all entries in status log?", true},
        {5, "Yes", "Erase all entries in status log?", true},
    };
    DesktopProgram& p = start("-c", false);
    System& s = p.system();
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", " << c.answer);
        // An entry is added in each case, so there is something to erase even after an earlier
        // case erased the log.
        s.status.update_status_log(4, true);
        const std::string before = log_text();
        ASSERT_FALSE(before.empty());
        s.access.access_level = c.level;
        QString title, asked;
        when_modal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            asked = message_of(dialog);
            // When no button has this label, nothing is clicked.
            if (QPushButton* answer = button_named(dialog, c.answer)) answer->click();
        });
        on_panel<QPushButton>("status_erase_button")->click();
        EXPECT_EQ(title, "ZARN/OLVE GUI Status Log");
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(log_text(), c.erased ? "" : before);
        // The text shown and status.status_log must agree on whether the log was erased.
        EXPECT_EQ(s.status.status_log.empty(), c.erased);
    }
}

TEST_F(StatusPanelTest, SaveWritesEveryLineOfTheLogToTheChosenFile) {
    DesktopProgram& p = start("-c", false);
    StatusCodes& status = p.system().status;
    build();
    status.update_status_log(4, true);
    status.update_status_log(4, false);
    const std::filesystem::path file = dir / "status log.txt";
    // Answers the file chooser with this path; the chooser's title must match.
    choose_when_asked(file, "Select Or Enter Status Log File Name");
    on_panel<QPushButton>("status_save_button")->click();
    EXPECT_EQ(test::read_file(file), log_text());
    // Saving does not empty the log: it still holds 4 items after the two updates.
    EXPECT_EQ(status.status_log.size(), 4u);
}

TEST_F(StatusPanelTest,
       CodesTickedInTheSimulationListAreReportedInsteadOfTheControllersAndOnlyDevelopersSeeIt) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    build();
    // Hidden at the starting access level; it appears only after level 5 is set and limit_access
    // runs again.
    EXPECT_FALSE(on_panel<QGroupBox>("status_simulation_box")->isVisible());
    s.access.access_level = 5;
    s.access.limit_access();
    ASSERT_TRUE(on_panel<QGroupBox>("status_simulation_box")->isVisible());

    // The controller reports the pressure fault; the simulated status word has
    // the high-temperature bit and the supply bit, which stands at 1 while the
    // supply is good.
    p.simulator()->set_fault(kPressureFaultName, true);
    constexpr int kHighTemperature = 5;
    constexpr int kSupplyLow = 12;
    code_item("status_simulation_list", kHighTemperature)->setCheckState(Qt::Checked);
    code_item("status_simulation_list", kSupplyLow)->setCheckState(Qt::Checked);
    // Makes the ticked simulation codes count as the reported status in place of the controller's.
    s.status.testing_status_codes = 1;
    pass();
    // Only code 5 is logged. The controller's pressure fault is ignored, and the ticked supply bit
    // reads as a good supply.
    EXPECT_EQ(log_text(), log_entry(kHighTemperature, "High oil temperature", "ACTIVATED", stamp()));
    EXPECT_EQ(ticked("status_code_list"), std::vector<int>{kHighTemperature});

    // The ticks of the code list are the controller's; a click does not change them.
    code_item("status_code_list", 2)->setCheckState(Qt::Checked);
    code_item("status_code_list", kHighTemperature)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(ticked("status_code_list"), std::vector<int>{kHighTemperature});

    // Dropping to level 1 and running limit_access again hides the simulation box.
    s.access.access_level = 1;
    s.access.limit_access();
    EXPECT_FALSE(on_panel<QGroupBox>("status_simulation_box")->isVisible());
}

}  // namespace
}  // namespace zarn
