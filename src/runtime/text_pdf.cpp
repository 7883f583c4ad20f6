/*
 * Lays out plain text as PDF pages in 10-point Courier, and splits a text into lines for that.
 * text_pdf turns each line into Latin-1 and cuts it to the page width (latin1_of, wrapped), then
 * counts pages. It builds each page's content stream through page_content and text_at, then writes
 * every object in numbering order, noting the byte offsets that the closing cross-reference table
 * lists. Every position comes from the constants below.
 */
#include "runtime/text_pdf.h"

#include <algorithm>
#include <cstdio>

#include "runtime/text_format.h"

namespace zarn {

namespace {

// A4 in points, with margins of half an inch.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 36.0;
constexpr double kFontSize = 10.0;
constexpr double kLineHeight = 12.0;
// Every Courier glyph is 600/1000 of the font size wide.
constexpr double kCharWidth = kFontSize * 0.6;
// (595 - 72) / 6 = 87.17, so 87 characters fit a line, and wrapped cuts at that count.
constexpr size_t kColumns = static_cast<size_t>((kPageWidth - 2 * kMargin) / kCharWidth);
// The header line and the blank line under it.
constexpr int kHeaderLines = 2;
// (842 - 72) / 12 = 64 rows, less the 2 header rows, leaves 62 body lines per page.
constexpr int kLinesPerPage = static_cast<int>((kPageHeight - 2 * kMargin) / kLineHeight) - kHeaderLines;

// UTF-8 to Latin-1, which the WinAnsi encoding shows as such from 0xA0 up; anything else is '?'.
std::string latin1_of(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += c < 0x20 ? ' ' : static_cast<char>(c);
            ++i;
            continue;
        }
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        unsigned code = length == 2 ? (c & 0x1Fu) : length == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool whole = length > 1 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 and is kept as one byte; E2 82 AC gives
        // 0x20AC, beyond 0xFF, so a single '?' stands for all three bytes.
        out += whole && code >= 0xA0 && code <= 0xFF ? static_cast<char>(code) : '?';
        // A cut-off or malformed sequence moves on by one byte only, so each byte after it is
        // looked at again on its own.
        i += whole ? length : 1;
    }
    return out;
}

// A PDF string literal: parentheses and backslashes escaped.
std::string literal(const std::string& latin1) {
    std::string out = "(";
    for (char c : latin1) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

// Whatever the locale's decimal point.
std::string number(double value) { return format_real(value, 2); }

std::string text_at(double x, double y, const std::string& latin1) {
    return "BT /F1 " + number(kFontSize) + " Tf " + number(x) + " " + number(y) + " Td " + literal(latin1) +
           " Tj ET\n";
}

// The lines as they fit the page's width.
std::vector<std::string> wrapped(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const std::string latin1 = latin1_of(line);
        // An empty line still yields one entry so that it keeps its row; a longer line becomes
        // pieces of 87, so 200 characters give 87, 87 and 26.
        if (latin1.empty()) out.emplace_back();
        for (size_t start = 0; start < latin1.size(); start += kColumns)
            out.push_back(latin1.substr(start, kColumns));
    }
    return out;
}

std::string page_content(const std::vector<std::string>& body, int page, int pages, const std::string& date,
                         const std::string& title) {
    const double top = kPageHeight - kMargin - kFontSize;
    std::string content = text_at(kMargin, top, latin1_of(date));
    const std::string title_text = latin1_of(title);
    // Centred by character count, since every glyph is 6 points wide: a 10-character title is 60
    // points, so x = (595 - 60) / 2 = 267.5.
    content += text_at((kPageWidth - title_text.size() * kCharWidth) / 2, top, title_text);
    const std::string numbering = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
    content += text_at(kPageWidth - kMargin - numbering.size() * kCharWidth, top, numbering);
    const size_t first = static_cast<size_t>(page) * kLinesPerPage;
    const size_t last = std::min(body.size(), first + kLinesPerPage);
    // Empty entries draw nothing but still take their row; the first body row sits two line
    // heights under the header baseline at 796, that is at 772.
    for (size_t i = first; i < last; ++i)
        if (!body[i].empty())
            content += text_at(kMargin, top - (kHeaderLines + static_cast<double>(i - first)) * kLineHeight,
                               body[i]);
    return content;
}

}  // namespace

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    // Splits at LF and drops one CR before it, so CR LF and LF texts give the same lines:
    // "a\n\nb\n" gives a, an empty line and b.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string text_pdf(const std::vector<std::string>& lines, const std::string& date,
                     const std::string& title) {
    const std::vector<std::string> body = wrapped(lines);
    // At least one page, so an empty list still gets a page with its header.
    const int pages = std::max(1, static_cast<int>((body.size() + kLinesPerPage - 1) / kLinesPerPage));
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content for each page.
    std::vector<std::string> objects;
    std::string kids;
    // Page p is object 4 + 2p and its content stream is 5 + 2p, so two pages give kids "4 0 R 6 0
    // R". The pushes below must keep this order.
    for (int p = 0; p < pages; ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    for (int p = 0; p < pages; ++p) {
        const std::string content = page_content(body, p, pages, date, title);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(kPageWidth) + " " +
                          number(kPageHeight) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(5 + 2 * p) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "endstream");
    }
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so offsets[i] points at the "i+1 0
        // obj" line that xref entry i+1 names.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        // Each xref entry must be exactly 20 bytes: ten offset digits, a space, the generation, a
        // space, n, a space and LF.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace zarn
