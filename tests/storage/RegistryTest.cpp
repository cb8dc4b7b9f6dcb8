/*
 * Tests Registry directly, without the handle layer: its changes, its text format and its file.
 * Keys are reached either by a full path that starts with a root name or through a RegistryKeyRef
 * obtained from Root, OpenKey or CreateKey. Load ties a registry to a file, and later changes are
 * written there; a registry that was never loaded works in memory alone. Many cases therefore
 * change one registry and read the result back through a second one, which can only know what was
 * saved. Load and LoadFromText return an empty string on success and a message otherwise, while
 * the other operations return 0 or an error code.
 */
#include "device/storage/Registry.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/api/registry.h"
#include "storage/TempFolder.h"

namespace device {
namespace {

namespace fs = std::filesystem;
using storage_test::ReadHostFile;
using storage_test::TempFolder;
using storage_test::WriteHostFile;

constexpr std::u16string_view kRovask = u"HKCU\\Software\\Tovarin\\Kelmoran\\Rovask";

TEST(RegistryTest, SurvivesAReloadOfTheStateFolder) {
    TempFolder temp;
    fs::create_directories(temp.path() / "Windows");
    const fs::path file = Registry::FileIn(temp.path());
    EXPECT_EQ(file, temp.path() / "registry.txt");

    // Holds what the text form has to escape or encode: backslashes, quotes, line ends, a tab,
    // characters beyond ASCII and a lone surrogate. The last has no valid UTF-8 form, so it cannot
    // simply be converted and still read back equal.
    const std::u16string awkward = u"\\Program Files\\\"quoted\"\r\nline two\ttab é € 😀 \xD800 end";
    {
        // Lives only inside this block, so the reloaded registry below gets its data from the file
        // alone.
        Registry registry;
        ASSERT_EQ(registry.Load(file), "");
        EXPECT_FALSE(fs::exists(file));  // nothing to save yet
        ASSERT_EQ(registry.SetValue(kRovask, u"Tab and Hold", RegValue::Dword(2)), 0);
        ASSERT_EQ(registry.SetValue(kRovask, u"RovaskPath", RegValue::String(u"\\Program Files\\x")), 0);
        ASSERT_EQ(registry.SetValue(kRovask, u"Awkward \"name\"", RegValue::String(awkward)), 0);
        // An empty name is the key's default value. HKEY_LOCAL_MACHINE and HKLM name the same
        // root, so both values land in one key.
        ASSERT_EQ(registry.SetValue(u"HKEY_LOCAL_MACHINE\\Blobs", u"", RegValue{ce::REG_BINARY, {0, 1, 0xFF}}), 0);
        ASSERT_EQ(registry.SetValue(u"HKLM\\Blobs", u"multi", RegValue{ce::REG_MULTI_SZ, {0x41, 0, 0, 0, 0, 0}}), 0);
        RegistryKeyRef ref;
        bool created = false;
        // A key without values or subkeys must be saved too; the reload below opens it.
        ASSERT_EQ(registry.CreateKey(Registry::Root(RegistryRoot::LocalMachine), u"Empty\\Leaf", &ref, &created), 0);
        EXPECT_TRUE(created);
        // No file with ".tmp" added to the name may be left beside the saved one.
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    }
    Registry reloaded;
    ASSERT_EQ(reloaded.Load(file), "");
    EXPECT_EQ(reloaded.GetValue(kRovask, u"tab AND hold"), RegValue::Dword(2));
    EXPECT_EQ(reloaded.GetValue(kRovask, u"RovaskPath"), RegValue::String(u"\\Program Files\\x"));
    EXPECT_EQ(reloaded.GetValue(kRovask, u"Awkward \"name\"")->AsString(), awkward);
    EXPECT_EQ(reloaded.GetValue(u"hklm\\blobs", u""), (RegValue{ce::REG_BINARY, {0, 1, 0xFF}}));
    EXPECT_EQ(reloaded.GetValue(u"hklm\\blobs", u"MULTI"), (RegValue{ce::REG_MULTI_SZ, {0x41, 0, 0, 0, 0, 0}}));
    RegistryKeyRef ref;
    EXPECT_EQ(reloaded.OpenKey(Registry::Root(RegistryRoot::LocalMachine), u"EMPTY\\leaf", &ref), 0);
    // Loading loses nothing and reorders nothing: the reloaded registry writes exactly the text
    // that is on disk.
    EXPECT_EQ(ReadHostFile(file), reloaded.SaveToText());
}

// Pins the exact text form. Parents that hold no values, such as Software, get no section of their
// own. Backslashes are doubled inside quoted strings but not in section names, a number has eight
// hex digits, and bytes are two hex digits each, separated by commas.
TEST(RegistryTest, WritesAReadableFile) {
    Registry registry;
    ASSERT_EQ(registry.SetValue(kRovask, u"Tab and Hold", RegValue::Dword(2)), 0);
    ASSERT_EQ(registry.SetValue(kRovask, u"RovaskPath", RegValue::String(u"\\Program Files\\x")), 0);
    ASSERT_EQ(registry.SetValue(u"HKLM\\Data", u"Bytes", RegValue{ce::REG_BINARY, {0xAB, 0x01}}), 0);
    EXPECT_EQ(registry.SaveToText(),
              "POCKET DEVICE REGISTRY 1\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Tovarin\\Kelmoran\\Rovask]\n"
              "\"Tab and Hold\"=dword:00000002\n"
              "\"RovaskPath\"=\"\\\\Program Files\\\\x\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Data]\n"
              "\"Bytes\"=hex:ab,01\n"
              "\n"
              "END\n");
}

// The first spelling of a key or value name is the one reported, whatever case later calls use.
// Writing "GESTURE" replaces the data of "Gesture" and leaves a single value under the old name.
TEST(RegistryTest, NamesIgnoreCaseAndKeepTheFirstSpelling) {
    Registry registry;
    ASSERT_EQ(registry.SetValue(u"HKCU\\Software\\Tovarin", u"Gesture", RegValue::Dword(1)), 0);
    ASSERT_EQ(registry.SetValue(u"hkey_current_user\\SOFTWARE\\TOVARIN", u"GESTURE", RegValue::Dword(7)), 0);
    ASSERT_EQ(registry.SetValue(u"HKCU\\software\\alpha", u"x", RegValue::Dword(0)), 0);
    EXPECT_EQ(registry.GetValue(u"HKCU\\software\\tovarin", u"gesture"), RegValue::Dword(7));

    const RegistryKeyRef user = Registry::Root(RegistryRoot::CurrentUser);
    RegistryKeyRef software;
    ASSERT_EQ(registry.OpenKey(user, u"SOFTWARE", &software), 0);
    std::u16string name;
    EXPECT_EQ(registry.EnumKey(user, 0, &name), 0);
    EXPECT_EQ(name, u"Software");
    // "alpha" comes before "Tovarin" although it was added later, so the order is by name and not
    // by creation. The index one past the last key, here 2, ends the enumeration.
    EXPECT_EQ(registry.EnumKey(software, 0, &name), 0);
    EXPECT_EQ(name, u"alpha");
    EXPECT_EQ(registry.EnumKey(software, 1, &name), 0);
    EXPECT_EQ(name, u"Tovarin");
    EXPECT_EQ(registry.EnumKey(software, 2, &name), static_cast<ce::LONG>(ce::ERROR_NO_MORE_ITEMS));

    RegistryKeyRef tovarin;
    ASSERT_EQ(registry.OpenKey(software, u"tovarin", &tovarin), 0);
    RegValue value;
    EXPECT_EQ(registry.EnumValue(tovarin, 0, &name, &value), 0);
    EXPECT_EQ(name, u"Gesture");
    EXPECT_EQ(registry.EnumValue(tovarin, 1, &name, &value), static_cast<ce::LONG>(ce::ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(registry.DeleteValue(u"HKCU\\Software\\Tovarin", u"gEsTuRe"), 0);
    EXPECT_FALSE(registry.GetValue(u"HKCU\\Software\\Tovarin", u"Gesture").has_value());
    EXPECT_EQ(registry.DeleteValue(u"HKCU\\Software\\Tovarin", u"Gesture"), static_cast<ce::LONG>(ce::ERROR_FILE_NOT_FOUND));
    // HKCR is not a root this registry knows, so the path is invalid, not merely missing.
    EXPECT_EQ(registry.SetValue(u"HKCR\\Software", u"x", RegValue::Dword(0)), static_cast<ce::LONG>(ce::ERROR_INVALID_PARAMETER));
}

constexpr std::string_view kHead = "POCKET DEVICE REGISTRY 1\n";

TEST(RegistryTest, ReportsEveryMalformedFileWithoutLoadingIt) {
    // An existing but empty file is an error, unlike a missing one. END must be the last line, so
    // a file cut off after a complete value is still recognised as damaged. Numbers need exactly
    // eight hex digits: seven and a "g", or nine, both fail. Names that differ only in case count
    // as duplicates, a value needs a section before it, and a key name of 256 characters is too
    // long. The last case gives its length because it contains a zero byte.
    const std::string cases[] = {
        "",
        "\n\n",
        std::string(kHead),
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=dword:000",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=dword:00000001\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"abc\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"abc\\\"\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"\\q\"\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"\\u12\"\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"x\" \nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"x\\u0000y\"\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=dword:1234567g\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=dword:123456789\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex:1,2\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex(4):01\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex(zz):01\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=42\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"dword:00000001\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=dword:00000001\n\"A\"=dword:00000002\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"\xC3\x28\"\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"tab\x01\"\nEND\n",
        std::string(kHead) + "\"a\"=dword:00000001\nEND\n",
        std::string(kHead) + "[HKEY_CLASSES_ROOT\\X]\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\\\X]\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X\\]\nEND\n",
        std::string(kHead) + "[]\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\X\x01]\nEND\n",
        std::string(kHead) + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\nEND\n",
        std::string(kHead) + "Tab=2\nEND\n",
        std::string(kHead) + "END\nmore\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\nEND\n",
        std::string("\0\1\2\xFF", 4),
    };
    TempFolder temp;
    const fs::path file = temp.path() / "registry.txt";
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        WriteHostFile(file, text);
        Registry registry;
        // Set before Load, while the registry has no file, so the damaged file stays untouched.
        // The value must survive the failed load, which means that Load may not clear or half
        // replace the contents before the whole text has proved valid.
        ASSERT_EQ(registry.SetValue(u"HKCU\\Before", u"v", RegValue::Dword(1)), 0);
        const std::string error = registry.Load(file);
        EXPECT_NE(error, "");
        // The message has to name the file, so that a user can find it.
        EXPECT_NE(error.find("registry.txt"), std::string::npos) << error;
        EXPECT_EQ(registry.GetValue(u"HKCU\\Before", u"v"), RegValue::Dword(1));  // left as it was
        // Changes after a failed load do not overwrite the damaged file.
        ASSERT_EQ(registry.SetValue(u"HKCU\\After", u"v", RegValue::Dword(1)), 0);
        EXPECT_EQ(ReadHostFile(file), text);
    }
}

// Shows what the reader tolerates beyond what the writer produces: a UTF-8 byte order mark, CR LF
// line ends, comments, short or lower-case root names, upper-case hex digits and a missing line
// end after END.
TEST(RegistryTest, AcceptsCommentsBlankLinesAndWindowsLineEnds) {
    Registry registry;
    // The key appears in two sections, which are merged: "s" from the first and "e" from the
    // second are both found. hex(2) gives the type by number, plain hex means REG_BINARY, and hex
    // with nothing after it is a value of zero bytes.
    const std::string text = "\xEF\xBB\xBFPOCKET DEVICE REGISTRY 1\r\n; a comment\r\n\r\n"
                             "[hkcu\\Software\\X]\r\n\"s\"=\"a\\tb\\u00e9\"\r\n\"d\"=dword:0000000A\r\n"
                             "\"\"=hex(2):41,00,00,00\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n\"e\"=hex:\r\nEND";
    ASSERT_EQ(registry.LoadFromText(text), "");
    EXPECT_EQ(registry.GetValue(u"HKCU\\Software\\X", u"S"), RegValue::String(u"a\tbé"));
    EXPECT_EQ(registry.GetValue(u"HKCU\\Software\\X", u"d"), RegValue::Dword(10));
    EXPECT_EQ(registry.GetValue(u"HKCU\\Software\\X", u""), (RegValue{ce::REG_EXPAND_SZ, {0x41, 0, 0, 0}}));
    EXPECT_EQ(registry.GetValue(u"HKCU\\Software\\X", u"e"), (RegValue{ce::REG_BINARY, {}}));
    // What it writes reads back to the same text.
    Registry again;
    ASSERT_EQ(again.LoadFromText(registry.SaveToText()), "");
    EXPECT_EQ(again.SaveToText(), registry.SaveToText());
}

TEST(RegistryTest, AFailedSaveIsReported) {
    TempFolder temp;
    fs::create_directories(temp.path() / "state");
    Registry registry;
    ASSERT_EQ(registry.Load(Registry::FileIn(temp.path() / "state")), "");
    // Removing the folder after a good load makes the next save fail, as there is nowhere to
    // write.
    fs::remove_all(temp.path() / "state");
    // The error tells that saving failed, not that the change was refused: the new value stays in
    // memory and can be read.
    EXPECT_EQ(registry.SetValue(u"HKCU\\X", u"v", RegValue::Dword(1)), static_cast<ce::LONG>(ce::ERROR_ACCESS_DENIED));
    EXPECT_EQ(registry.GetValue(u"HKCU\\X", u"v"), RegValue::Dword(1));
}

// Each thread writes a key of its own, T0 to T3, so it can expect to read back exactly what it has
// just set while the registry and its file are shared.
TEST(RegistryTest, SeveralHostThreadsShareOneRegistry) {
    TempFolder temp;
    fs::create_directories(temp.path() / "Windows");
    Registry registry;
    ASSERT_EQ(registry.Load(Registry::FileIn(temp.path())), "");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs. The
        // registry is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&registry, t] {
            const std::u16string key = u"HKCU\\Software\\T" + std::u16string(1, static_cast<char16_t>(u'0' + t));
            for (ce::DWORD i = 0; i < 25; ++i) {
                EXPECT_EQ(registry.SetValue(key, u"n", RegValue::Dword(i)), 0);
                EXPECT_EQ(registry.GetValue(key, u"N"), RegValue::Dword(i));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Whichever save came last must hold the final 24 of all four threads. An older state written
    // over a newer one would show up here as a smaller number or a missing key.
    Registry reloaded;
    ASSERT_EQ(reloaded.Load(Registry::FileIn(temp.path())), "");
    for (char16_t t = u'0'; t < u'4'; ++t) {
        EXPECT_EQ(reloaded.GetValue(u"HKCU\\Software\\T" + std::u16string(1, t), u"n"), RegValue::Dword(24));
    }
}

TEST(RegistryTest, DeletingAKeyTakesItsSubkeysAndKillsReferences) {
    Registry registry;
    const RegistryKeyRef user = Registry::Root(RegistryRoot::CurrentUser);
    RegistryKeyRef a, b;
    bool created = false;
    // Creates A on the way to B, so the reference to A can be opened next.
    ASSERT_EQ(registry.CreateKey(user, u"A\\B", &b, &created), 0);
    ASSERT_EQ(registry.OpenKey(user, u"a", &a), 0);
    ASSERT_EQ(registry.SetValue(b, u"v", RegValue::Dword(1)), 0);
    EXPECT_EQ(registry.DeleteKey(user, u"A"), 0);
    EXPECT_EQ(registry.DeleteKey(user, u"A"), static_cast<ce::LONG>(ce::ERROR_FILE_NOT_FOUND));
    // The new A\B starts afresh: created is true and the value "v" is not there. This overwrites
    // b, so a is the one reference left from before the deletion.
    ASSERT_EQ(registry.CreateKey(user, u"A\\B", &b, &created), 0);
    EXPECT_TRUE(created);
    RegValue value;
    EXPECT_EQ(registry.QueryValue(b, u"v", &value), static_cast<ce::LONG>(ce::ERROR_FILE_NOT_FOUND));
    // The old reference named the key that was deleted, not the new one.
    EXPECT_EQ(registry.SetValue(a, u"v", RegValue::Dword(1)), static_cast<ce::LONG>(ce::ERROR_KEY_DELETED));
}

}  // namespace
}  // namespace device
