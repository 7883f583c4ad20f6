/*
 * Drives the whole desktop program through DesktopFixture, checking the outcome of each scenario
 * on the System state, on widgets found by object name and on the frames the simulated controller
 * logged. A test either calls start, which boots the program with the given command-line options
 * and a simulated controller when the second argument is true, or calls make and then p.start()
 * itself after setting simulator faults, environment variables or dialog answers. when_modal
 * handlers must be registered before the action that opens the dialog, because the dialog is modal
 * and that action does not return until it is answered. A test that needs a second program resets
 * `program` first.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <clocale>

#include "desktop_fixture.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/settings/quick_settings_page.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;

class DesktopProgramTest : public testing::DesktopFixture {};

// Returns the text of the dialog's QLabel named "message", or an empty QString when the dialog has
// no such label, so a handler that records the text still runs on any dialog.
QString message_of(QWidget* dialog) {
    auto* label = dialog->findChild<QLabel*>("message");
    return label ? label->text() : QString();
}

TEST_F(DesktopProgramTest, StartsOfflineWithMinusCAndShowsEveryStepWithSdbg) {
    // With "sdbg" among the options, the startup panel shows each initialisation step. No
    // simulator is attached, so the program stays offline.
    DesktopProgram& p = start("-c sdbg", false);
    const std::vector<std::string> expected = {
        "ZARN OLVE GUI\nloaded mainPanel from UIR",
        "ZARN OLVE GUI\nloaded devPanel from UIR",
        "ZARN OLVE GUI\nloaded varlistPanel from UIR",
        "ZARN OLVE GUI\nloaded diagcomPanel from UIR",
        "ZARN OLVE GUI\nloaded tabPanel from UIR",
        "ZARN OLVE GUI\nloaded toolPanel from UIR",
        "ZARN OLVE GUI\nloaded startmodePanel from UIR",
        "ZARN OLVE GUI\nloaded comtoolPanel from UIR",
        "ZARN OLVE GUI\nAll panels loaded UIR file",
        "ZARN OLVE GUI\nTab panels loaded",
        "ZARN OLVE GUI\nVariable arrays initialized",
        "ZARN OLVE GUI\nFolder names initialized",
        "ZARN OLVE GUI\ninit_pump_data_cmd_files() function completed",
        "ZARN OLVE GUI\ninit_passwords() function completed",
        "ZARN OLVE GUI\ninit_variables() function completed",
        "ZARN OLVE GUI\ninit_status_code_read_file() function completed",
        "ZARN OLVE GUI\ninit_system_status() function completed",
        "ZARN OLVE GUI\ninit_access_level_controls() function completed",
        "ZARN OLVE GUI\ninit_pcbtest_ctrl_positions() function completed",
        "ZARN OLVE GUI\ninit_dsp_sdata() function completed",
        "ZARN OLVE GUI\ninit_strip_chart_colors() function completed",
        "ZARN OLVE GUI\ninit_log_folder_display() function completed",
        "ZARN OLVE GUI\ninit_dsplog_controls() function completed",
        "ZARN OLVE GUI\ndownload controls dimmed",
        "ZARN OLVE GUI\nGetAndFreePrinters() fucntion completed",
        "ZARN OLVE GUI\ninit_pump_data_load_file() function completed",
        "ZARN OLVE GUI\noptions_load_file() function completed",
    };
    // The list must match in both order and count.
    EXPECT_EQ(p.startup().step_texts(), expected);
    // The banner's two seconds and half a second after every step.
    EXPECT_GE(clock.total_delay(), 2.0 + 0.5 * static_cast<double>(expected.size()));
    EXPECT_EQ(p.system().connection.connection_status, 0);
    EXPECT_TRUE(p.window()->isVisible());
    EXPECT_FALSE(p.ui().message_panel()->isVisible());
    EXPECT_EQ(find<QLabel>("status_line1")->text(), "Pump not connected");
}

TEST_F(DesktopProgramTest, WithNoPortsTheFourButtonPanelOffersOfflineAndTheProgramRuns) {
    // Only port 3 is listed, at a path that does not exist, so automatic connection finds no
    // controller and the four-button panel comes up.
    zarn::test::set_env("ZARNOLVE_PORTS", "3=/nonexistent/tty");
    DesktopProgram& p = make("", false);
    QString asked;
    // Registered before start, since the panel opens inside start and blocks it until it is
    // answered.
    when_modal([&](QWidget* dialog) {
        asked = message_of(dialog);
        button_named(dialog, "Offline")->click();
    });
    // start returns 1 when the program carries on and 0 when EXIT was chosen, as the next test
    // shows.
    ASSERT_EQ(p.start(), 1);
    EXPECT_TRUE(
        asked.startsWith("Controller was not found  using automatic connection\nAvailable Comports: NONE"))
        << asked.toStdString();
    EXPECT_EQ(p.system().connection.connection_status, 0);
    EXPECT_EQ(p.system().link.comport, 0);
    // One turn of the run loop while offline must leave the program running.
    p.turn(false);
    EXPECT_EQ(p.system().flags.program_running, 1);
}

TEST_F(DesktopProgramTest, ExitChosenAtTheFourButtonPanelEndsWithCodeZero) {
    zarn::test::set_env("ZARNOLVE_PORTS", "3=/nonexistent/tty");
    DesktopProgram& p = make("", false);
    when_modal([](QWidget* dialog) { button_named(dialog, "EXIT")->click(); });
    EXPECT_EQ(p.start(), 0);
    EXPECT_EQ(p.system().flags.program_running, 0);
}

TEST_F(DesktopProgramTest, WithTheSimulatorItConnectsAndFillsThePages) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    EXPECT_EQ(s.connection.connection_status, 1);
    EXPECT_EQ(s.connection.get_data_on, 1);
    EXPECT_TRUE(p.window()->windowTitle().contains("simulated controller"));
    EXPECT_EQ(find<QLabel>("status_line1")->text(), "Pump connected on COM 1");
    auto* pressure = find<QDoubleSpinBox>("var141");
    ASSERT_NE(pressure, nullptr);
    EXPECT_NEAR(pressure->value(), s.variables.find(141)->scaled_value[0], 0.5);
    EXPECT_GT(pressure->value(), 0.0);
    // The ring stores each mode's raw value as item data, so the current item's data must equal
    // the variable's value.
    EXPECT_EQ(find<QComboBox>("var20")->currentData().toInt(), s.variables.find(20)->value);
    EXPECT_FALSE(find<QLabel>("var2")->text().isEmpty());
    EXPECT_EQ(find<QLabel>("save_notice")->text(), "Click button to permanently store settings>>");
}

TEST_F(DesktopProgramTest, ASettingWhoseReplyNeverComesWholeIsNamedAndNothingIsWrittenFromIt) {
    DesktopProgram& p = make("", true);
    // The simulator cuts its replies to reads of variable 141, so that one setting never arrives
    // complete during start.
    p.simulator()->faults.cut_reads = {141};
    QString title, message;
    // The error appears during start, so its answer has to be in place first.
    when_modal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        message = message_of(dialog);
        button_named(dialog, "OK")->click();
    });
    ASSERT_EQ(p.start(), 1);
    EXPECT_EQ(title, "COMMUNICATION ERROR");
    EXPECT_EQ(message,
              "These settings could not be read from the controller:\n141 Pressure command\n"
              "They keep the values shown before; nothing was decided or written from them.");
    System& s = p.system();
    EXPECT_EQ(s.connection.connection_status, 1);
    // Only 141 is left unmarked; 159, read normally, is marked as coming from the controller, so
    // the failure stays confined to the one variable.
    EXPECT_FALSE(s.variables.find(141)->from_controller);
    EXPECT_TRUE(s.variables.find(159)->from_controller);
    // frames_since(0) covers every frame of the run. No frame may be a value frame (first byte
    // 0x30) or a write frame (0x31 with the 0x80 bit set in the second byte); on a failure the
    // message prints the second and third bytes.
    for (const sim::FrameBytes& f : frames_since(0))
        EXPECT_FALSE(f[0] == 0x30 || (f[0] == 0x31 && (f[1] & 0x80))) << int(f[1]) << " " << int(f[2]);
    EXPECT_EQ(find<QLabel>("save_notice")->text(), "Click button to permanently store settings>>");
}

TEST_F(DesktopProgramTest, APressureCommandIsSentWithValueAndWriteFramesAndTheStoreButtonClearsTheNotice) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    // Pressure control, so that the pressure group is in use.
    auto* mode = find<QComboBox>("var20");
    mode->setCurrentIndex(mode->findData(2));
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
    // emits it by hand for the program to react as it would to a click.
    emit mode->activated(mode->currentIndex());
    ASSERT_EQ(s.variables.find(20)->value, 2);
    ASSERT_TRUE(find<QDoubleSpinBox>("var141")->isEnabled());
    // Storing first clears the notice, so the text checked later can only come from the typed
    // change, and the store's own frames fall before `before`.
    find<QPushButton>("store_button")->click();
    const size_t before = frames_so_far();
    type_into(find<QDoubleSpinBox>("var141"), "150");
    // The raw counts are read back from the program, so the expected frame follows whatever
    // conversion it applied instead of a figure computed here.
    const int raw = s.variables.find(141)->value;
    EXPECT_NEAR(s.variables.find(141)->scaled_value[0], 150.0, 0.5);
    const std::vector<sim::FrameBytes> sent = frames_since(before);
    // The value frame wraps the raw counts big-endian between two 0x30 bytes; for example, raw
    // 3000 (0x0BB8) gives {0x30, 0x0B, 0xB8, 0x30}. The write frame naming 141 must come right
    // after it.
    const sim::FrameBytes value{0x30, static_cast<std::uint8_t>(raw >> 8),
                                static_cast<std::uint8_t>(raw & 0xFF), 0x30};
    const sim::FrameBytes write{0x31, 0x80, 141, 0x31};
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], value);
    EXPECT_EQ(sent[1], write);
    EXPECT_EQ(find<QLabel>("save_notice")->text(),
              "Settings have changed. Click button to permanently store settings>>");

    // Each click of the store button must add exactly one nonvolatile store on the simulator and
    // reset the notice.
    const int stores = p.simulator()->counters().nonvolatile_stores;
    find<QPushButton>("store_button")->click();
    EXPECT_EQ(p.simulator()->counters().nonvolatile_stores, stores + 1);
    EXPECT_EQ(find<QLabel>("save_notice")->text(), "Click button to permanently store settings>>");
}

// A computer set to German: the definition files load, numbers show with a point as the files
// hold them, and a comma typed on the number pad is taken for the decimal separator.
TEST_F(DesktopProgramTest, UnderAGermanLanguageSettingNumbersShowAPointAndATypedCommaIsTaken) {
    // The string is copied because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps makes the locale";
    // Qt widgets format and parse numbers through QLocale rather than the C locale, so both are
    // switched to German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DesktopProgram& p = start("", true);
    System& s = p.system();
    // A positive point count shows the definition files were still parsed correctly with a comma
    // as the C decimal separator.
    EXPECT_GT(s.channels.atod_data_points, 0);
    // Displacement control: the displacement command, in percent with one decimal, is in use.
    auto* mode = find<QComboBox>("var20");
    mode->setCurrentIndex(mode->findData(1));
    emit mode->activated(mode->currentIndex());
    auto* command = find<QDoubleSpinBox>("var41");
    ASSERT_TRUE(command->isEnabled());
    type_into(command, "62,5");
    // 62.5 % is 100 + 62.5 * 39 = 2537.5 counts, kept as 2537.
    EXPECT_EQ(s.variables.find(41)->value, 2537);
    // The box displays a point even though the typed text used a comma.
    EXPECT_EQ(command->text(), "62.5");
    std::setlocale(LC_ALL, before.c_str());
}

// A standard controller is served by its own configuration program: the desktop program starts
// it, directly, and ends.
TEST_F(DesktopProgramTest, TheConfigurationProgramIsStartedAndTheProgramEnds) {
    DesktopProgram& p = start("-c", false);
    System& s = p.system();
    const std::filesystem::path started = dir / "started";
    const std::filesystem::path program = dir / "OLVE GUI" / "OLVEGUI";
    std::filesystem::create_directories(program.parent_path());
    test::write_file(program, "#!/bin/sh\ntouch '" + started.string() + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    s.connection.configuration_program = program;
    QString asked;
    when_modal([&](QWidget* dialog) {
        asked = message_of(dialog);
        button_named(dialog, "OK")->click();
    });
    // Called directly, without going through the connection attempt that would normally lead to
    // it.
    s.connection.hand_off_to_configuration_program();
    EXPECT_TRUE(asked.contains("OLVEGUI program was found on this PC.")) << asked.toStdString();
    // The program is started without waiting for it to finish, so the test polls for the file up
    // to 100 times, 50 ms apart, for 5 seconds in all.
    for (int i = 0; i < 100 && !std::filesystem::exists(started); ++i) QTest::qWait(50);
    EXPECT_TRUE(std::filesystem::exists(started));
    EXPECT_EQ(s.flags.program_running, 0);
}

TEST_F(DesktopProgramTest, TheUnitsRingShowsPressuresInPsiAndRemembersTheChoice) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    auto* units = find<QComboBox>("units_ring");
    units->setCurrentIndex(1);
    // Index 1 selects the second unit; activated is emitted by hand, as for the other rings.
    emit units->activated(1);
    EXPECT_EQ(s.variables.display_units, 1);
    EXPECT_NEAR(find<QDoubleSpinBox>("var141")->value(), s.variables.find(141)->scaled_value[1], 0.5);
    // The second unit's value must be the first unit's times 14.5037738, within 1.0; for example,
    // 10.0 must give about 145.
    EXPECT_NEAR(s.variables.find(141)->scaled_value[1], s.variables.find(141)->scaled_value[0] * 14.5037738,
                1.0);
    // The unit label is taken to be the last QLabel under the spin box's parent widget, so the
    // check depends on that layout.
    const QString unit =
        find<QDoubleSpinBox>("var141")->parentWidget()->findChildren<QLabel*>().last()->text();
    EXPECT_EQ(unit.toStdString(), s.variables.find(141)->unit_name[1]);
    // A fresh Options object reading the same program and data folders shows the choice was
    // written to the options file, not just held in memory.
    Options stored(s.program_dir, dir / "data");
    ASSERT_EQ(stored.options_load_file(), 0);
    EXPECT_EQ(stored.display_units, 1);
}

TEST_F(DesktopProgramTest, ALimitPairRefusalPutsTheFieldBackAndSendsNothing) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    auto* minimum = find<QSpinBox>("var82");
    const int stored = s.variables.find(82)->value;
    const int maximum = s.variables.find(81)->value;
    const size_t before = frames_so_far();
    // The maximum's own value is typed into the minimum field, a pair the program refuses.
    // Afterwards the field shows the old value again, no frame is sent and no change is flagged.
    type_into(minimum, QString::number(maximum));
    EXPECT_EQ(minimum->value(), stored);
    EXPECT_EQ(s.variables.find(82)->value, stored);
    EXPECT_TRUE(frames_since(before).empty());
    EXPECT_EQ(s.tx.setttings_changed, 0);
}

TEST_F(DesktopProgramTest, AWrongAccessCodeLeavesTheLevel) {
    DesktopProgram& p = start("-c", false);
    System& s = p.system();
    // Started with "-c" and no simulator, the program begins at access level 1.
    ASSERT_EQ(s.access.access_level, 1);
    // The inner handler is registered only once the first dialog is answered, so it answers the
    // second code prompt that a wrong code brings up.
    when_modal([&](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("text_field");
        QTest::keyClicks(field, "mintt");
        button_named(dialog, "OK")->click();
        // A wrong code asks again; this time the person gives up.
        when_modal([](QWidget* again) { button_named(again, "Cancel")->click(); });
    });
    auto* ring = find<QComboBox>("access_ring");
    // Index 3 asks for a code. After the refusal, both the level and the ring's selected item are
    // back at 1.
    ring->setCurrentIndex(3);
    emit ring->activated(3);
    EXPECT_EQ(s.access.access_level, 1);
    EXPECT_EQ(ring->currentData().toInt(), 1);
}

TEST_F(DesktopProgramTest, TheDeveloperCodeOpensTheEngineerPanelAndBasicAccessClosesIt) {
    DesktopProgram& p = start("-c", false);
    System& s = p.system();
    auto* ring = find<QComboBox>("access_ring");
    when_modal([](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("text_field"), "tolmesk");
        button_named(dialog, "OK")->click();
    });
    // The handler above is already waiting, so the code is typed into the prompt this selection
    // opens. Level 5 also sets access_engpanel and shows the engineer panel.
    ring->setCurrentIndex(3);
    emit ring->activated(3);
    EXPECT_EQ(s.access.access_level, 5);
    EXPECT_EQ(s.access.access_engpanel, 1);
    EXPECT_TRUE(p.engineer_panel()->isVisible());

    // Going down to basic access at level 5 asks first.
    when_modal([](QWidget* dialog) { button_named(dialog, "Yes")->click(); });
    ring->setCurrentIndex(1);
    emit ring->activated(1);
    EXPECT_EQ(s.access.access_level, 1);
    EXPECT_FALSE(p.engineer_panel()->isVisible());
}

TEST_F(DesktopProgramTest, ALostLinkBringsTheCommunicationLostPromptAndReconnectRecovers) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    // The handler plugs the simulator back in before clicking Reconnect, so the reconnect attempt
    // finds the controller again.
    p.simulator()->faults.hang_up_after = 1;
    QString title;
    when_modal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        p.simulator()->plug_in();
        button_named(dialog, "Reconnect")->click();
    });
    // Up to five turns are given for the prompt to appear; an empty title means it has not been
    // shown yet.
    for (int turn = 0; turn < 5 && title.isEmpty(); ++turn) p.turn(false);
    EXPECT_EQ(title, "COMMUNICATION LOST");
    EXPECT_EQ(s.connection.connection_status, 1);
    EXPECT_EQ(find<QLabel>("status_line1")->text(), "Pump connected on COM 1");
    // data_reads must grow over the next turn, which shows polling resumed after the reconnect.
    const long reads = s.live.data_reads;
    p.turn(false);
    EXPECT_GT(s.live.data_reads, reads);
}

TEST_F(DesktopProgramTest, OfflineAtTheCommunicationLostPromptDisconnects) {
    DesktopProgram& p = start("", true);
    System& s = p.system();
    p.simulator()->faults.hang_up_after = 1;
    bool asked = false;
    when_modal([&](QWidget* dialog) {
        asked = true;
        button_named(dialog, "Offline")->click();
    });
    for (int turn = 0; turn < 5 && !asked; ++turn) p.turn(false);
    EXPECT_TRUE(asked);
    EXPECT_EQ(s.connection.connection_status, 0);
    EXPECT_EQ(s.link.comport, 0);
    // The connect switch has to be unchecked as well, so the window shows the offline state.
    EXPECT_FALSE(find<QPushButton>("connect_switch")->isChecked());
}

TEST_F(DesktopProgramTest, ClosingTheWindowAsksAndEndsTheRunLoop) {
    DesktopProgram& p = start("-c", false);
    when_modal([](QWidget* dialog) {
        EXPECT_EQ(message_of(dialog), "\n\nQuit program?");
        button_named(dialog, "OK")->click();
    });
    // Closing the window raises the quit question; once it is answered OK, run returns 0.
    p.window()->close();
    EXPECT_EQ(p.run(), 0);
}

TEST_F(DesktopProgramTest, TheQuitQuestionAnsweredCancelKeepsTheProgramRunning) {
    DesktopProgram& p = start("-c", false);
    System& s = p.system();
    when_modal([](QWidget* dialog) {
        EXPECT_EQ(message_of(dialog), "\n\nQuit program?");
        button_named(dialog, "Cancel")->click();
    });
    p.window()->close();
    // Confirms the Cancel handler was used before the turns that check the program is still
    // running.
    testing::expect_all_dialogs_answered();
    for (int turn = 0; turn < 3; ++turn) p.turn(false);
    EXPECT_EQ(s.flags.program_running, 1);
    EXPECT_TRUE(p.window()->isVisible());

    // Asked again, the same question ends it.
    when_modal([](QWidget* dialog) { button_named(dialog, "OK")->click(); });
    p.window()->close();
    EXPECT_EQ(p.run(), 0);
}

// The panels that work on the controller (software update, high-speed log, vbias tune, cam
// calibration) open from basic access up and only with the pump: dimmed offline and at display access.
TEST_F(DesktopProgramTest, ThePanelsThatWorkOnTheControllerOpenOnlyWithThePumpFromBasicAccess) {
    // Only these three of the panels named above are checked here.
    const char* buttons[] = {"dsplog_button", "vbias_button", "cam_cal_button"};
    auto enabled = [this](const char* name) {
        auto* button = find<QPushButton>(name);
        return button && button->isEnabled();
    };
    DesktopProgram& online = start("", true);
    // access_click(0) sets display access, which dims all three buttons even with the pump
    // connected; access_click(1) enables them.
    online.system().access.access_click(0);
    for (const char* name : buttons) EXPECT_FALSE(enabled(name)) << name << " at display access";
    online.system().access.access_click(1);
    for (const char* name : buttons) EXPECT_TRUE(enabled(name)) << name << " at basic access";
    // The first program is destroyed before the second is started.
    program.reset();

    DesktopProgram& offline = start("-c", false);
    // Offline, the level is set directly and limit_access applies the dimming that a ring change
    // would apply.
    offline.system().access.access_level = 1;
    offline.system().access.limit_access();
    for (const char* name : buttons) EXPECT_FALSE(enabled(name)) << name << " offline";
}

}  // namespace
}  // namespace zarn
