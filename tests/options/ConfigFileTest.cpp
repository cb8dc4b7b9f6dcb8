// The settings application's store of "Zemrick.cfg".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/OptionsTest.h"
#include "options/shell/ConfigFile.h"
#include "platform/api/text.h"

namespace {

using zemrick::CConfigFile;
using zemrick::ConfigEntry;
using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// Flattens a store into plain pairs, so that one EXPECT_EQ compares keys, values, order and
// duplicates together. The key comes out in the spelling the store holds, so a changed letter case
// shows up as a difference.
Entries entries_of(const CConfigFile& store) {
    Entries out;
    for (const ConfigEntry& e : store.Entries()) out.emplace_back(e.key, e.value);
    return out;
}

TEST(ConfigFile, ReadsLinesAsTheFormatSays) {
    struct Case {
        const char* what;
        std::string file;
        Entries entries;
    };
    // HIDDEN and its TAB take 7 bytes, so 248 more fill a read of 255 exactly and the text after
    // them starts a new line. The value is then cut to 246, because 7 + 246 + 2 for CR LF is 255
    // again.
    const std::string x248(248, 'x');
    // The NUL case gives its length, 11, because a string built from the bare literal would end at
    // the NUL and the rest of the line would not reach the reader.
    const Case cases[] = {
        {"every key as written", "APP\tcalc.exe\r\nONLY\tTRUE\r\nHAND\tLEFT\r\n",
         {{u"APP", u"calc.exe"}, {u"ONLY", u"TRUE"}, {u"HAND", u"LEFT"}}},
        {"a blank instead of a TAB is skipped", "HAND RIGHT\r\nTOUCHTAB\tTASKANDMENU\r\n",
         {{u"TOUCHTAB", u"TASKANDMENU"}}},
        {"a key and a TAB without a value is skipped", "HAND\t\r\nHAND\t  \t\r\n", {}},
        {"blanks and TAB runs around key and value", "  HIDDEN \t\t\t My Title  \r\n", {{u"HIDDEN", u"My Title"}}},
        {"inner TAB runs shrink to one", "HIDDEN\ta\t\t\tb\tc\r\n", {{u"HIDDEN", u"a\tb\tc"}}},
        {"a section line is skipped and reading goes on", "[Done!]\r\nHAND\tLEFT\r\n[x]\r\n", {{u"HAND", u"LEFT"}}},
        {"a key in lower case keeps its case", "hand\tLEFT\r\n", {{u"hand", u"LEFT"}}},
        {"keys outside the table are skipped", "FOO\tbar\r\nAPPS\tx\r\nLOGFILE\t\\log.txt\r\n",
         {{u"LOGFILE", u"\\log.txt"}}},
        {"duplicate keys keep file order", "HAND\tLEFT\r\nAPP\ta\r\nHAND\tRIGHT\r\n",
         {{u"HAND", u"LEFT"}, {u"APP", u"a"}, {u"HAND", u"RIGHT"}}},
        {"a line longer than 255 bytes reads as two, the first cut to fit when written back",
         "HIDDEN\t" + x248 + "APP\tz\r\n", {{u"HIDDEN", ce::AnsiToWide(x248.substr(0, 246))}, {u"APP", u"z"}}},
        {"line feeds alone and a last line without one", "APP\ta\nAPP\tb", {{u"APP", u"a"}, {u"APP", u"b"}}},
        {"empty and white lines", "\r\n \t \r\n\r\nAPP\ta\r\n", {{u"APP", u"a"}}},
        {"8-bit text in the device's code page", "HIDDEN\tCaf\xe9\r\n", {{u"HIDDEN", u"Caf\u00e9"}}},
        {"vertical tab and form feed are white space", "\vAPP\ta\f\r\n", {{u"APP", u"a"}}},
        {"a NUL ends the line's text", std::string("APP\tab\0cd\r\n", 11), {{u"APP", u"ab"}}},
    };
    for (const Case& c : cases) {
        // A new store for each case, so no entry of one case can show up in the next.
        CConfigFile store;
        store.LoadText(c.file);
        EXPECT_EQ(entries_of(store), c.entries) << c.what;
    }
}

// Lookups and edits ignore the case of the key, and a single-value call works on the first entry
// of that key. The steps build on each other: each expected list includes the edits before it.
TEST(ConfigFile, GettersAndSettersFollowTheFirstEntryOfAKey) {
    CConfigFile store;
    store.LoadText("HAND\tLEFT\r\nFORWARD\ta.exe\r\nHAND\tRIGHT\r\nFORWARD\tb.exe\r\n");
    EXPECT_EQ(store.GetValue(u"hand"), u"LEFT");  // keys ignore letter case
    // A key without an entry reads as an empty string, not as an error.
    EXPECT_EQ(store.GetValue(u"ONLY"), u"");
    // The old element shows that GetValues replaces what the list held; if it appended, "stale"
    // would still be in front.
    std::vector<std::u16string> list = {u"stale"};
    store.GetValues(u"Hand", list);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"LEFT", u"RIGHT"}));

    store.SetValue(u"HAND", u"RIGHT");  // only the first, in place
    store.SetValue(u"ONLY", u"TRUE");   // a new key appends
    store.SetValue(u"FORWARD", u"none");  // "None" in any case removes the first
    // The two HAND entries look alike, but the first was LEFT until the edit and the second was
    // RIGHT in the file. FORWARD lost a.exe and kept b.exe, and ONLY came last as a new key.
    EXPECT_EQ(entries_of(store), (Entries{{u"HAND", u"RIGHT"}, {u"HAND", u"RIGHT"}, {u"FORWARD", u"b.exe"},
                                          {u"ONLY", u"TRUE"}}));
    store.SetValue(u"UPWARD", u"None");  // no entry: nothing happens
    EXPECT_EQ(store.Entries().size(), 4u);
    // An empty list for a key without entries adds nothing, so the count stays at 4.
    store.SetValues(u"APP", {});
    EXPECT_EQ(store.Entries().size(), 4u);
    // SetValue would take this word as an order to remove; SetValues stores it as ordinary text.
    store.SetValues(u"HIDDEN", {u"None"});  // no special meaning in a list
    EXPECT_EQ(store.GetValue(u"HIDDEN"), u"None");
}

