// Into the production test, the board test and a new model code from the main program: the codes
// asked for, the backup demanded before a model code changes, and what the controller is told.
#include "production/test_mode_entry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/run_loop.h"
#include "support/sim_fixture.h"
#include "support/wire_steps.h"

namespace zarn::test {
namespace {

using Steps = std::vector<std::string>;
using Texts = std::deque<std::optional<std::string>>;

constexpr const char* kOldCode = "ZX045PA-BCDR-000-EP0-111111";
constexpr const char* kNewCode = "ZX028XA-BCDL-000-ED0-222222";

class TestModeStation : public SimFixture {
protected:
    void SetUp() override {
        controller().set_text(7, kOldCode);
        controller().set_text(6, "PS-7");
        controller().set_text(8, "AS-8");
        controller().set_text(9, "01-02-2026");
        controller().set_value(20, 1);
        connect();
        ASSERT_EQ(system.tx.read_pump_variables(1), Transactions::kReadComplete);
        system.settings.pump_settings_folder = dir / "settings";
        std::filesystem::create_directories(system.settings.pump_settings_folder);
    }
    size_t mark() { return controller().counters().frame_log.size(); }
    Steps steps_since(size_t from) { return wire_steps(controller().counters().frame_log, from); }
    static std::string read_file(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// A code below the test's level is asked for; a refusal changes nothing, a right code raises the
// level to the test's (or the code's, when higher) and enters the test.
TEST_F(TestModeStation, EachTestAsksForItsCodeBelowItsLevel) {
    struct Case {
        bool board;
        int level;
        Texts typed;
        bool entered;
        int level_after;
        size_t prompts;
    };
    const Case cases[] = {
        {false, 1, {"wrong", std::nullopt}, false, 1, 2},
        {false, 1, {"mint"}, false, 1, 1},
        {false, 1, {"plumage"}, true, 4, 1},
        {false, 2, {"qzp"}, true, 5, 1},
        {false, 4, {}, true, 4, 0},
        {true, 1, {"mint"}, false, 1, 1},
        {true, 1, {"checkroutines"}, true, 3, 1},
        {true, 2, {"plumage"}, true, 4, 1},
        {true, 3, {}, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.board ? "board" : "production") << " from level " << c.level);
        system.production.end();
        system.board_test.end();
        system.access.access_level = c.level;
        ui.text_answers = c.typed;
        ui.log.clear();
        const bool entered =
            c.board ? system.test_modes.enter_board_test() : system.test_modes.enter_production_test();
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(system.access.access_level, c.level_after);
        EXPECT_EQ(system.flags.production_test_mode, !c.board && c.entered ? 1 : 0);
        EXPECT_EQ(system.flags.pcbtest_mode, c.board && c.entered ? 1 : 0);
        EXPECT_EQ(c.board ? system.board_test.step() : static_cast<int>(system.production.panel()),
                  c.board ? 0
                          : static_cast<int>(c.entered ? ProductionTest::Panel::mode_selection
                                                       : ProductionTest::Panel::none));
        EXPECT_TRUE(ui.text_answers.empty());
        size_t prompts = 0;
        for (const std::string& line : ui.log)
            if (line.find(c.board ? "ENTER PASSWORD FOR BOARD TEST" : "ENTER PASSWORD FOR PRODUCTION TP") !=
                std::string::npos)
                ++prompts;
        EXPECT_EQ(prompts, c.prompts);
    }
}

// Without a controller the production test connects first; when none answers it says so and the
// test still opens, where BEGIN tries again.
TEST_F(TestModeStation, TheProductionTestConnectsOrSaysThePumpIsNotThere) {
    system.access.access_level = 4;
    system.connection.disconnect_from_pump();
    ASSERT_EQ(system.link.comport, 0);
    ASSERT_TRUE(system.test_modes.enter_production_test());
    EXPECT_GT(system.link.comport, 0);
    EXPECT_EQ(std::count(ui.panel_texts.begin(), ui.panel_texts.end(), "\nPUMP NOT CONNECTED TO PC"), 0);

    system.production.end();
    system.connection.disconnect_from_pump();
    system.ports.clear();
    ASSERT_TRUE(system.test_modes.enter_production_test());
    EXPECT_EQ(system.link.comport, 0);
    ASSERT_FALSE(ui.panel_texts.empty());
    EXPECT_EQ(ui.panel_texts.back(), "\nPUMP NOT CONNECTED TO PC");
    EXPECT_EQ(system.production.panel(), ProductionTest::Panel::mode_selection);
}

// Below level 4 a warning comes first; a settings file must be written before the panel opens, and
// a cancelled file is asked about until the person writes one or gives up.
TEST_F(TestModeStation, DirectEntryWarnsAndDemandsABackupFirst) {
    DirectModelEntry& entry = system.model_entry;
    const std::filesystem::path backup = dir / "settings" / "before.pmp";
    struct Case {
        int level;
        std::deque<int> answers;
        std::deque<std::optional<std::filesystem::path>> files;
        bool opened;
        bool warned;
        bool production_running = false;
    };
    const Case cases[] = {
        {1, {0}, {}, false, true},
        {1, {1, 0}, {std::nullopt}, false, true},
        {1, {1, 1}, {std::nullopt, backup}, true, true},
        {4, {}, {backup}, true, false},
        // The production test has the model panel: nothing is asked, no file written.
        {1, {}, {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.answers.size() << " answers");
        std::filesystem::remove(backup);
        system.flags.production_test_mode = c.production_running ? 1 : 0;
        system.access.access_level = c.level;
        ui.answers = c.answers;
        ui.file_answers = c.files;
        ui.log.clear();
        EXPECT_EQ(entry.open(), c.opened);
        EXPECT_EQ(entry.is_open(), c.opened);
        EXPECT_EQ(ui.logged("Vantorhyd Engineering should be consulted"), c.warned);
        EXPECT_TRUE(ui.answers.empty());
        EXPECT_TRUE(ui.file_answers.empty());
        EXPECT_EQ(std::filesystem::exists(backup), c.opened);
        if (c.opened) {
            EXPECT_NE(read_file(backup).find(std::string("\r\n7=") + kOldCode + "\r\n"), std::string::npos);
            EXPECT_EQ(entry.entry.code, kOldCode);
            EXPECT_EQ(entry.entry.pump_serial, "PS-7");
            EXPECT_EQ(entry.entry.assembly, "AS-8");
            EXPECT_EQ(entry.entry.build_date, "01-02-2026");
            ui.answers = {1};
            EXPECT_TRUE(entry.cancel());
        }
    }
}

// Set configures from the code entered, lets the controller set its masks from the new mode, reads
// them, stores, and reconnects; cancel asks to go back to the user mode.
TEST_F(TestModeStation, DirectEntrySetConfiguresStoresAndReconnects) {
    DirectModelEntry& entry = system.model_entry;
    system.access.access_level = 4;
    ui.file_answers = {dir / "settings" / "before.pmp"};
    ASSERT_TRUE(entry.open());

    ui.answers = {0};  // Return to user mode? No
    EXPECT_FALSE(entry.cancel());
    EXPECT_TRUE(entry.is_open());
    entry.entry.code = "ZX027";
    EXPECT_FALSE(entry.set());
    EXPECT_TRUE(ui.answers.empty());

    entry.entry.code = kNewCode;
    entry.entry.pump_serial = "PS-9";
    const size_t before = mark();
    ui.answers = {0};  // SET MODEL CODE: Cancel
    EXPECT_FALSE(entry.set());
    EXPECT_EQ(steps_since(before), Steps{});

    ui.answers = {1};
    ASSERT_TRUE(entry.set());
    EXPECT_FALSE(entry.is_open());
    EXPECT_EQ(controller().text(7), kNewCode);
    EXPECT_EQ(controller().text(6), "PS-9");
    EXPECT_EQ(controller().value(21), 28);
    EXPECT_EQ(controller().value(27), 1);
    EXPECT_EQ(controller().value(29), 1);
    const Steps steps = steps_since(before);
    const Steps masks_then_store{"read 423", "read 281", "read 282", "read 283",
                                 "read 284", "read 285", "read 286"};
    auto at = std::search(steps.begin(), steps.end(), masks_then_store.begin(), masks_then_store.end());
    ASSERT_NE(at, steps.end());
    // The store follows the masks; the reconnection reads everything after it.
    at += static_cast<long>(masks_then_store.size());
    ASSERT_NE(at, steps.end());
    EXPECT_EQ(*at, "write 70") << "the store";
    EXPECT_GT(std::count(at, steps.end(), "read 20"), 0);
}

// The main window's close box does not end the program halfway through a test, only from a
// test's selection panel.
TEST_F(TestModeStation, TheCloseBoxWaitsForTheSelectionPanel) {
    RunLoop loop(system);
    system.access.access_level = 4;
    ASSERT_TRUE(system.test_modes.enter_production_test());
    ui.answers = {1};  // the valid code found
    ASSERT_TRUE(system.production.press(ProductionTest::Button::begin));
    ASSERT_EQ(system.production.panel(), ProductionTest::Panel::model_code);
    loop.mainpanel_close();
    EXPECT_FALSE(ui.logged("Quit program?"));

    system.production.start();
    ui.answers = {0};
    loop.mainpanel_close();
    EXPECT_TRUE(ui.logged("Quit program?"));
    system.production.end();

    ASSERT_TRUE(system.test_modes.enter_board_test());
    system.board_test.open_step(2);
    ui.log.clear();
    loop.mainpanel_close();
    EXPECT_FALSE(ui.logged("Quit program?"));
    system.board_test.back();
    system.board_test.back();
    ASSERT_EQ(system.board_test.step(), 0);
    ui.answers = {0};
    loop.mainpanel_close();
    EXPECT_TRUE(ui.logged("Quit program?"));
    EXPECT_EQ(system.flags.program_running, 1);
}

}  // namespace
}  // namespace zarn::test
