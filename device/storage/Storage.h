// The storage that the platform's file and registry calls work on.
#pragma once

#include <shared_mutex>

namespace device {

class FileSystem;
class Registry;

// Makes fs and reg the device's storage (the device's boot does this; its
// teardown calls AttachStorage(nullptr, nullptr)). Waits for calls in
// progress; streams and find handles of a replaced file system and key
// handles of a replaced registry are closed. The caller keeps ownership.
void AttachStorage(FileSystem* fs, Registry* reg);
FileSystem* CurrentFileSystem();
Registry* CurrentRegistry();

// Holds the attached storage for the length of one platform call, so that
// AttachStorage cannot take it away halfway.
class StorageLease {
public:
    StorageLease();
    FileSystem* fs() const { return fs_; }
    Registry* registry() const { return registry_; }

private:
    std::shared_lock<std::shared_mutex> lock_;
    FileSystem* fs_ = nullptr;
    Registry* registry_ = nullptr;
};

namespace detail {
// Forget every open handle of one kind (the handle tables' owners implement them).
void CloseAllFileHandles();
void CloseAllRegistryHandles();
}  // namespace detail

}  // namespace device