// SetValues first drops every entry of the key, wherever it stands, and then appends the new ones
// in list order. Both APP lines go, the other keys close up in their old order, and the new
// entries carry the key as the caller spelled it.
TEST(ConfigFile, SetValuesMovesTheListToTheEnd) {
    CConfigFile store;
    store.LoadText("HAND\tLEFT\r\nAPP\ta\r\nTOUCHTAB\tTASKANDMENU\r\nAPP\tb\r\n");
    store.SetValues(u"app", {u"x.exe", u"y.exe"});
    EXPECT_EQ(entries_of(store), (Entries{{u"HAND", u"LEFT"}, {u"TOUCHTAB", u"TASKANDMENU"}, {u"app", u"x.exe"},
                                          {u"app", u"y.exe"}}));
}

// An entry goes only when both key and value match, each without regard to case, and all such
// entries go, not just the first. Here the first and the fourth match; x.exe differs in its value
// and HIDDEN in its key, so they stay.
TEST(ConfigFile, RemoveValueLeavesEveryOtherEntryInItsPlace) {
    CConfigFile store;
    store.LoadText("UPWARD\tPivrane.exe\r\nUPWARD\tx.exe\r\nHIDDEN\tPivrane.exe\r\nupward\tPIVRANE.EXE\r\n");
    store.RemoveValue(u"Upward", u"pivrane.exe");
    EXPECT_EQ(entries_of(store), (Entries{{u"UPWARD", u"x.exe"}, {u"HIDDEN", u"Pivrane.exe"}}));
}

