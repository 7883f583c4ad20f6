/*
 * Tests text_pdf, which lays text lines out as a PDF with the title and a page number on each
 * page, and text_lines, which splits text into lines. The checks parse the output bytes directly:
 * the cross-reference offsets, the stream length, the page count, the wrapping of long lines and
 * the escaping of characters.
 */
#include "runtime/text_pdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn {
namespace {

// Each new search starts one byte after the last match, so overlapping matches count too.
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(TextPdf, TheCrossReferencePointsAtEveryObject) {
    const std::string pdf = text_pdf({"one", "two"}, "12-13-2026", "Report");
    const size_t xref = pdf.find("\nxref\n") + 1;
    // The number after startxref must be the byte offset of the xref keyword.
    EXPECT_EQ(pdf.substr(pdf.find("startxref\n") + 10), std::to_string(xref) + "\n%%EOF\n");
    // Catalog, pages, font, one page and its content.
    ASSERT_EQ(pdf.substr(xref, 29), "xref\n0 6\n0000000000 65535 f \n");
    for (int object = 1; object <= 5; ++object) {
        // The table starts 9 bytes in ("xref\n" and "0 6\n") and each entry is 20 bytes, so entry
        // k begins at xref + 9 + 20k with a ten-digit offset.
        const size_t offset = std::stoul(pdf.substr(xref + 9 + 20 * object, 10));
        EXPECT_EQ(pdf.substr(offset, std::to_string(object).size() + 6), std::to_string(object) + " 0 obj")
            << object;
    }
    const size_t length_at = pdf.find("/Length ") + 8;
    const size_t stream = pdf.find("stream\n", length_at) + 7;
    // The stream's /Length must equal the number of bytes between "stream\n" and endstream.
    EXPECT_EQ(pdf.find("endstream", stream) - stream, std::stoul(pdf.substr(length_at)));
}

TEST(TextPdf, LinesGoOnNewPagesAndLongLinesOnTheNextLine) {
    // 62 lines a page under the header; 87 characters a line.
    std::vector<std::string> lines(124, "x");
    lines[0] = std::string(87, 'a') + "bb";
    const std::string pdf = text_pdf(lines, "12-13-2026", "Report");
    EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
    EXPECT_NE(pdf.find("(Page 3 of 3)"), std::string::npos);
    EXPECT_EQ(count_of(pdf, "(Report)"), 3u);
    EXPECT_NE(pdf.find("(" + std::string(87, 'a') + ") Tj"), std::string::npos);
    EXPECT_NE(pdf.find("(bb) Tj"), std::string::npos);
    // Without a date or title, the same lines still fit on three pages.
    EXPECT_EQ(text_pdf(lines, "", "").find("(Page 4"), std::string::npos);
    EXPECT_NE(text_pdf({}, "", "").find("(Page 1 of 1)"), std::string::npos);
}

TEST(TextPdf, TextIsLatin1WithItsParenthesesEscaped) {
    const std::string pdf = text_pdf({"caf\xC3\xA9 (1) \\ \xE2\x82\xAC \xC3"}, "", "");
    // The é becomes the Latin-1 byte 0xE9, parentheses and the backslash gain a backslash, and the
    // euro sign and the cut-off UTF-8 byte each become "?".
    EXPECT_NE(pdf.find("(caf\xE9 \\(1\\) \\\\ ? ?) Tj"), std::string::npos);
}

TEST(TextPdf, TextLinesLeaveOutLineEndsAndTheEmptyLinesAtTheEnd) {
    EXPECT_EQ(text_lines("a\r\n\nb\n\n\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(text_lines("a"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(text_lines("").empty());
}

}  // namespace
}  // namespace zarn
