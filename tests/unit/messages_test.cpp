/*
 * Tests the message popups against a scripted UI and a virtual clock, so a timed wait shows up as
 * advanced clock time instead of a real delay. place_message_text decides where the text sits
 * vertically. The timed calls show the panel, wait and hide it, and a first, update, last sequence
 * keeps it up until the last call. The progress calls switch the indicators on or off by percent.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>

#include "runtime/clock.h"
#include "support/scripted_ui.h"

namespace zarn {
namespace {

class MessagesTest : public ::testing::Test {
protected:
    VirtualClock clock;
    ScriptedUi ui;
    Messages messages{ui, clock};
};

TEST_F(MessagesTest, AShortOneLineMessageStandsOnTheMiddleLine) {
    // A single line of up to 50 characters gains a leading newline so it sits on the middle line.
    // Text of 51 characters or more, or text with its own newline, is left as given.
    EXPECT_EQ(place_message_text(std::string(20, 'a')), "\n" + std::string(20, 'a'));
    EXPECT_EQ(place_message_text(std::string(60, 'a')), std::string(60, 'a'));
    EXPECT_EQ(place_message_text("two\nlines"), "two\nlines");
    EXPECT_EQ(place_message_text(std::string(50, 'a')), "\n" + std::string(50, 'a'));
    EXPECT_EQ(place_message_text(std::string(51, 'a')), std::string(51, 'a'));
}

TEST_F(MessagesTest, ATimedMessageIsShownForItsSecondsThenRemoved) {
    // The panel is already hidden when the call returns, having waited its two seconds on the
    // virtual clock.
    messages.show_timed_message("Pump is now disconnected", 2);
    EXPECT_EQ(ui.panel_texts, std::vector<std::string>{"\nPump is now disconnected"});
    EXPECT_FALSE(ui.panel.visible);
    EXPECT_DOUBLE_EQ(clock.timer(), 2.0);
}

TEST_F(MessagesTest, ASequenceStaysUpUntilItsLastMessage) {
    messages.first_timed_message("Connecting...", 0);
    messages.update_timed_message("Connecting...COM 3...", 0);
    EXPECT_TRUE(ui.panel.visible);
    messages.last_timed_message("Connected on COM 3", 2);
    EXPECT_FALSE(ui.panel.visible);
    EXPECT_EQ(ui.panel_texts.back(), "\nConnected on COM 3");
    EXPECT_DOUBLE_EQ(clock.timer(), 2.0);
}

TEST_F(MessagesTest, TheProgressIndicatorsShowFromOnePercent) {
    messages.show_progress_popup("Reading controller settings...", 1);
    EXPECT_TRUE(ui.panel.indicators);
    // An empty text keeps the previous message. Percent 0 hides the indicators and 1 shows them
    // again.
    messages.update_progress_popup("", 0);
    EXPECT_FALSE(ui.panel.indicators);
    messages.update_progress_popup("", 1);
    EXPECT_TRUE(ui.panel.indicators);
    EXPECT_EQ(ui.panel.percent, 1);
    EXPECT_EQ(ui.panel.text, "\nReading controller settings...");
    messages.final_progress_popup("Done", 1);
    EXPECT_FALSE(ui.panel.visible);
    EXPECT_EQ(ui.panel_texts.back(), "\nDone");
}

TEST_F(MessagesTest, WithMessagesOffTimedMessagesNeitherPopUpNorWait) {
    // With messages off, the text is still placed on the panel, but the panel is not shown and no
    // time passes.
    messages.show_messages = 0;
    messages.show_timed_message("Connecting...", 5);
    EXPECT_DOUBLE_EQ(clock.timer(), 0.0);
    EXPECT_FALSE(ui.panel.visible);
    EXPECT_EQ(ui.panel.text, "\nConnecting...");
}

TEST_F(MessagesTest, TheBulkReadWarningMakesThePanelTall) {
    messages.show_prog_warning = 1;
    messages.show_progress_popup("Reading controller settings...", 1);
    EXPECT_TRUE(ui.panel.tall);
}

}  // namespace
}  // namespace zarn
