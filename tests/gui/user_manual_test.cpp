// The user manual: built beside the programs from docs/manual, opened by the Manual button with
// the desktop's open action.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QUrl>

#include "desktop_fixture.h"
#include "support/process.h"

namespace zarn {
namespace {

class UserManualTest : public testing::DesktopFixture {};

TEST_F(UserManualTest, TheManualButtonOpensTheBuiltManual) {
    DesktopProgram& p = start("-c", false);
    QUrl opened;
    p.ui().open_url = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    QTest::mouseClick(find<QPushButton>("manual_button"), Qt::LeftButton);
    EXPECT_EQ(opened, QUrl::fromLocalFile(
                          QString::fromStdString((dir / "program" / "ZARNGUI_User_Manual.pdf").string())));

    const std::filesystem::path built = test::bin_dir() / "ZARNGUI_User_Manual.pdf";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed: scripts/install-deps";
    const test::RunResult text = test::run_program({pdftotext.toStdString(), built.string(), "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const char* heading : {"ZARN/OLVE GUI User Manual", "Connecting", "Access levels", "The pages",
                                "Settings Files page", "Printing", "Software update",
                                "Monitoring and logging", "The engineer panels", "Troubleshooting the link"})
        EXPECT_NE(text.out.find(heading), std::string::npos) << heading;

    // Every screenshot the pages show is in it, whole: a picture not found would be a hole.
    const test::RunResult pictures = test::run_program(
        {QStandardPaths::findExecutable("pdfimages").toStdString(), "-list", built.string()});
    ASSERT_EQ(pictures.status, 0) << pictures.err;
    int shown = 0;
    for (size_t at = pictures.out.find(" image "); at != std::string::npos;
         at = pictures.out.find(" image ", at + 1))
        ++shown;
    EXPECT_EQ(shown, 17);
}

}  // namespace
}  // namespace zarn
