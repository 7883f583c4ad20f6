#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn {

// An INI file held whole, so that writing it back keeps what the program does
// not know about: comments, other sections, other keys. Section and key names
// are matched without regard to case; spaces around names and values do not
// count; of a key given twice in a section the later value counts. Lines that
// are neither a section, a comment (";" or "#") nor "key=value" are not kept.
class IniDocument {
public:
    IniDocument();
    ~IniDocument();
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // Replaces the content. False when the text cannot be taken in.
    bool load(std::string_view text);

    std::optional<std::string> get(const char* section, const char* key) const;
    // Changes a key where it stands, or adds it at the end of its section (the
    // section at the end of the file when it is new). Line ends in the value
    // are dropped: they would start new keys when the file is read again.
    bool set(const char* section, const char* key, std::string value);
    // The key and value pairs of a section in the order of the file.
    std::vector<std::pair<std::string, std::string>> entries(const char* section) const;

    // The whole file with CR LF line ends.
    std::string text() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zarn
