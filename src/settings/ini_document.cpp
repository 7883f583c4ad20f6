#include "settings/ini_document.h"

// Only the 8-bit interface is used, which needs none of the Unicode
// converters; the Debian package keeps the template bodies behind
// SI_IMPLEMENTATION, other builds of the header ignore it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>

namespace zarn {

namespace {

// SimpleIni keeps a comment only together with the entry below it, so a
// comment at the very end of a file would be lost on the next write. An entry
// under this name carries it and is taken out again when the text is made.
constexpr const char* kEndMarkerKey = "zarnolve-end-of-file-marker";
constexpr std::string_view kEndMarkerLine = "zarnolve-end-of-file-marker=1";

bool ends_with_comment(std::string_view text) {
    size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) return false;
    size_t start = text.find_last_of("\r\n", end);
    start = start == std::string_view::npos ? 0 : start + 1;
    start = text.find_first_not_of(" \t", start);
    return text[start] == ';' || text[start] == '#';
}

// SimpleIni skips a line that opens a section without closing it ("[Notes"), but takes the
// name of the section of the next key from it all the same, running from the "[" on to the end
// of that key: the key lands in a section named by several lines, which every write puts back a
// line longer. Such a line is no section, so it is taken out before SimpleIni sees it, and the
// keys below it stay in the section above. Lines end at CR or LF, as SimpleIni reads them; the
// line ends stay, so the line becomes an empty one.
std::string without_unclosed_sections(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t");
        const bool unclosed = first != std::string_view::npos && line[first] == '[' &&
                              line.find(']', first) == std::string_view::npos;
        if (!unclosed) kept += line;
        if (end < text.size()) kept += text[end];
        start = end + 1;
    }
    return kept;
}

}  // namespace

class IniDocument::Impl {
public:
    CSimpleIniA ini;
    Impl() { ini.SetSpaces(false); }
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {}
IniDocument::~IniDocument() = default;

bool IniDocument::load(std::string_view text) {
    impl_ = std::make_unique<Impl>();
    std::string data = without_unclosed_sections(text);
    if (ends_with_comment(data)) {
        if (data.back() != '\n' && data.back() != '\r') data += "\r\n";
        data += kEndMarkerLine;
        data += "\r\n";
    }
    return impl_->ini.LoadData(data.data(), data.size()) >= 0;
}

std::optional<std::string> IniDocument::get(const char* section, const char* key) const {
    const char* value = impl_->ini.GetValue(section, key, nullptr);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool IniDocument::set(const char* section, const char* key, std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return impl_->ini.SetValue(section, key, value.c_str()) >= 0;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(const char* section) const {
    CSimpleIniA::TNamesDepend keys;
    impl_->ini.GetAllKeys(section, keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& key : keys) {
        if (std::string_view(key.pItem) == kEndMarkerKey) continue;
        result.emplace_back(key.pItem, impl_->ini.GetValue(section, key.pItem, ""));
    }
    return result;
}

std::string IniDocument::text() const {
    std::string saved;
    impl_->ini.Save(saved);
    // SimpleIni ends lines the way the platform does; the file is the same
    // everywhere, like the program's other files.
    std::string text;
    size_t start = 0;
    while (start < saved.size()) {
        size_t end = saved.find('\n', start);
        if (end == std::string::npos) end = saved.size();
        std::string_view line(saved.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line != kEndMarkerLine) {
            text += line;
            text += "\r\n";
        }
        start = end + 1;
    }
    return text;
}

}  // namespace zarn