// Values that cannot stand on one line of at most 255 bytes are refused when
// they are set: a CR or LF would let a value write a line of its own.
TEST(ConfigFile, RefusesValuesThatCannotBeWrittenAsOneLine) {
    const std::u16string fits(255 - 2 - 1 - 6, u'v');  // HIDDEN, TAB, value, CR LF: 255 bytes
    // One character more makes 256 bytes, the smallest length that must be refused.
    const std::u16string too_long = fits + u"v";
    CConfigFile store;
    store.LoadText("HIDDEN\told\r\n");
    // A refused call leaves the entry that was there: after these four edits the store still holds
    // only the old value.
    store.SetValue(u"HIDDEN", too_long);
    store.SetValue(u"HIDDEN", u"evil\r\nLOGFILE\t\\Windows\\x");
    store.SetValue(u"APP", u"a\nb");
    store.SetValue(u"WHATEVER", u"x");  // not a key of the file
    EXPECT_EQ(entries_of(store), (Entries{{u"HIDDEN", u"old"}}));
    // In a list each value is judged by itself: the too long one and the one with a CR are
    // dropped, the other two replace the old entry in their order.
    store.SetValues(u"HIDDEN", {u"one", too_long, fits, u"two\r"});
    EXPECT_EQ(entries_of(store), (Entries{{u"HIDDEN", u"one"}, {u"HIDDEN", fits}}));
    const std::string text = store.SaveText();
    EXPECT_EQ(text, "HIDDEN\tone\r\nHIDDEN\t" + std::string(fits.size(), 'v') + "\r\n");
    // Blanks around a value are not written, so they do not count.
    store.SetValue(u"HIDDEN", u"   " + fits + u"   ");
    // The store hands back the value with its blanks, 252 characters, although only the 246
    // between them count towards the line.
    EXPECT_EQ(store.GetValue(u"HIDDEN"), u"   " + fits + u"   ");
    // The room the edits leave for a value is exactly what fits.
    EXPECT_EQ(zemrick::ValueRoom(u"HIDDEN"), fits.size());
    // For a three-letter key the sum is 255 - 2 - 1 - 3 = 249.
    EXPECT_EQ(zemrick::ValueRoom(u"APP"), 249u);
    // This letter lies outside ASCII and would take two bytes in UTF-8. That 249 of them fit shows
    // that the limit counts one byte for each, as the device's code page writes them.
    EXPECT_TRUE(zemrick::IsWritableEntry(u"APP", std::u16string(249, u'\u0160')));
    EXPECT_FALSE(zemrick::IsWritableEntry(u"APP", std::u16string(250, u'\u0160')));
}

