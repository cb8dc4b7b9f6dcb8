/*
 * Tests the one-line shortcut format, a decimal count, "#" and a command line, in both directions,
 * and the splitting of a command line into target and arguments. ParseShortcut gives nothing when
 * the text does not fit the format, while SplitCommandLine has a result for each input tried here,
 * even an empty one.
 */
#include "device/storage/Shortcut.h"

#include <gtest/gtest.h>

namespace device {
namespace {

TEST(ShortcutTest, ParsesTheCommandLine) {
    // The count must be present but need not be right. Blanks before it are skipped, blanks after
    // "#" are kept, and the command ends at a line end or zero byte, with trailing blanks removed.
    // If nothing is left, there is no command. Bytes above 0x7F are single characters as in
    // Windows-1252: 0x80 is the euro sign.
    const struct {
        std::string_view bytes;
        std::optional<std::u16string> command;
    } cases[] = {
        {"20#\"\\Windows\\notes.exe\"", u"\"\\Windows\\notes.exe\""},
        {"22#\"\\Windows\\notes.exe\"", u"\"\\Windows\\notes.exe\""},  // a wrong count is accepted
        {"40#\"\\Program Files\\Zemrick\\Options.exe\" -x", u"\"\\Program Files\\Zemrick\\Options.exe\" -x"},
        {"17#\\Windows\\calc.exe\r\n", u"\\Windows\\calc.exe"},
        {"17#\\Windows\\calc.exe \t \n", u"\\Windows\\calc.exe"},
        {"9#\\Windows\\ctlpnl.exe cplmain.cpl,2", u"\\Windows\\ctlpnl.exe cplmain.cpl,2"},
        {"99#\\My Documents\\x.txt\nsecond line", u"\\My Documents\\x.txt"},
        {"  5#\\a.exe", u"\\a.exe"},
        {"5# \\a.exe", u" \\a.exe"},
        {std::string_view("6#\\a.exe\0junk", 13), u"\\a.exe"},
        {"9#\\Caf\xE9.exe", u"\\Café.exe"},
        {"9#\\\x80.exe", u"\\€.exe"},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"\\Windows\\notes.exe", std::nullopt},
        {"#\\Windows\\notes.exe", std::nullopt},
        {"12", std::nullopt},
        {"12\\Windows\\notes.exe", std::nullopt},
        {"12#", std::nullopt},
        {"12# \t\r\n", std::nullopt},
        {"12#\r\n\\Windows\\notes.exe", std::nullopt},
        {"x12#\\a.exe", std::nullopt},
        {"1 2#\\a.exe", std::nullopt},
        {"-3#\\a.exe", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseShortcut(c.bytes), c.command) << c.bytes;
    }
}

TEST(ShortcutTest, WritesTheLengthInBytes) {
    EXPECT_EQ(WriteShortcut(u"\"\\Windows\\notes.exe\""), "20#\"\\Windows\\notes.exe\"");
    // é is one byte in this encoding, so the count is 9; in UTF-8 it would be 10.
    EXPECT_EQ(WriteShortcut(u"\\Café.exe"), "9#\\Caf\xE9.exe");
    const std::u16string command = u"\"\\Program Files\\Zemrick\\Options.exe\" -x";
    EXPECT_EQ(ParseShortcut(WriteShortcut(command)), command);
}

// A quoted target ends at the closing quote, even with no blank after it, or at the end of the
// text if that quote is missing. An unquoted one ends at the first space or tab. Later blanks stay
// inside the arguments, and outer ones are dropped.
TEST(ShortcutTest, SplitsTargetAndArguments) {
    const struct {
        std::u16string_view command;
        std::u16string_view target;
        std::u16string_view arguments;
    } cases[] = {
        {u"\"\\Program Files\\Zemrick\\Options.exe\" -x", u"\\Program Files\\Zemrick\\Options.exe", u"-x"},
        {u"\"\\Windows\\pword.exe\"-opennew", u"\\Windows\\pword.exe", u"-opennew"},
        {u"\\Windows\\iexplore.exe \\My Documents\\a.htm", u"\\Windows\\iexplore.exe", u"\\My Documents\\a.htm"},
        {u"  \\Windows\\notes.exe  ", u"\\Windows\\notes.exe", u""},
        {u"\\Windows\\ctlpnl.exe\tcplmain.cpl,2 ", u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,2"},
        {u"\"\\Windows\\no end", u"\\Windows\\no end", u""},
        {u"\"\"", u"", u""},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        const CommandLine split = SplitCommandLine(c.command);
        EXPECT_EQ(split.target, c.target);
        EXPECT_EQ(split.arguments, c.arguments);
    }
}

}  // namespace
}  // namespace device
