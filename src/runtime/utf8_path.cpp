/*
 * Copies the bytes unchanged between std::string and std::u8string, which std::filesystem reads as
 * UTF-8.
 */
#include "runtime/utf8_path.h"

namespace zarn {

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace zarn
