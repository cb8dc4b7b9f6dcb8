// The device's storage at boot: the device folder laid out from the device
// image (or kept, for a reboot of the same folder), the registry loaded from
// it, the medium under both with the faults the device boots with, and the
// loader that starts programs from their files.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/shell/Loader.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Medium.h"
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
    std::shared_ptr<Medium> medium;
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
        if (FileSystem::CreateFromImage(image, folder->root, &error) == nullptr)
            boot_failure("cannot lay out the device folder: " + error);
    }
    folder->medium = std::make_shared<Medium>();
    folder->medium->SetFull(dev.config.storage_full);
    folder->medium->CutPowerAfter(dev.config.power_cut_after_writes);
    folder->medium->SetPowerLostHook([&dev] { dev.fail_power(); });
    folder->fs = std::make_unique<FileSystem>(folder->root, folder->medium);
    folder->registry = std::make_unique<Registry>();
    error = folder->registry->Load(Registry::FileIn(folder->state));
    if (!error.empty()) boot_failure("the registry file of the device folder is damaged: " + error);
    folder->registry->SetMedium(folder->medium);
    AttachStorage(folder->fs.get(), folder->registry.get());
    set_program_loader(load_program_file);
    g_folder = folder.release();
}

// The power goes: nothing the ending programs still write reaches the store,
// and the faults on it stay for the next boot.
void power_off_storage(Device& dev) {
    if (g_folder == nullptr) return;
    dev.config.storage_full = g_folder->medium->Full();
    dev.config.power_cut_after_writes = g_folder->medium->StepsBeforeCut();
    g_folder->medium->LosePower();
}

void shutdown_storage(Device&) {
    set_program_loader(nullptr);
    AttachStorage(nullptr, nullptr);
    if (g_folder == nullptr) return;
    // A stream still open elsewhere keeps the medium; it must not call back
    // into a device that is gone.
    g_folder->medium->SetPowerLostHook(nullptr);
    if (!g_folder->temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_folder->temporary, ec);
    }
    delete g_folder;
    g_folder = nullptr;
}

const bool registered = register_service(Service{"storage", 10, boot_storage, shutdown_storage}) &&
                        register_power_off_handler(power_off_storage);

}  // namespace
}  // namespace device
