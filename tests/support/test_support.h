#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zarn::test {

// The definition files of the source tree.
std::filesystem::path data_dir();
std::filesystem::path fixture_dir();
// Where the built programs and their definition files are.
std::filesystem::path bin_dir();
// The root of the source tree (its scripts).
std::filesystem::path source_dir();

// A fresh empty folder for one test, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets or removes a variable of this process's environment, on every platform.
void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);

// Switches the C library to a locale named the POSIX way ("de_DE.UTF-8"); on Windows the same
// language and country by the names its C library knows. False when the system has none of them.
bool set_c_locale(const std::string& posix_name);

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace zarn::test