// Each case loads a text, applies one edit and compares the saved bytes, so it covers both what
// reading drops and how writing puts the line together: key, one TAB, trimmed value, CR LF.
TEST(ConfigFile, WritesTheBytesOfTheFormat) {
    struct Case {
        const char* what;
        std::string file;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // with a capture would not convert to it.
        void (*edit)(CConfigFile&);
        std::string saved;
    };
    // In the last case TOUCHSCROLL, its TAB, 242 characters and CR LF make 11 + 1 + 242 + 2 = 256
    // bytes. Cutting the value to 241 brings the line to 255, and the HAND line after it must come
    // through untouched.
    const Case cases[] = {
        {"an empty store leaves an empty file", "", [](CConfigFile&) {}, ""},
        {"unknown keys and malformed lines disappear", "FOO\tbar\r\nHAND RIGHT\r\n[Done!]\r\n",
         [](CConfigFile&) {}, ""},
        {"two HAND lines, only the first changed", "HAND\tLEFT\r\nHAND\tLEFT\r\n",
         [](CConfigFile& s) { s.SetValue(u"HAND", u"RIGHT"); }, "HAND\tRIGHT\r\nHAND\tLEFT\r\n"},
        {"a key in lower case is written back so", "hand\tLEFT\n",
         [](CConfigFile& s) { s.SetValue(u"HAND", u"LEFT"); }, "hand\tLEFT\r\n"},
        {"an empty value is written as key and TAB", "",
         [](CConfigFile& s) { s.SetValue(u"HAND", u""); }, "HAND\t\r\n"},
        {"inner TABs are kept, runs written as one", "",
         [](CConfigFile& s) { s.SetValue(u"HIDDEN", u" a\t\tb \t"); }, "HIDDEN\ta\tb\r\n"},
        {"characters outside the code page become '?'", "",
         [](CConfigFile& s) { s.SetValue(u"HIDDEN", u"Caf\u00e9 \u263a"); }, "HIDDEN\tCaf\xe9 ?\r\n"},
        {"the pages' order over a missing file", "",
         [](CConfigFile& s) {
             s.SetValue(u"HAND", u"RIGHT");
             s.SetValue(u"TOUCHTAB", u"TASKANDMENU");
             // A list becomes one APP line for each of its values, next to each other.
             s.SetValues(u"APP", {u"calc.exe", u"notes.exe"});
             s.SetValue(u"ONLY", u"FALSE");
             s.SetValues(u"HIDDEN", {u"ActiveSync"});
             // There is no FORWARD entry to remove, so this leaves no line in the expected text.
             s.SetValue(u"FORWARD", u"None");
             s.SetValue(u"BACKWARD", u"Pivrane.exe");
         },
         "HAND\tRIGHT\r\nTOUCHTAB\tTASKANDMENU\r\nAPP\tcalc.exe\r\nAPP\tnotes.exe\r\nONLY\tFALSE\r\n"
         "HIDDEN\tActiveSync\r\nBACKWARD\tPivrane.exe\r\n"},
        {"lines the store does not edit go back as read", "TOUCHSCROLL\tDISABLE\r\nLOGFILE\t\\log.txt\r\n",
         [](CConfigFile& s) { s.SetValue(u"TOUCHTAB", u"TASKANDMENU"); },
         "TOUCHSCROLL\tDISABLE\r\nLOGFILE\t\\log.txt\r\nTOUCHTAB\tTASKANDMENU\r\n"},
        {"a line one byte over the limit goes back cut to 255 bytes, not lost",
         "TOUCHSCROLL\t" + std::string(242, 'x') + "\r\nHAND\tRIGHT\r\n", [](CConfigFile&) {},
         "TOUCHSCROLL\t" + std::string(241, 'x') + "\r\nHAND\tRIGHT\r\n"},
    };
    for (const Case& c : cases) {
        CConfigFile store;
        store.LoadText(c.file);
        // The edit runs between loading and saving; cases that test the reading alone pass an
        // empty one.
        c.edit(store);
        EXPECT_EQ(store.SaveText(), c.saved) << c.what;
    }
    // An empty value does not come back on the next load.
    CConfigFile store;
    // These are the very bytes that the case above saves for an empty value, so storing an empty
    // value and loading the file again loses the entry.
    store.LoadText("HAND\t\r\n");
    EXPECT_TRUE(store.Entries().empty());
}

using ConfigFileOnDevice = options_test::DeviceFiles;

