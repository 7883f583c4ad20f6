#pragma once

#include <string>
#include <vector>

namespace zarn {

// A PDF document of plain text lines on A4 pages, as a person reads a printed list: on every page
// `date` at the left, `title` in the middle and "Page n of m" at the right along the top, a blank
// line, then the lines in 10-point Courier; a line too long for the page goes on in the next one.
// Text is UTF-8; characters outside Latin-1 are shown as '?'. The fonts are the reader's own, so
// the file holds nothing but the text and its places.
std::string text_pdf(const std::vector<std::string>& lines, const std::string& date,
                     const std::string& title);

// The lines of a text, without the line ends; trailing empty lines are left out.
std::vector<std::string> text_lines(const std::string& text);

}  // namespace zarn
