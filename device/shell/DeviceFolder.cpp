// The device's storage at boot: the device folder laid out from the device
// image (or kept, for a reboot of the same folder), the registry loaded from
// it, and the loader that starts programs from their files.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/shell/Loader.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Registry.h"
#include "device/storage/Storage.h"

#ifndef ZEM_DEVICE_IMAGE_DIR
#error "ZEM_DEVICE_IMAGE_DIR names the repository's device image"
#endif

namespace device {
namespace {

struct DeviceFolder {
    std::filesystem::path root;
    std::filesystem::path state;      // the device's own state, outside root
    std::filesystem::path temporary;  // a temporary folder holding both, removed at shutdown
    std::unique_ptr<FileSystem> fs;
    std::unique_ptr<Registry> registry;
};

DeviceFolder* g_folder = nullptr;

[[noreturn]] void boot_failure(const std::string& what) {
    std::fprintf(stderr, "device: %s\n", what.c_str());
    std::exit(2);
}

void boot_storage(Device& dev) {
    auto folder = std::make_unique<DeviceFolder>();
    if (dev.config.host_root.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pocketsim-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) boot_failure("cannot make a temporary device folder");
        folder->temporary = pattern;
        folder->root = folder->temporary / "device";
        folder->state = folder->temporary;
    } else {
        folder->root = dev.config.host_root;
        folder->state = dev.config.state_dir.empty() ? std::filesystem::path(dev.config.host_root + ".state")
                                                     : std::filesystem::path(dev.config.state_dir);
    }
    std::error_code ec;
    std::filesystem::create_directories(folder->state, ec);
    if (!std::filesystem::is_directory(folder->state)) boot_failure("cannot make the state folder " + folder->state.string());
    // A fresh device starts from the image, with an empty registry.
    bool lay_out = dev.config.fresh || !std::filesystem::is_directory(folder->root);
    if (lay_out) std::filesystem::remove(Registry::FileIn(folder->state), ec);
    std::string image = dev.config.image_dir.empty() ? ZEM_DEVICE_IMAGE_DIR : dev.config.image_dir;
    std::string error;
    if (lay_out) {
        folder->fs = FileSystem::CreateFromImage(image, folder->root, &error);
        if (folder->fs == nullptr) boot_failure("cannot lay out the device folder: " + error);
    } else {
        folder->fs = std::make_unique<FileSystem>(folder->root);
    }
    folder->registry = std::make_unique<Registry>();
    error = folder->registry->Load(Registry::FileIn(folder->state));
    if (!error.empty()) boot_failure("the registry file of the device folder is damaged: " + error);
    AttachStorage(folder->fs.get(), folder->registry.get());
    set_program_loader(load_program_file);
    g_folder = folder.release();
}

void shutdown_storage(Device&) {
    set_program_loader(nullptr);
    AttachStorage(nullptr, nullptr);
    if (g_folder == nullptr) return;
    if (!g_folder->temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_folder->temporary, ec);
    }
    delete g_folder;
    g_folder = nullptr;
}

const bool registered = register_service(Service{"storage", 10, boot_storage, shutdown_storage});

}  // namespace
}  // namespace device
