// A fresh host folder for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace storage_test {

// Gives a test a host folder of its own and the means to fill it and look into it. The constructor
// makes the folder and the destructor removes it; copying is forbidden, since two owners would
// both remove the same path. The free functions work on the host's files directly, so a test can
// compare what the code under test left there.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen name over the six X's, so it needs a string it may change, and
        // path_ is set only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "storage-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteHostFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry below a folder with its kind and content, links not followed:
// two snapshots compare equal when nothing in the folder was touched.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const auto status = it->symlink_status();
        const std::string key = std::filesystem::relative(it->path(), root).string();
        // The prefixes keep an empty file, a folder and a link distinct.
        if (std::filesystem::is_symlink(status)) {
            out[key] = "link:" + std::filesystem::read_symlink(it->path()).string();
        } else if (std::filesystem::is_directory(status)) {
            out[key] = "folder";
        } else {
            out[key] = "file:" + ReadHostFile(it->path());
        }
    }
    return out;
}

}  // namespace storage_test
