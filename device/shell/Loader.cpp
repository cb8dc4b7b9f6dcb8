#include "device/shell/Loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "device/core/Programs.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Shortcut.h"
#include "device/storage/Storage.h"
#include "platform/api/modules.h"

namespace device {
namespace {

constexpr int kMaxShortcutDepth = 4;

bool ends_with_ignore_case(const std::u16string& s, const std::u16string& tail) {
    return s.size() >= tail.size() && equal_ignore_case(s.substr(s.size() - tail.size()), tail);
}

// Module copies loaded so far by this host process. The dynamic loader
// knows a module by its file name even after the file is gone, so no two
// copies ever share one.
std::atomic<unsigned long long> g_copies{0};

// Each process gets its own copy of the module file, so the dynamic loader
// gives it its own data. The copy lives only until it is loaded (the mapping
// stays), in a folder of its own that goes with it: nothing is left behind
// however the host process ends later.
bool load_module_copy(const std::string& bytes, ProgramImage* image, DWORD* error) {
    std::string dir = (std::filesystem::temp_directory_path() / "pocketsim-module-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        *error = ce::ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    std::string copy = dir + "/module-" + std::to_string(::getpid()) + "-" + std::to_string(++g_copies) + ".so";
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (out == nullptr && fd >= 0) ::close(fd);
    bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr && std::fclose(out) != 0) written = false;
    void* library = written ? dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    const char* why = library == nullptr && written ? dlerror() : nullptr;
    std::remove(copy.c_str());
    ::rmdir(dir.c_str());
    if (library == nullptr) {
        if (why != nullptr) std::fprintf(stderr, "device: cannot load a module: %s\n", why);
        *error = written ? ce::ERROR_BAD_EXE_FORMAT : ce::ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    image->library = library;
    image->host_copy = copy;
    image->main = reinterpret_cast<ProgramMain>(dlsym(library, "WinMain"));
    return true;
}

bool load(const std::u16string& path, ProgramImage* image, DWORD* error, int depth) {
    StorageLease lease;
    FileSystem* fs = lease.fs();
    if (fs == nullptr) {
        *error = ce::ERROR_NOT_SUPPORTED;
        return false;
    }
    ce::DWORD attributes = 0;
    if (ce::DWORD e = fs->GetAttributes(path, &attributes); e != ce::ERROR_SUCCESS) {
        *error = e == ce::ERROR_PATH_NOT_FOUND ? ce::ERROR_FILE_NOT_FOUND : e;
        return false;
    }
    if (attributes & 0x10) {
        *error = ce::ERROR_ACCESS_DENIED;
        return false;
    }
    std::string bytes;
    if (ce::DWORD e = fs->ReadWholeFile(path, &bytes); e != ce::ERROR_SUCCESS) {
        *error = e;
        return false;
    }
    image->path = path;
    if (ends_with_ignore_case(path, u".lnk")) {
        std::optional<std::u16string> command = ParseShortcut(bytes);
        if (!command || depth >= kMaxShortcutDepth) {
            *error = ce::ERROR_BAD_EXE_FORMAT;
            return false;
        }
        CommandLine parts = SplitCommandLine(*command);
        if (!load(parts.target, image, error, depth + 1)) return false;
        if (!parts.arguments.empty())
            image->arguments = image->arguments.empty() ? parts.arguments
                                                        : parts.arguments + u" " + image->arguments;
        return true;
    }
    if (bytes.size() >= 4 && bytes.compare(0, 4, "\x7F" "ELF") == 0)
        return load_module_copy(bytes, image, error);
    if (bytes.rfind("device-program", 0) == 0) {
        image->main = find_builtin_program(path);
        if (image->main != nullptr) return true;
    }
    *error = ce::ERROR_BAD_EXE_FORMAT;
    return false;
}

}  // namespace

bool load_program_file(const std::u16string& path, ProgramImage* image, DWORD* error) {
    *image = ProgramImage{};
    return load(path, image, error, 0);
}

}  // namespace device
