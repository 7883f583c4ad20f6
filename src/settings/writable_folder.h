#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zarn {

// The folder that holds the program's own files (the options file and the plot
// files). An installed program often lies in a folder the user cannot write,
// so the choice is made once, when the object is made: the program folder when
// a file can be created in it, otherwise the data folder. Deciding once keeps
// all files of a run together; switching in the middle of a run would leave
// the newest plot selection and the newest options in different folders.
//
// While the data folder is in use, a file that is not there yet is read from
// the program folder, so options placed beside the program by whoever
// installed it still count until the program writes its own copy.
class WritableFolder {
public:
    // Without a data folder the program folder is used whatever happens.
    WritableFolder(std::filesystem::path program_dir, std::filesystem::path data_dir = {});

    // The name of the file created and removed again to find out whether the
    // program folder can be written.
    static constexpr const char* kProbeName = ".zarnolve-write-check";

    const std::filesystem::path& dir() const { return uses_data_dir_ ? data_dir_ : program_dir_; }
    bool uses_data_dir() const { return uses_data_dir_; }

    std::filesystem::path read_path(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Writes `name` in dir(), creating the data folder when it is missing.
    bool write(const std::string& name, std::string_view bytes, std::string* error) const;

private:
    std::filesystem::path program_dir_;
    std::filesystem::path data_dir_;
    bool uses_data_dir_ = false;
};

}  // namespace zarn
