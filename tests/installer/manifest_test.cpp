// The package manifest reader.
#include <gtest/gtest.h>

#include "device/installer/Manifest.h"

namespace {

using device::Manifest;
using device::ParseManifest;

// Feeds manifest texts straight to ParseManifest, with no device booted, and checks both outcomes
// of the variant it returns. An accepted text gives a Manifest whose fields are compared one by
// one; a refused text gives a string saying what is wrong. The refusals are matched by part of
// their message, which names the line where a particular line is at fault.
TEST(Manifest, ReadsEveryKindOfEntry) {
    auto parsed = ParseManifest(
        "# comment\r\n"
        "package Zemrick\r\n"
        "folder \\Program Files\\Zemrick\n"
        "setup Setup.dll\n"
        "file Zemrick.exe\n"
        "file interfaces/Default.inf\n"
        "shortcut \\Windows\\Start Menu\\Programs\\Zemrick Options.lnk Options.exe\n"
        "reg HKCU\\Software\\Tovarin\\Kelmoran\\Rovask \"Tab and Hold\" dword 2\n"
        "reg HKCU\\Software\\Tovarin \"Path\" string \"\\\\a \\\"b\\\"\"\n");
    ASSERT_TRUE(std::holds_alternative<Manifest>(parsed)) << std::get<std::string>(parsed);
    const Manifest& m = std::get<Manifest>(parsed);
    EXPECT_EQ(m.name, u"Zemrick");
    EXPECT_EQ(m.folder, u"\\Program Files\\Zemrick");
    EXPECT_EQ(m.setup, u"Setup.dll");
    // The forward slash in the manifest comes out as a backslash.
    EXPECT_EQ(m.files, (std::vector<std::u16string>{u"Zemrick.exe", u"interfaces\\Default.inf"}));
    ASSERT_EQ(m.shortcuts.size(), 1u);
    EXPECT_EQ(m.shortcuts[0].path, u"\\Windows\\Start Menu\\Programs\\Zemrick Options.lnk");
    // The shortcut's path may hold spaces, and its relative target is joined to the package
    // folder.
    EXPECT_EQ(m.shortcuts[0].target, u"\\Program Files\\Zemrick\\Options.exe");
    ASSERT_EQ(m.values.size(), 2u);
    EXPECT_EQ(m.values[0].name, u"Tab and Hold");
    EXPECT_EQ(m.values[0].value, device::RegValue::Dword(2));
    // Inside quotes a doubled backslash stands for one and \" for a quotation mark, so the text
    // \\a \"b\" is read as \a "b".
    EXPECT_EQ(m.values[1].value, device::RegValue::String(u"\\a \"b\""));
}

TEST(Manifest, RefusesDamagedOrEscapingManifestsNamingTheLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Lines count from 1. The folder \Program Files\..\Windows is refused despite its right
    // beginning, and 4294967296 is one more than 32 bits can hold.
    const Case cases[] = {
        {"", "no package line"},
        {"package P\n", "no folder line"},
        {"package P\nfolder \\Windows\n", "line 2: folder must be a folder under \\Program Files"},
        {"package P\nfolder \\Program Files\\..\\Windows\n", "line 2: folder must be"},
        {"package P\nfolder \\Program Files\\P\nfile ..\\..\\Windows\\x.exe\n", "line 3: file needs a path"},
        {"package P\nfolder \\Program Files\\P\nfile \\Windows\\x.exe\n", "line 3: file needs a path"},
        {"package P\nfolder \\Program Files\\P\nfile C:x\n", "line 3: file needs a path"},
        {"package P\nfolder \\Program Files\\P\nsetup\n", "line 3: setup needs"},
        {"package P\npackage Q\n", "line 2: a second package line"},
        {"package P\nfolder \\Program Files\\P\nshortcut \\a.lnk\n", "line 3: shortcut needs"},
        {"package P\nfolder \\Program Files\\P\nreg HKCU\\S \"N\" dword x\n", "line 3: reg dword needs a number"},
        {"package P\nfolder \\Program Files\\P\nreg HKCU\\S \"N\" dword 4294967296\n", "too large"},
        {"package P\nfolder \\Program Files\\P\nreg HKCR\\S \"N\" dword 1\n", "under HKCU or HKLM"},
        {"package P\nfolder \\Program Files\\P\nreg HKCU\\S \"N\" string \"open\n", "line 3: reg string"},
        {"package P\nfolder \\Program Files\\P\nrun evil.exe\n", "line 3: unknown entry 'run'"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseManifest(c.text);
        // Stops at the first text that is accepted, since std::get would throw on a Manifest.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        EXPECT_NE(std::get<std::string>(parsed).find(c.says), std::string::npos)
            << c.text << " -> " << std::get<std::string>(parsed);
    }
    // Joined from pieces because a plain literal would end at its NUL when converted to a string.
    std::string with_nul = std::string("package P\nfolder \\Program Files\\P\nfile a") + '\0' + "b\n";
    auto parsed = ParseManifest(with_nul);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_NE(std::get<std::string>(parsed).find("line 3: a NUL byte"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseManifest("package P\n" + std::string(2000, 'x'))));
}

}  // namespace
