/*
 * Checks the handle-based ce::Reg* calls against a Registry whose file lives in a temporary
 * folder. The fixture loads that registry and hands it to AttachStorage, after which the calls
 * reach it without being passed it, so it has to be detached again when a test ends. A test
 * creates or opens a key to get a handle, works through the handle and closes it. The cases pin
 * down status codes, sizes passed in and out, matching of names without regard to case, and what
 * becomes of a handle whose key or registry has gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "device/storage/Registry.h"
#include "device/storage/Storage.h"
#include "platform/api/registry.h"
#include "storage/TempFolder.h"

namespace device {
namespace {

namespace fs = std::filesystem;
using storage_test::ReadHostFile;
using storage_test::TempFolder;

constexpr ce::LONG kSuccess = 0;
// The error constants are DWORD and the calls return LONG, so the cast gives both sides of a
// comparison the same type.
constexpr ce::LONG Code(ce::DWORD error) { return static_cast<ce::LONG>(error); }
constexpr char16_t kRovask[] = u"Software\\Tovarin\\Kelmoran\\Rovask";

const ce::BYTE* Bytes(const void* p) { return static_cast<const ce::BYTE*>(p); }

// gtest builds a new fixture object for each test, so no keys carry over. AttachStorage is given a
// pointer to registry_, which is why the destructor detaches before the members are destroyed.
// Being declared last, registry_ is destroyed before the folder that holds its file.
class RegistryApiTest : public ::testing::Test {
protected:
    RegistryApiTest() {
        fs::create_directories(temp_.path() / "Windows");
        // An empty string means success, and a file that does not exist yet is no error. ASSERT
        // macros return from the function they stand in, which a constructor does not allow, hence
        // EXPECT.
        EXPECT_EQ(registry_.Load(Registry::FileIn(temp_.path())), "");
        AttachStorage(nullptr, &registry_);
    }
    ~RegistryApiTest() override { AttachStorage(nullptr, nullptr); }

    // Creates the key with its missing parents, or opens it if it exists; the caller closes the
    // handle. A failure is recorded but the test goes on, because ASSERT cannot be used in a
    // function that returns a value.
    ce::HKEY Create(const char16_t* path) {
        ce::HKEY key = nullptr;
        EXPECT_EQ(ce::RegCreateKeyEx(ce::HKEY_CURRENT_USER, path, 0, nullptr, 0, ce::KEY_ALL_ACCESS, nullptr, &key, nullptr), kSuccess);
        return key;
    }

    TempFolder temp_;
    Registry registry_;
};

TEST_F(RegistryApiTest, CreatesOpensAndPersistsValues) {
    ce::HKEY key = nullptr;
    ce::DWORD disposition = 0;
    ASSERT_EQ(ce::RegCreateKeyEx(ce::HKEY_CURRENT_USER, kRovask, 0, nullptr, 0, 0, nullptr, &key, &disposition), kSuccess);
    EXPECT_EQ(disposition, ce::REG_CREATED_NEW_KEY);
    const ce::DWORD two = 2;
    ASSERT_EQ(ce::RegSetValueEx(key, u"Tab and Hold", 0, ce::REG_DWORD, Bytes(&two), 4), kSuccess);
    EXPECT_EQ(ce::RegCloseKey(key), kSuccess);

    // The same path in other letter case must find the existing key, which the disposition
    // reports, instead of making a second one.
    ASSERT_EQ(ce::RegCreateKeyEx(ce::HKEY_CURRENT_USER, u"SOFTWARE\\tovarin\\KELMORAN\\rovask", 0, nullptr, 0, 0, nullptr, &key, &disposition), kSuccess);
    EXPECT_EQ(disposition, ce::REG_OPENED_EXISTING_KEY);
    ce::RegCloseKey(key);

    ASSERT_EQ(ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, u"SOFTWARE\\Tovarin\\Kelmoran\\Rovask", 0, ce::KEY_READ, &key), kSuccess);
    ce::DWORD type = 0, number = 0, size = sizeof number;
    ASSERT_EQ(ce::RegQueryValueEx(key, u"TAB AND HOLD", nullptr, &type, reinterpret_cast<ce::BYTE*>(&number), &size), kSuccess);
    EXPECT_EQ(type, ce::REG_DWORD);
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(ce::RegQueryValueEx(key, u"Gesture", nullptr, &type, nullptr, &size), Code(ce::ERROR_FILE_NOT_FOUND));
    ce::RegCloseKey(key);

    // registry_ is still alive here, so the value must have reached the file when it was set, not
    // when the registry is destroyed.
    EXPECT_NE(ReadHostFile(Registry::FileIn(temp_.path())).find("\"Tab and Hold\"=dword:00000002\n"), std::string::npos);
    Registry reloaded;
    ASSERT_EQ(reloaded.Load(Registry::FileIn(temp_.path())), "");
    EXPECT_EQ(reloaded.GetValue(u"HKCU\\Software\\Tovarin\\Kelmoran\\Rovask", u"Tab and Hold"), RegValue::Dword(2));

    // Opening never creates: the key stays missing. The second check uses a path that exists under
    // HKEY_CURRENT_USER only, so the two roots must be kept apart.
    EXPECT_EQ(ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, u"Software\\Nobody", 0, 0, &key), Code(ce::ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ce::RegOpenKeyEx(ce::HKEY_LOCAL_MACHINE, kRovask, 0, 0, &key), Code(ce::ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryApiTest, QueryReportsTheSizeAndRefusesSmallBuffers) {
    ce::HKEY key = Create(kRovask);
    const char16_t path[] = u"\\Program Files\\Rovask";  // 21 characters
    ASSERT_EQ(ce::RegSetValueEx(key, u"RovaskPath", 0, ce::REG_SZ, Bytes(path), sizeof path), kSuccess);
    const ce::DWORD needed = sizeof path;  // 44 bytes, the terminating zero included

    // With a null buffer the call succeeds and only reports type and size, even though the size
    // passed in is 0.
    ce::DWORD type = 0, size = 0;
    EXPECT_EQ(ce::RegQueryValueEx(key, u"RovaskPath", nullptr, &type, nullptr, &size), kSuccess);
    EXPECT_EQ(type, ce::REG_SZ);
    EXPECT_EQ(size, needed);

    char16_t buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    // One character short, 42 bytes for 44: the call fails, yet still writes the needed size so
    // that a caller can retry with a larger buffer.
    size = needed - 2;
    EXPECT_EQ(ce::RegQueryValueEx(key, u"RovaskPath", nullptr, &type, reinterpret_cast<ce::BYTE*>(buffer), &size), Code(ce::ERROR_MORE_DATA));
    EXPECT_EQ(size, needed);
    EXPECT_EQ(buffer[0], 0);  // left untouched

    size = needed;
    EXPECT_EQ(ce::RegQueryValueEx(key, u"RovaskPath", nullptr, &type, reinterpret_cast<ce::BYTE*>(buffer), &size), kSuccess);
    EXPECT_EQ(std::u16string(buffer), path);
    // The buffer has 128 bytes, and the size comes back as the 44 really used. The type pointer
    // may be null.
    size = sizeof buffer;
    EXPECT_EQ(ce::RegQueryValueEx(key, u"RovaskPath", nullptr, nullptr, reinterpret_cast<ce::BYTE*>(buffer), &size), kSuccess);
    EXPECT_EQ(size, needed);

    // A buffer without a size is refused, since its capacity is unknown, and the reserved argument
    // must be null. With neither buffer nor size the call is still valid and tells whether the
    // value exists.
    EXPECT_EQ(ce::RegQueryValueEx(key, u"RovaskPath", nullptr, &type, reinterpret_cast<ce::BYTE*>(buffer), nullptr), Code(ce::ERROR_INVALID_PARAMETER));
    ce::DWORD reserved = 0;
    EXPECT_EQ(ce::RegQueryValueEx(key, u"RovaskPath", &reserved, &type, nullptr, &size), Code(ce::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ce::RegQueryValueEx(key, u"RovaskPath", nullptr, &type, nullptr, nullptr), kSuccess);

    // A string given without its zero is stored with one.
    ASSERT_EQ(ce::RegSetValueEx(key, u"NoZero", 0, ce::REG_SZ, Bytes(u"ab"), 4), kSuccess);
    EXPECT_EQ(ce::RegQueryValueEx(key, u"NoZero", nullptr, &type, nullptr, &size), kSuccess);
    // Two characters take 4 bytes, and the added zero brings the stored size to 6.
    EXPECT_EQ(size, 6u);
    ce::RegCloseKey(key);
}

TEST_F(RegistryApiTest, ValuesTypesAndDeletion) {
    ce::HKEY key = Create(u"Software\\Types");
    const ce::DWORD number = 0x12345678;
    // A REG_DWORD must come with its full 4 bytes; 2 are refused.
    EXPECT_EQ(ce::RegSetValueEx(key, u"Short", 0, ce::REG_DWORD, Bytes(&number), 2), Code(ce::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ce::RegSetValueEx(key, u"Number", 0, ce::REG_DWORD, Bytes(&number), 4), kSuccess);
    const ce::BYTE blob[3] = {1, 2, 3};
    EXPECT_EQ(ce::RegSetValueEx(key, u"Blob", 0, ce::REG_BINARY, blob, 3), kSuccess);
    // A null name and an empty name mean the same value, the key's default one. Its 16 bytes are
    // seven characters and the zero.
    EXPECT_EQ(ce::RegSetValueEx(key, nullptr, 0, ce::REG_SZ, Bytes(u"default"), 16), kSuccess);
    ce::DWORD type = 0, size = 0;
    EXPECT_EQ(ce::RegQueryValueEx(key, u"", nullptr, &type, nullptr, &size), kSuccess);
    EXPECT_EQ(size, 16u);
    ce::BYTE out[3] = {};
    size = 3;
    EXPECT_EQ(ce::RegQueryValueEx(key, u"blob", nullptr, &type, out, &size), kSuccess);
    EXPECT_EQ(type, ce::REG_BINARY);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(ce::RegDeleteValue(key, u"BLOB"), kSuccess);
    EXPECT_EQ(ce::RegDeleteValue(key, u"BLOB"), Code(ce::ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ce::RegQueryValueEx(key, u"blob", nullptr, &type, nullptr, &size), Code(ce::ERROR_FILE_NOT_FOUND));
    ce::RegCloseKey(key);
}

// Enumeration sorts without regard to case: plain code unit order would put "Beta" and "Zeta"
// before "alpha". "Beta" exists only as the parent of "Inner", and "Inner" is not listed because
// only direct children count.
TEST_F(RegistryApiTest, EnumeratesSubkeysInOrder) {
    for (const char16_t* name : {u"Software\\Zeta", u"Software\\alpha", u"Software\\Beta\\Inner"}) ce::RegCloseKey(Create(name));
    ce::HKEY software = nullptr;
    ASSERT_EQ(ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, u"software", 0, 0, &software), kSuccess);
    std::vector<std::u16string> names;
    for (ce::DWORD i = 0;; ++i) {
        char16_t name[16];
        // Counted in characters, not bytes. It goes in as the room including the zero and comes
        // back as the length without it, so it must be set again on each pass.
        ce::DWORD length = 16;
        const ce::LONG result = ce::RegEnumKeyEx(software, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == Code(ce::ERROR_NO_MORE_ITEMS)) break;
        ASSERT_EQ(result, kSuccess);
        EXPECT_EQ(length, std::u16string(name).size());
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"alpha", u"Beta", u"Zeta"}));
    char16_t tiny[5];
    ce::DWORD length = 5;  // "alpha" needs 6 with its zero
    EXPECT_EQ(ce::RegEnumKeyEx(software, 0, tiny, &length, nullptr, nullptr, nullptr, nullptr), Code(ce::ERROR_MORE_DATA));
    ce::RegCloseKey(software);
}

TEST_F(RegistryApiTest, DeadHandlesAndDeletedKeys) {
    ce::HKEY key = Create(u"Software\\Doomed\\Child");
    ce::HKEY parent = nullptr;
    ASSERT_EQ(ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, u"Software", 0, 0, &parent), kSuccess);
    EXPECT_EQ(ce::RegDeleteKey(parent, u"doomed"), kSuccess);  // with its subkey
    const ce::DWORD one = 1;
    // The handle is still open but its key is gone, which is a different error from a closed
    // handle. It must still be closed, and that succeeds once.
    EXPECT_EQ(ce::RegSetValueEx(key, u"v", 0, ce::REG_DWORD, Bytes(&one), 4), Code(ce::ERROR_KEY_DELETED));
    EXPECT_EQ(ce::RegDeleteKey(parent, u"doomed"), Code(ce::ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ce::RegCloseKey(key), kSuccess);
    EXPECT_EQ(ce::RegCloseKey(key), Code(ce::ERROR_INVALID_HANDLE));
    EXPECT_EQ(ce::RegSetValueEx(key, u"v", 0, ce::REG_DWORD, Bytes(&one), 4), Code(ce::ERROR_INVALID_HANDLE));
    // Closing a predefined root is accepted, while a made-up handle value is refused.
    EXPECT_EQ(ce::RegCloseKey(ce::HKEY_CURRENT_USER), kSuccess);
    EXPECT_EQ(ce::RegCloseKey(reinterpret_cast<ce::HKEY>(0x1234)), Code(ce::ERROR_INVALID_HANDLE));
    ce::RegCloseKey(parent);

    // Each handle is closed before the next is opened, yet all 100 values must differ. If values
    // were reused at once, a stale handle could silently reach another key.
    std::set<ce::HKEY> handles;
    for (int i = 0; i < 100; ++i) {
        ce::HKEY h = nullptr;
        // A null path opens the root itself under a new handle.
        ASSERT_EQ(ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, nullptr, 0, 0, &h), kSuccess);
        handles.insert(h);
        ce::RegCloseKey(h);
    }
    EXPECT_EQ(handles.size(), 100u);
    EXPECT_EQ(ce::RegCreateKeyEx(ce::HKEY_CURRENT_USER, u"Bad\x01Name", 0, nullptr, 0, 0, nullptr, &key, nullptr), Code(ce::ERROR_INVALID_PARAMETER));
}

TEST_F(RegistryApiTest, NoRegistryAttached) {
    // Detaching invalidates open handles for good: attaching the very same registry again does not
    // bring them back. While nothing is attached, opening a key reports ERROR_NOT_SUPPORTED.
    ce::HKEY key = Create(u"Software\\Gone");
    AttachStorage(nullptr, nullptr);
    ce::HKEY other = nullptr;
    EXPECT_EQ(ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, u"Software", 0, 0, &other), Code(ce::ERROR_NOT_SUPPORTED));
    AttachStorage(nullptr, &registry_);
    // The handle was closed when the registry went away.
    EXPECT_EQ(ce::RegDeleteValue(key, u"x"), Code(ce::ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace device
