#pragma once

#include <filesystem>
#include <string>

#include "support/test_support.h"

// The shipped programs that the end-to-end tests run, and the program folders they run in.
namespace zarn::test {

inline std::string zarnctl() { return (bin_dir() / "zarnctl").string(); }
inline std::string zarnsim() { return (bin_dir() / "zarnsim").string(); }

// A copy of the definition files at `folder` with the small variable set, so that a read of
// every setting takes a second instead of seven.
inline void make_small_program_folder(const std::filesystem::path& folder) {
    std::filesystem::copy(data_dir(), folder, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(fixture_dir() / "canvars_small.csv", folder / "canvars.csv",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace zarn::test
