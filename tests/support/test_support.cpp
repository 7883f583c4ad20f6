#include "support/test_support.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace zarn::test {

std::filesystem::path data_dir() { return ZARN_DATA_DIR; }
std::filesystem::path fixture_dir() { return ZARN_FIXTURE_DIR; }
std::filesystem::path bin_dir() { return ZARN_BIN_DIR; }
std::filesystem::path source_dir() { return data_dir().parent_path(); }

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("zarn-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void set_env(const std::string& name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value.c_str());
#else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

void unset_env(const std::string& name) {
#ifdef _WIN32
    _putenv_s(name.c_str(), "");
#else
    unsetenv(name.c_str());
#endif
}

bool set_c_locale(const std::string& posix_name) {
    std::vector<std::string> names = {posix_name};
#ifdef _WIN32
    // "de_DE.UTF-8" is "de-DE" to the newer C library and "German_Germany.1252" to the older one.
    const std::string language_country = posix_name.substr(0, posix_name.find('.'));
    std::string dashed = language_country;
    if (size_t underscore = dashed.find('_'); underscore != std::string::npos) dashed[underscore] = '-';
    names.push_back(dashed);
    if (language_country == "de_DE") names.push_back("German_Germany.1252");
    if (language_country == "tr_TR") names.push_back("Turkish_Turkey.1254");
#endif
    for (const std::string& name : names)
        if (std::setlocale(LC_ALL, name.c_str())) return true;
    return false;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace zarn::test

namespace {
// Every write to a controller goes into the service record in the data folder: a test binary
// that names no data folder of its own keeps its files out of the person's.
const bool data_folder_moved = [] {
#ifdef _WIN32
    const char* name = "ZARNOLVE_DATA";
#else
    const char* name = "XDG_DATA_HOME";
#endif
    if (const char* set = std::getenv(name); set && *set) return false;
    zarn::test::set_env(name, (std::filesystem::temp_directory_path() / "zarn-test-data").string());
    return true;
}();
}  // namespace
