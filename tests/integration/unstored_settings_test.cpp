#include <gtest/gtest.h>

#include "app/run_loop.h"
#include "support/sim_fixture.h"
#include "ui/panels.h"

// Settings changed and not stored in the controller's non-volatile memory are lost at its next
// power-up: quitting or going offline says so first and offers to store them.
namespace zarn::test {
namespace {

class UnstoredSettings : public SimFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
        system.tx.send_command_data(40, 1);
        system.tx.setttings_changed = 1;
        ui.log.clear();
    }
    int stores() { return controller().counters().nonvolatile_stores; }
    static constexpr const char* kQuestion =
        "four_buttons: SETTINGS NOT STORED | Settings have changed since they were last stored in the "
        "controller.\nUnless they are stored, the controller loses them when it is switched off.";

    RunLoop loop{system};
};

TEST_F(UnstoredSettings, QuittingOffersToStoreThem) {
    struct Case {
        int answer;  // 1 store then quit, 2 quit without storing, 3 cancel
        int stores;
        int running;
    };
    for (const Case& c : {Case{3, 0, 1}, Case{2, 0, 0}, Case{1, 1, 0}}) {
        SCOPED_TRACE(c.answer);
        system.flags.program_running = 1;
        const int before = stores();
        ui.answers = {c.answer};
        loop.exit_click();
        EXPECT_TRUE(ui.logged(kQuestion));
        EXPECT_FALSE(ui.logged("Quit program?"));
        EXPECT_EQ(stores() - before, c.stores);
        EXPECT_EQ(system.flags.program_running, c.running);
    }
    // Stored: the plain question again.
    EXPECT_EQ(system.tx.setttings_changed, 0);
    system.flags.program_running = 1;
    ui.answers = {0};
    loop.exit_click();
    EXPECT_TRUE(ui.logged("Quit program?"));
    EXPECT_EQ(system.flags.program_running, 1);
}

TEST_F(UnstoredSettings, GoingOfflineOffersToStoreThemAndCancelStaysOnline) {
    ui.answers = {1, 3};  // go offline: yes; then cancel
    system.connection.connect_sw_action();
    EXPECT_TRUE(ui.logged(kQuestion));
    EXPECT_EQ(system.connection.connection_status, connected);
    EXPECT_EQ(system.tx.setttings_changed, 1);

    ui.answers = {1, 1};  // go offline: yes; store first
    system.connection.connect_sw_action();
    EXPECT_EQ(stores(), 1);
    EXPECT_EQ(system.connection.connection_status, not_connected);
}

TEST_F(UnstoredSettings, AfterReconnectingThePortLineNoLongerSaysTheOldState) {
    ui.answers = {1, 2};  // go offline without storing
    system.connection.connect_sw_action();
    EXPECT_EQ(stores(), 0);
    EXPECT_EQ(ui.text_of(ctrl(mainPanel, mainp::port_status)), "Pump is not connected");
    system.connection.connect_sw_action();
    ASSERT_EQ(system.connection.connection_status, connected);
    system.connection.update_com_indicators();
    EXPECT_EQ(ui.text_of(ctrl(mainPanel, mainp::port_status)), "");
}

}  // namespace
}  // namespace zarn::test
