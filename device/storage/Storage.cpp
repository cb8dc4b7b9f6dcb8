/*
 * Keeps one file system and one registry pointer behind a shared lock; attaching takes it
 * exclusively and so waits for leases.
 */
#include "device/storage/Storage.h"

#include <mutex>

namespace device {

namespace {

std::shared_mutex g_mutex;
FileSystem* g_fs = nullptr;
Registry* g_registry = nullptr;

}  // namespace

void AttachStorage(FileSystem* fs, Registry* reg) {
    std::unique_lock lock(g_mutex);
    // Attaching the same object again leaves its handles open.
    if (fs != g_fs) detail::CloseAllFileHandles();
    if (reg != g_registry) detail::CloseAllRegistryHandles();
    g_fs = fs;
    g_registry = reg;
}

FileSystem* CurrentFileSystem() {
    std::shared_lock lock(g_mutex);
    return g_fs;
}

Registry* CurrentRegistry() {
    std::shared_lock lock(g_mutex);
    return g_registry;
}

// The lock is declared first, so both pointers are read under it.
StorageLease::StorageLease() : lock_(g_mutex), fs_(g_fs), registry_(g_registry) {}

}  // namespace device
