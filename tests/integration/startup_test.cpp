/*
 * Tests how the program parses its command line and runs its start-up against the simulated
 * controller. StartOptions are read from one command-line string. StartUp takes the system, those
 * options and a StartUpScreens; here that is RecordedScreens, which logs each screen call in order
 * and answers the start-mode panel through a function the test sets. StartUpTest builds a fresh
 * StartUp per test through make(), then reads back the options file and the message panel's texts
 * to see what the start-up stored and told the user.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/start_options.h"
#include "support/sim_fixture.h"
#include "ui/panels.h"

namespace zarn {
namespace {

TEST(StartOptionsTest, EachOptionIsFoundAnywhereInTheCommandLineInAnyCase) {
    struct Case {
        const char* line;
        // Pointer to the flag the case checks, so one table covers every option.
        bool StartOptions::*option;
        bool expected;
    };
    const Case cases[] = {
        {"-DEVICE", &StartOptions::dev, true},       {"xEngx", &StartOptions::eng, true},
        {"--sim", &StartOptions::no_connect, false}, {"-C", &StartOptions::no_connect, true},
        {"SDBG -c", &StartOptions::sdbg, true},      {"cmd601", &StartOptions::use601, true},
        {"-v", &StartOptions::few_variables, false}, {"dev -V", &StartOptions::few_variables, true},
        {"AskCon", &StartOptions::askcon, true},     {"startupmode", &StartOptions::startupmode, true},
        {"", &StartOptions::ptmode, false},
    };
    // For example, "xEngx" sets eng although the option sits inside other letters, and "-DEVICE"
    // sets dev written in capitals.
    for (const Case& c : cases) EXPECT_EQ(parse_command_line(c.line).*c.option, c.expected) << c.line;
    // Whether the engineer panel shows at start depends on the whole line, not on dev alone.
    EXPECT_TRUE(parse_command_line("dev").engineer_panel_at_start());
    EXPECT_FALSE(parse_command_line("dev qzp").engineer_panel_at_start());
}

// The screens as the start-up shows them: each call recorded in order; the start-mode panel
// answers what the test put in `start_mode`, and fails the test when it comes unasked.
class RecordedScreens : public StartUpScreens {
public:
    std::vector<std::string> calls;
    int width = 1366;
    // Left empty, the panel counts as unasked and the test fails.
    std::function<std::optional<int>(int, const std::string&)> start_mode;

    bool build_panels(const std::function<void(const std::string&)>& loaded) override {
        calls.push_back("build panels");
        // Reports mainPanel through the callback and returns success.
        loaded("mainPanel");
        return true;
    }
    std::optional<int> start_mode_panel(int preselected, const std::string& message) override {
        calls.push_back("start mode panel");
        if (!start_mode) {
            ADD_FAILURE() << "the start-mode panel came up unasked";
            // Returned as a cancel, so the start-up can go on after the failure is recorded.
            return std::nullopt;
        }
        return start_mode(preselected, message);
    }
    void show_engineer_panel(bool side_by_side) override {
        calls.push_back(side_by_side ? "engineer panel beside" : "engineer panel");
    }
    void show_engineer_command_panel() override { calls.push_back("command panel"); }
    void show_main_page() override { calls.push_back("main page"); }
    // The default of 1366 is wider than the 820 pixels at which the engineer panel is placed
    // beside the main window.
    int screen_width() const override { return width; }
};

class StartUpTest : public test::SimFixture {
protected:
    StartUp make(const std::string& command_line) {
        // Each call parses the line afresh and hands the start-up the shared screens.
        return StartUp(system, parse_command_line(command_line), screens);
    }
    RecordedScreens screens;
    std::string options_file() { return test::read_file(system.options.options_filename()); }
    // The message panel showed a text holding `part`.
    bool shown(const std::string& part) const {
        for (const std::string& text : ui.panel_texts)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(StartUpTest, AMissingDefinitionFileIsFatalAndEndsWithCodeZero) {
    // Without the definition file, run() stops, with 0 both from run and as the exit code.
    std::filesystem::remove(system.variables.canvars_filename);
    StartUp start = make("-c");
    EXPECT_EQ(start.run(), 0);
    EXPECT_EQ(start.exit_code(), 0);
    EXPECT_EQ(system.flags.program_running, 0);
    EXPECT_TRUE(ui.logged("FATAL ERROR"));
    EXPECT_TRUE(ui.logged("Variiable defintion file was not found\n" +
                          system.variables.canvars_filename.string() + "\n\nZARN GUI cannot run"));
}

TEST_F(StartUpTest, MinusCStartsOfflineAtBasicAccess) {
    StartUp start = make("-c");
    ASSERT_EQ(start.run(), 1);
    // -c leaves the port at 0 and sends no frame at all.
    EXPECT_EQ(system.link.comport, 0);
    EXPECT_EQ(system.connection.connection_status, not_connected);
    EXPECT_EQ(system.access.access_level, 1);
    EXPECT_EQ(system.flags.loading_gui, 0);
    EXPECT_EQ(system.flags.initializing, 0);
    EXPECT_TRUE(controller().counters().frame_log.empty());
}

TEST_F(StartUpTest, TheAutomaticSearchConnectsReadsTheSettingsAndStartsLiveData) {
    StartUp start = make("dev");
    ASSERT_EQ(start.run(), 1);
    EXPECT_EQ(system.link.comport, 1);
    EXPECT_EQ(system.connection.connection_status, connected);
    EXPECT_EQ(system.connection.get_data_on, 1);
    EXPECT_EQ(system.access.access_level, 5);
    EXPECT_EQ(system.flags.devmode, 1);
    // More than 100 read frames shows the settings were read, not just that a connection was made.
    EXPECT_GT(controller().counters().read_frames, 100);
    // "dev" shows the engineer panel, beside the main window on a screen wider than 820 pixels.
    EXPECT_EQ(screens.calls,
              (std::vector<std::string>{"build panels", "engineer panel beside", "main page"}));
}

TEST_F(StartUpTest, OnANarrowScreenTheEngineerPanelIsNotPlacedBesideAndVarpnlShowsTheCommandPanel) {
    // 800 is below 820, so the engineer panel is not placed beside the main window.
    screens.width = 800;
    StartUp start = make("-c dev varpnl");
    ASSERT_EQ(start.run(), 1);
    EXPECT_EQ(screens.calls,
              (std::vector<std::string>{"build panels", "engineer panel", "command panel", "main page"}));
    EXPECT_EQ((ui.labels[{devPanel, dev::title}]), "ZARN/OLVE GUI-Engineer panel Rev E Ver 1.0.6 8-28-14");
}

TEST_F(StartUpTest, AskConAutoThatFindsTheControllerGoesOnWithoutAskingAgain) {
    // One answer is queued; it is used up and no second question follows, because the search
    // succeeded.
    ui.answers = {1};
    StartUp start = make("askcon");
    ASSERT_EQ(start.run(), 1);
    EXPECT_EQ(system.connection.connection_status, connected);
    EXPECT_EQ(system.connection.get_data_on, 1);
    EXPECT_TRUE(ui.answers.empty());
}

TEST_F(StartUpTest, AskConExitEndsTheProgram) {
    // 3 is the exit choice.
    ui.answers = {3};
    StartUp start = make("askcon");
    EXPECT_EQ(start.run(), 0);
    EXPECT_EQ(system.flags.program_running, 0);
}

TEST_F(StartUpTest, ManualChoiceAfterAFailedSearchConnectsOnThePortChosen) {
    // Only port 4 exists, so both the search and the manual choice can only use it.
    system.ports.clear();
    system.ports.set(4, "sim");
    // Silent through the search's two passes (two ACKs each), answering by the manual try.
    controller().faults.drop_next = 4;
    // 2 picks the manual choice, which then takes port 4 at 38400 from port_choice.
    ui.answers = {2};
    ui.port_choice = UserInterface::PortChoice{4, 38400};
    StartUp start = make("");
    ASSERT_EQ(start.run(), 1);
    EXPECT_TRUE(ui.logged("Controller was not found  using automatic connection\nAvailable Comports: 4\n"));
    EXPECT_TRUE(shown("Controller connected on COM 4"));
    EXPECT_EQ(system.link.comport, 4);
    EXPECT_EQ(system.connection.connection_status, connected);
}

struct StartModeCase {
    // The panel's choice, where nullopt means Cancel; answers and codes feed the confirmation and
    // code prompts; an expected_mode of 0 means nothing is stored.
    std::optional<int> chosen;
    std::deque<int> answers;
    std::deque<std::optional<std::string>> codes;
    int expected_mode;
};

TEST_F(StartUpTest, TheStartModePanelStoresOnlyAnAcceptedMode) {
    const StartModeCase cases[] = {
        {std::nullopt, {}, {}, 0},                                  // Cancel
        {5, {}, {}, 5},                                             // Engineering, no question
        {4, {}, {}, 4},                                             // Demo mode, no question
        {1, {0}, {}, 0},                                            // user mode, the confirmation refused
        {1, {1}, {}, 1},                                            // user mode, confirmed
        {2, {}, {std::optional<std::string>("plumage")}, 2},        // production, its code
        {3, {}, {std::optional<std::string>()}, 0},                 // board test, the code prompt cancelled
        {2, {}, {std::optional<std::string>("mint")}, 0},           // production, a customer's code
        {2, {}, {std::optional<std::string>("checkroutines")}, 0},  // production, a board tester's code
        {3, {}, {std::optional<std::string>("checkroutines")}, 3},  // board test, its code
        {3, {}, {std::optional<std::string>("mint")}, 0},           // board test, a customer's code
    };
    for (const StartModeCase& c : cases) {
        // Each case starts from mode 0 written to disk, so a choice that is not accepted must
        // leave the file exactly as it was.
        system.flags.startup_mode = 0;
        system.options.startup_mode = 0;
        ASSERT_TRUE(system.options.options_write_file());
        const std::string before = options_file();
        ui.answers = c.answers;
        ui.text_answers = c.codes;
        StartUp start = make("-c");
        std::string panel_message;
        // The panel must preselect 1 and report the current mode as User mode.
        screens.start_mode = [&](int preselected, const std::string& message) {
            EXPECT_EQ(preselected, 1);
            panel_message = message;
            return c.chosen;
        };
        start.select_start_mode();
        EXPECT_EQ(panel_message, "Startup mode is now set to: User mode");
        EXPECT_EQ(system.flags.startup_mode, c.expected_mode);
        if (c.expected_mode == 0) {
            EXPECT_EQ(options_file(), before);
        } else {
            // A fresh Options instance, loaded from disk, checks what was written rather than the
            // in-memory copy.
            Options stored(system.program_dir, dir / "data");
            ASSERT_EQ(stored.options_load_file(), 0);
            EXPECT_EQ(stored.startup_mode, c.expected_mode);
            EXPECT_TRUE(
                shown(std::string("Startup mode set to ") + StartUp::startup_mode_name(c.expected_mode)));
        }
    }
}

TEST_F(StartUpTest, AStoredProductionModeAppliesAtStartWithLevelFour) {
    // A stored mode 2 applies at start: production test mode and access level 4.
    system.options.startup_mode = 2;
    ASSERT_TRUE(system.options.options_write_file());
    StartUp start = make("-c");
    ASSERT_EQ(start.run(), 1);
    EXPECT_EQ(system.flags.production_test_mode, 1);
    EXPECT_EQ(system.access.access_level, 4);
}

// Once the first connection is made the data log may be started; offline it may not.
TEST_F(StartUpTest, TheDataLogControlsFollowTheFirstConnection) {
    const std::pair<int, int> start_button{logPanel, logpanel::start_button};
    StartUp connected = make("");
    ASSERT_EQ(connected.run(), 1);
    ASSERT_EQ(system.link.comport, 1);
    // A count of 1 shows the start-up set the button's state, rather than the lookups below
    // creating it.
    ASSERT_EQ(ui.dimmed.count(start_button), 1u);
    EXPECT_FALSE(ui.dimmed[start_button]);
    EXPECT_FALSE((ui.dimmed[{logPanel, logpanel::interval_ring}]));
    // Start is shown and stop is hidden, since no log is running yet.
    EXPECT_TRUE(ui.visible[start_button]);
    EXPECT_FALSE((ui.visible[{logPanel, logpanel::stop_button}]));
}

TEST_F(StartUpTest, OfflineTheDataLogCannotBeStarted) {
    const std::pair<int, int> start_button{logPanel, logpanel::start_button};
    StartUp offline = make("-c");
    ASSERT_EQ(offline.run(), 1);
    ASSERT_EQ(ui.dimmed.count(start_button), 1u);
    EXPECT_TRUE(ui.dimmed[start_button]);
}

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

TEST_F(StartUpTest, AControllerLeftInTheCamCalibrationModeGetsItsModelCodesModeAtStart) {
    // Mode 11 left in the controller is replaced at start: with this model code text the
    // controller ends in mode 9 with pump size 45, and live data still starts.
    controller().set_value(20, 11);
    controller().set_text(7, "ZX045XA-BCDL-000-GL0-123456");
    StartUp start = make("dev");
    ASSERT_EQ(start.run(), 1);
    EXPECT_EQ(controller().value(20), 9);
    EXPECT_EQ(controller().value(21), 45);
    EXPECT_EQ(system.variables.find(20)->value, 9);
    EXPECT_EQ(system.connection.get_data_on, 1);
}

TEST_F(StartUpTest, AnOperatingModeIsKeptAtStart) {
    // With the same model code text, mode 2 and size 60 are left untouched.
    controller().set_value(20, 2);
    controller().set_value(21, 60);
    controller().set_text(7, "ZX045XA-BCDL-000-GL0-123456");
    StartUp start = make("dev");
    ASSERT_EQ(start.run(), 1);
    EXPECT_EQ(controller().value(20), 2);
    EXPECT_EQ(controller().value(21), 60);
}

}  // namespace
}  // namespace zarn
