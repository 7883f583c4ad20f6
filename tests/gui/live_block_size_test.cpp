/*
 * Checks what happens when the simulator answers a live data command with more bytes than the
 * loaded definition describes. The program stops live data in a single dialog that names the
 * definition file, turns the live switch off, and keeps the connection. The dialog handler is
 * queued before start, and the turns run only until a dialog has been seen.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "desktop_fixture.h"
#include "ui/panels.h"

namespace zarn {
namespace {

using testing::button_named;
using testing::when_modal;

class LiveBlockSizeDesktopTest : public testing::DesktopFixture {};

TEST_F(LiveBlockSizeDesktopTest, ABlockLongerThanTheDefinitionStopsLiveDataAndSaysWhichFileDoesNotFit) {
    DesktopProgram& p = make("", true);
    p.simulator()->faults.block_size_change = 6;
    QStringList seen;
    when_modal([&](QWidget* dialog) {
        auto* label = dialog->findChild<QLabel*>("message");
        seen << dialog->windowTitle() << (label ? label->text() : QString());
        button_named(dialog, "OK")->click();
    });
    ASSERT_EQ(p.start(), 1);
    System& s = p.system();
    // At most five turns, stopping at the first dialog seen.
    for (int turn = 0; turn < 5 && seen.isEmpty(); ++turn) p.turn(false);
    EXPECT_EQ(seen, QStringList({"LIVE DATA STOPPED",
                                 "The controller sent 40 bytes for data command 600; cmddef/cancmd600.csv "
                                 "describes 17 channels (34 bytes). Load the definition file that matches "
                                 "the controller's software."}));
    EXPECT_EQ(s.connection.get_data_on, 0);
    // The connection stays up with status 1; only live data is off.
    EXPECT_EQ(s.connection.connection_status, 1);
    auto* live =
        qobject_cast<QCheckBox*>(p.ui().controls().find(ctrl(comtoolPanel, comtool::live_data_switch)));
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->isChecked());
    // Off, it stays off: the turns that follow read nothing, and no block was ever taken.
    const int reads = s.live.data_reads;
    for (int turn = 0; turn < 3; ++turn) p.turn(false);
    EXPECT_EQ(s.live.data_reads, reads);
    EXPECT_EQ(s.channels.pump_data[4].max_count, 0);
}

}  // namespace
}  // namespace zarn
