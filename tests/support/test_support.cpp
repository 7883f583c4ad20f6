#include "support/test_support.h"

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
