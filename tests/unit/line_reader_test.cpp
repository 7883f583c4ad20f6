/*
 * Checks ini_read_line on files written to a temporary folder: which bytes end a line, which are
 * dropped, where an overlong line is cut, and what a missing file returns. The reader returns a
 * positive value for each line, and read_all collects lines until it stops doing so.
 */
#include "runtime/line_reader.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zarn::test {
namespace {

std::vector<std::string> read_all(const std::string& bytes) {
    TempDir dir;
    write_file(dir / "f.txt", bytes);
    LineReader reader(dir / "f.txt");
    std::vector<std::string> lines;
    std::string line;
    while (ini_read_line(reader, line) > 0) lines.push_back(line);
    return lines;
}

TEST(LineReader, CarriageReturnLineFeedOrEitherAloneEndsALine) {
    // A carriage return followed by a line feed ends one line only, and an empty line between two
    // line ends comes back as an empty string.
    EXPECT_EQ(read_all("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(read_all("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(LineReader, OnlyPrintableCharactersEnterALine) {
    // Tab, other control bytes, DEL and bytes of 0x80 and above are left out.
    EXPECT_EQ(read_all(std::string("a\tb\x01\x7F\xC3\xA9"
                                   "c\n")),
              (std::vector<std::string>{"abc"}));
}

TEST(LineReader, ALongLineIsCutAfter253BytesAndTheRestIsTheNextLine) {
    std::string line;
    for (int i = 0; i < 300; ++i) line.push_back(static_cast<char>('A' + i % 26));
    auto lines = read_all(line + "\r\n");
    ASSERT_EQ(lines.size(), 2u);
    // The cut keeps indices 0 to 252, the byte at index 253 is lost, and the next line starts at
    // index 254.
    EXPECT_EQ(lines[0], line.substr(0, 253));
    EXPECT_EQ(lines[1], line.substr(254));
}

TEST(LineReader, DroppedBytesCountTowardsTheLineLength) {
    std::string line = std::string(10, '\x01') + std::string(250, 'x');
    auto lines = read_all(line + "\n");
    ASSERT_EQ(lines.size(), 2u);
    // Ten dropped control bytes plus 243 kept ones reach the 253-byte cut, one more byte is lost,
    // and 250 - 243 - 1 = 6 remain.
    EXPECT_EQ(lines[0], std::string(243, 'x'));
    EXPECT_EQ(lines[1], std::string(6, 'x'));
}

TEST(LineReader, ALineOfExactly253BytesIsOneLine) {
    EXPECT_EQ(read_all(std::string(253, 'y') + "\r\nz\r\n"),
              (std::vector<std::string>{std::string(253, 'y'), "z"}));
}

TEST(LineReader, TheLastLineNeedsNoLineEnd) {
    EXPECT_EQ(read_all("a\nlast"), (std::vector<std::string>{"a", "last"}));
    EXPECT_TRUE(read_all("").empty());
}

TEST(LineReader, AMissingFileReadsNothing) {
    LineReader reader(std::filesystem::path("/nonexistent/zarn/file"));
    EXPECT_FALSE(reader.is_open());
    std::string line;
    // A missing file gives a negative result rather than zero.
    EXPECT_LT(ini_read_line(reader, line), 0);
}

}  // namespace
}  // namespace zarn::test
