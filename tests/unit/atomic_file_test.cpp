/*
 * Tests the file writers. write_file_atomically and replace_file put a whole new text in place
 * through a ".tmp" sibling, which is gone afterwards whether the write succeeds or fails.
 * append_to_file adds text at either durability and reports a file it could not open. Failures
 * come back as false or as a FileWrite value, with the system's reason in the error text.
 */
#include "runtime/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "support/test_support.h"

namespace zarn::test {
namespace {

TEST(AtomicFile, AFileIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(write_file_atomically(dir / "f.ini", "a=1\r\n", &error)) << error;
    // The second write replaces the first text completely, and no temporary sibling remains after
    // success.
    ASSERT_TRUE(write_file_atomically(dir / "f.ini", "b=2\r\n", &error)) << error;
    EXPECT_EQ(read_file(dir / "f.ini"), "b=2\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "f.ini.tmp"));

    write_file(dir / "regular", "");
    // The path runs through a regular file, so the target's folder cannot exist and the write
    // fails.
    EXPECT_FALSE(write_file_atomically(dir / "regular" / "f.ini", "c=3\r\n", &error));
    // The system's own reason: a file on the way is "not a directory" to POSIX, "no such path" to Windows.
#ifdef _WIN32
    const std::string reason = std::generic_category().message(ENOENT);
#else
    const std::string reason = std::generic_category().message(ENOTDIR);
#endif
    // The error text joins the target path and the platform's message for that errno.
    EXPECT_EQ(error, "Cannot write " + (dir / "regular" / "f.ini").string() + ": " + reason);
}

TEST(AtomicFile, AReplacementThatCannotTakeThePlaceOfTheFileLeavesItAndNoTemporaryFile) {
    TempDir dir;
    // A folder stands where the file should go: the temporary file is written, the rename fails.
    std::filesystem::create_directories(dir / "taken" / "inside");
    std::string reason;
    EXPECT_EQ(replace_file(dir / "taken", "new", &reason), FileWrite::not_written);
    EXPECT_FALSE(reason.empty());
    // The folder and its contents survive, and the temporary file is removed after the failed
    // rename.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inside"));
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.tmp"));
}

TEST(AtomicFile, AnAppendAddsTheWholeTextOrSaysTheFileDidNotOpen) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file yet
        const char* file;    // below the temporary folder
        FileWrite result;
        const char* after;  // nullptr: no file afterwards
    };
    const Case cases[] = {
        {"to an existing file", "row 1\n", "log.csv", FileWrite::written, "row 1\nrow 2\n"},
        {"to a new file", nullptr, "log.csv", FileWrite::written, "row 2\n"},
        {"into a missing folder", nullptr, "missing/log.csv", FileWrite::not_opened, nullptr},
    };
    // Every case runs at both durabilities, each in a fresh folder. An append into a missing
    // folder reports not_opened and leaves no file behind.
    for (const Durability durability : {Durability::handed_to_system, Durability::on_disk})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(durability == Durability::on_disk ? "on the disk" : "handed to the system");
            TempDir dir;
            const std::filesystem::path path = dir / c.file;
            if (c.before) write_file(path, c.before);
            EXPECT_EQ(append_to_file(path, "row 2\n", durability), c.result);
            if (c.after)
                EXPECT_EQ(read_file(path), c.after);
            else
                EXPECT_FALSE(std::filesystem::exists(path));
        }
}

}  // namespace
}  // namespace zarn::test