// Takes one store through its life on the device's file system: a missing file, a first save, a
// file changed from outside, and a save with nothing left. The steps depend on their order.
TEST_F(ConfigFileOnDevice, LoadsAndSavesTheFile) {
    using options_test::ReadFile;
    using options_test::WriteFile;
    const std::u16string path = u"\\My Documents\\Zemrick.cfg";
    CConfigFile store;
    store.Load(path);  // missing: an empty store that remembers its file
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(store.Path(), path);
    store.SetValue(u"HAND", u"LEFT");
    store.Save();
    EXPECT_EQ(ReadFile(path), "HAND\tLEFT\r\n");

    // The file is rewritten behind the store's back, so the load that follows must replace the
    // entry still in memory, HAND with LEFT, and not add to it.
    ASSERT_TRUE(WriteFile(path, "HAND\tRIGHT\r\nFOO\tx\r\n[Done!]\r\nAPP\ta b\r\n"));
    // The path in another letter case must reach the same file.
    store.Load(u"\\my documents\\ZEMRICK.CFG");
    EXPECT_EQ(entries_of(store), (Entries{{u"HAND", u"RIGHT"}, {u"APP", u"a b"}}));
    // For a key that has entries, an empty list removes them all.
    store.SetValues(u"APP", {});
    store.Save();
    EXPECT_EQ(ReadFile(path), "HAND\tRIGHT\r\n");
    // Save builds the new content under this name first, so it must be gone after a save that
    // worked.
    EXPECT_EQ(ReadFile(path + u".new"), "<missing>");  // nothing is left beside it

    store.SetValues(u"HAND", {});
    store.Save();
    // An empty result means the file exists with no bytes; a deleted file would read as
    // "<missing>".
    EXPECT_EQ(ReadFile(path), "");  // saving an empty store leaves an empty file
}

// The file reader splits lines exactly as the in-memory reader the tables use.
TEST_F(ConfigFileOnDevice, LoadReadsTheFileAsLoadTextReadsBytes) {
    // One text with the hard cases together: a line far over 255 bytes, a NUL inside a line, a
    // line one byte over the limit, and a last line without an end. The second part of the HIDDEN
    // line holds only the remaining 52 letters and no TAB, so it gives no entry.
    const std::string text = "HIDDEN\t" + std::string(300, 'y') + "\r\nAPP\tab" + std::string("\0cd", 3) +
                             "\r\nTOUCHSCROLL\t" + std::string(242, 'x') + "\r\nAPP\tlast";
    const std::u16string path = u"\\My Documents\\Zemrick.cfg";
    ASSERT_TRUE(options_test::WriteFile(path, text));
    CConfigFile from_file, from_text;
    from_file.Load(path);
    from_text.LoadText(text);
    EXPECT_EQ(entries_of(from_file), entries_of(from_text));
    // Without this count the comparison above would also pass if both readers returned nothing.
    // The four are HIDDEN, APP, TOUCHSCROLL and the last APP.
    EXPECT_EQ(from_file.Entries().size(), 4u);
}

TEST_F(ConfigFileOnDevice, AFailedSaveLeavesTheOldFileWhole) {
    using options_test::ReadFile;
    using options_test::WriteFile;
    const std::u16string path = u"\\My Documents\\Zemrick.cfg";
    ASSERT_TRUE(WriteFile(path, "HAND\tLEFT\r\n"));
    CConfigFile store;
    store.Load(path);
    store.SetValue(u"HAND", u"RIGHT");
    // The new content cannot be written beside the file: the old file stays.
    ASSERT_TRUE(ce::CreateDirectory((path + u".new").c_str(), nullptr));
    // The directory occupies the name Save needs for its new content, so the save fails before it
    // touches the old file.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(path), "HAND\tLEFT\r\n");
    ASSERT_TRUE(ce::RemoveDirectory((path + u".new").c_str()));
    // The same store saves without being edited again: the failed attempt did not lose the change
    // in memory.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(path), "HAND\tRIGHT\r\n");

    // A file in a folder that does not exist is not written, and the caller hears of it.
    CConfigFile lost;
    // Loading from a missing folder only gives an empty store; the failure shows when saving.
    lost.Load(u"\\Nowhere\\Zemrick.cfg");
    lost.SetValue(u"HAND", u"LEFT");
    EXPECT_FALSE(lost.Save());
    EXPECT_EQ(ReadFile(u"\\Nowhere\\Zemrick.cfg"), "<missing>");
}

}  // namespace
