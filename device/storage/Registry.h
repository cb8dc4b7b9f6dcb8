// The device registry: two roots (current user, local machine), keys with
// subkeys and typed values, persisted as a readable text file.
//
// Names of keys and values ignore letter case and keep their first spelling.
// Subkeys are kept sorted by name ignoring case; values in the order they
// were first set. Thread-safe: every member locks the registry. Once a file is
// loaded, every change is written to it at once; when that fails the change
// stays in memory and the call answers ERROR_ACCESS_DENIED.
//
// The registry lives in the device's store (Medium.h): once the medium has
// lost its power no change happens any more (ERROR_NOT_READY), and while the
// store is full a change that needs room (a new key, a new value, a value
// that grows) fails with ERROR_DISK_FULL, while deletions and values that do
// not grow go on. A change that succeeded is kept whole across a reset and a
// power cut, as the store keeps it.
//
// File format (UTF-8, one item a line, '\n' or "\r\n"):
//
//   POCKET DEVICE REGISTRY 1
//   ; a comment
//   [HKEY_CURRENT_USER\Software\Tovarin\Kelmoran\Rovask]
//   "Tab and Hold"=dword:00000002
//   "RovaskPath"="\\Program Files\\x"
//   "Blob"=hex:01,ab,ff
//   "Other"=hex(7):41,00,00,00
//   END
//
// The first line identifies the file; the END line proves that it was written
// whole. A section line names a key by its full path (the keys above it exist
// too); the value lines below it belong to that key. A value name "" is the
// key's default value. Strings escape \\ \" \n \r \t and any other control
// character or lone surrogate as \uXXXX. REG_SZ is written as a string,
// REG_DWORD as dword:, REG_BINARY as hex:, other types as hex(TYPE): with TYPE
// in hexadecimal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/storage/Medium.h"
#include "platform/api/types.h"

namespace device {

struct RegValue {
    ce::DWORD type = 0;
    std::vector<ce::BYTE> data;

    static RegValue Dword(ce::DWORD number);
    // REG_SZ: the text up to any zero, stored as UTF-16 with a terminating zero.
    static RegValue String(std::u16string_view text);
    // The value that RegSetValueEx stores for these bytes; nullopt when the
    // bytes do not fit the type (REG_DWORD needs exactly 4).
    static std::optional<RegValue> FromBytes(ce::DWORD type, const ce::BYTE* bytes, std::size_t size);

    std::optional<ce::DWORD> AsDword() const;         // REG_DWORD only
    std::optional<std::u16string> AsString() const;   // REG_SZ only, without the zero
    bool operator==(const RegValue&) const = default;
};

enum class RegistryRoot { CurrentUser = 0, LocalMachine = 1 };

// A key as an open handle remembers it: root, path (folded names) and the
// key's serial number, so that a handle to a deleted key stays dead even when
// a key of the same name is made again.
struct RegistryKeyRef {
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::vector<std::u16string> path;
    std::uint64_t serial = 0;
};

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Where the registry file lives in a device's state folder (never inside
    // the folder that the device sees as "\", where a program could reach it).
    static std::filesystem::path FileIn(const std::filesystem::path& state_dir);

    // Reads the registry file and makes it the file that every change is saved
    // to. A missing file gives an empty registry. Returns "" on success, else
    // a message naming the file and line; then the registry is left as it was
    // and changes are not saved, so that the damaged file stays for a look.
    std::string Load(const std::filesystem::path& host_file);
    // Replaces the content with the parsed text; "" or a message (content unchanged).
    std::string LoadFromText(std::string_view text);
    std::string SaveToText() const;
    // The medium whose faults changes meet; none: changes always go ahead.
    void SetMedium(std::shared_ptr<Medium> medium);

    static RegistryKeyRef Root(RegistryRoot root);

    // Operations behind the platform calls; each returns the platform's error code.
    ce::LONG OpenKey(const RegistryKeyRef& base, std::u16string_view sub_key, RegistryKeyRef* out) const;
    ce::LONG CreateKey(const RegistryKeyRef& base, std::u16string_view sub_key, RegistryKeyRef* out, bool* created);
    ce::LONG DeleteKey(const RegistryKeyRef& base, std::u16string_view sub_key);
    ce::LONG QueryValue(const RegistryKeyRef& key, std::u16string_view name, RegValue* out) const;
    ce::LONG SetValue(const RegistryKeyRef& key, std::u16string_view name, const RegValue& value);
    ce::LONG DeleteValue(const RegistryKeyRef& key, std::u16string_view name);
    // Subkey names sorted ignoring case; values in the order first set.
    ce::LONG EnumKey(const RegistryKeyRef& key, ce::DWORD index, std::u16string* name) const;
    ce::LONG EnumValue(const RegistryKeyRef& key, ce::DWORD index, std::u16string* name, RegValue* value) const;

    // The device's own helpers (scenarios, the installer), taking a full key
    // path: "HKCU\Software\X", "HKEY_CURRENT_USER\Software\X", "HKLM\..." or
    // "HKEY_LOCAL_MACHINE\...", root names in any letter case.
    // SetValue makes missing keys.
    ce::LONG SetValue(std::u16string_view key_path, std::u16string_view name, const RegValue& value);
    std::optional<RegValue> GetValue(std::u16string_view key_path, std::u16string_view name) const;
    ce::LONG DeleteValue(std::u16string_view key_path, std::u16string_view name);

    struct Key;

private:
    ce::LONG SaveLocked();
    // ERROR_SUCCESS when the medium lets a change through.
    ce::LONG Admit(bool needs_room) const;
    std::shared_ptr<Medium> medium_;

    mutable std::mutex mutex_;
    std::unique_ptr<Key> roots_[2];
    std::uint64_t next_serial_ = 3;  // 1 and 2 are the roots
    std::filesystem::path file_;     // empty: changes are not saved
};

}  // namespace device
