// The scenario language: what parses, and what is refused with its line.
#include <gtest/gtest.h>

#include "device/frontend/scenario.h"

namespace {

TEST(ScenarioParser, ReadsWordsQuotesEscapesAndComments) {
    auto script = scenario::parse(
        "# a comment line\n"
        "\n"
        "launch \\Windows\\testwin.exe \"A \\\"quoted\\\" \\\\ title\\t!\"   # trailing comment\r\n"
        "expect window TestWindow \"#not a comment\" present\n"
        "stroke 10 20 200 20 300 4\n",
        "t.scn");
    // The streamed *script.error is evaluated only when the assertion fails, which is just when
    // there is an error to dereference. The tests below rely on the same.
    ASSERT_FALSE(script.error) << *script.error;
    ASSERT_EQ(script.commands.size(), 3u);
    const auto& launch = script.commands[0];
    EXPECT_EQ(launch.line, 3);
    EXPECT_EQ(launch.verb(), "launch");
    EXPECT_EQ(launch.words[1].text, "\\Windows\\testwin.exe");
    EXPECT_FALSE(launch.words[1].quoted);
    EXPECT_EQ(launch.words[2].text, "A \"quoted\" \\ title\t!");
    EXPECT_TRUE(launch.words[2].quoted);
    // The verb of an expectation is its first two words, yet both still stand in words: index 0 is
    // "expect", 1 is "window", 2 the class and 3 the title.
    EXPECT_EQ(script.commands[1].verb(), "expect window");
    EXPECT_EQ(script.commands[1].words[3].text, "#not a comment");
    EXPECT_EQ(script.commands[2].line, 5);
}

// What follows the hash decides: "#1025" is a word, "# the button" a comment. After a closing
// quote a comment may start without a blank, so "#x" is dropped and the second command keeps four
// words: expect, text, #1023 and the quoted text.
TEST(ScenarioParser, AHashAndADigitNameAControlAndStartNoComment) {
    auto script = scenario::parse("tap #1025 # the button\nexpect text #1023 \"Left handed\"#x\n", "id.scn");
    ASSERT_FALSE(script.error) << *script.error;
    ASSERT_EQ(script.commands.size(), 2u);
    ASSERT_EQ(script.commands[0].words.size(), 2u);
    // control_id gives the number without its hash, and -1 for a word that names no control.
    EXPECT_EQ(scenario::control_id(script.commands[0].words[1]), 1025);
    EXPECT_EQ(script.commands[1].words.size(), 4u);
    EXPECT_EQ(scenario::control_id(script.commands[1].words[3]), -1) << "a quoted text is no identifier";
}

// An unquoted path or registry key runs on over its blanks. In these lines it ends at the end of
// the line, at a quoted text, or at a word the command expects next, such as "contains".
TEST(ScenarioParser, PathsAndKeysMayHoldSpaces) {
    auto script = scenario::parse(
        "launch \\Program Files\\Zemrick\\Zemrick.exe\n"
        "launch \\Program Files\\Zemrick\\Options.exe \"-x\"\n"
        "expect file \\Program Files\\Zemrick\\Zemrick.cfg contains \"APP\"\n"
        "reg HKCU\\Software\\My Key \"Tab\" 2\n",
        "p.scn");
    ASSERT_FALSE(script.error) << *script.error;
    EXPECT_EQ(script.commands[0].words.size(), 2u);
    EXPECT_EQ(script.commands[0].words[1].text, "\\Program Files\\Zemrick\\Zemrick.exe");
    EXPECT_EQ(script.commands[1].words[2].text, "-x");
    EXPECT_EQ(script.commands[2].words[2].text, "\\Program Files\\Zemrick\\Zemrick.cfg");
    // Had the path swallowed this word, the command would have lost its kind of check and the
    // quoted text would stand at index 3.
    EXPECT_EQ(script.commands[2].words[3].text, "contains");
    EXPECT_EQ(script.commands[3].words[1].text, "HKCU\\Software\\My Key");
}

// Each bad line is put second, behind a sound "wait 1". That shows the error counts lines rather
// than naming the first, and that a single bad line discards the commands already read.
TEST(ScenarioParser, RefusesBadLinesNamingFileAndLine) {
    struct Case {
        const char* line;
        // Only a part of the message, so a row may give just the start of a usage text.
        const char* says;
    };
    // Many rows are one step away from a valid line. 2003 is no leap year, so 2003-02-29 does not
    // exist; "2004-3-9" and "9:00" lack their leading zeros; 4294967296 is one more than 32 bits
    // hold. Quoting matters as well: a keyword in quotes, as in "tap \"start\"", is not taken for
    // the keyword, and a title without quotes is not taken for a title. A message whose lParam is
    // a pointer is refused by its number, 78, just as by name.
    const Case cases[] = {
        {"fly 1 2", "unknown command 'fly'"},
        {"expect colour 1", "unknown command 'expect colour'"},
        {"tap 10", "usage: tap X Y"},
        {"tap 10 ten", "usage: tap X Y"},
        {"wait", "usage: wait MS"},
        {"stroke 1 2 3 4 100 0", "0 is out of range: the number of moves is from 1 to 1000"},
        {"key space", "usage: key"},
        {"screen 240-320", "usage: screen WxH"},
        {"activate Notes", "usage: activate \"TITLE\""},
        {"launch \"unterminated", "unterminated text"},
        {"launch \"bad \\q escape\"", "unknown escape \\q"},
        {"expect window Foo maybe", "usage: expect window"},
        {"expect process X.exe running Y", "usage: expect process"},
        {"reset now", "usage: reset"},
        {"date 2003-02-29", "usage: date YYYY-MM-DD [HH:MM]"},
        {"date 1600-12-31", "usage: date YYYY-MM-DD [HH:MM]"},
        {"date 2004-3-9", "usage: date YYYY-MM-DD [HH:MM]"},
        {"date 2004-03-09 24:00", "usage: date YYYY-MM-DD [HH:MM]"},
        {"date 2004-03-09 9:00", "usage: date YYYY-MM-DD [HH:MM]"},
        {"date \"2004-03-09\"", "usage: date YYYY-MM-DD [HH:MM]"},
        {"tap panel", "usage: tap X Y"},
        {"tap panel a", "usage: tap X Y"},
        {"tap panel \"\"", "usage: tap X Y"},
        {"fault storage", "usage: fault storage full|ok | fault power after N|ok"},
        {"fault storage empty", "usage: fault storage"},
        {"fault \"storage\" full", "usage: fault storage"},
        {"fault power after", "usage: fault storage"},
        {"fault power after two", "usage: fault storage"},
        {"fault power 3", "usage: fault storage"},
        {"fault power ok now", "usage: fault storage"},
        {"expect process X.exe exited", "usage: expect process"},
        {"expect process X.exe exited \"5\"", "usage: expect process"},
        {"expect process X.exe exited -1", "usage: expect process"},
        {"expect process X.exe exited 4294967296", "usage: expect process"},
        {"expect process X.exe exited 0x100000000", "usage: expect process"},
        {"expect process X.exe exited 0xC000000G", "usage: expect process"},
        {"kill \"\\\\Windows\\\\my notes.exe\"", "usage: kill NAME"},
        {"kill \"\"", "usage: kill NAME"},
        {"kill my notes.exe", "usage: kill NAME"},
        {"expect vscroll SysListView32 ~ 3", "usage: expect vscroll"},
        {"expect file \\a bytes 0G", "usage: expect file"},
        {"shot ../escape", "usage: shot NAME"},
        {"kill \\Windows\\notes.exe", "usage: kill NAME"},
        {"expect check SysListView32 first checked", "usage: expect check"},
        {"install \"Zemrick\"", "usage: install [PACKAGE]"},
        {"uninstall a/b", "usage: uninstall [PACKAGE]"},
        {"expect proc SysListView32 Zemrick.exe unloaded", "usage: expect proc"},
        {"expect message \"Zemrick\"", "usage: expect message"},
        {"expect message Zemrick \"text\"", "usage: expect message"},
        {"expect procs", "usage: expect procs own"},
        {"expect procs \"own\"", "usage: expect procs own"},
        {"\"quoted\" command", "a line starts with a command"},
        {"tap #1025 item", "usage: tap #ID [\"ITEM\" [box]]"},
        {"tap #1025 \"Notes\" tick", "usage: tap #ID"},
        {"type Hello", "usage: type \"TEXT\""},
        {"tab General", "usage: tab \"TITLE\""},
        {"expect text 1025 \"x\"", "usage: expect text #ID"},
        {"expect items #1023 Left", "usage: expect items #ID"},
        {"expect state #1022 on", "usage: expect state #ID checked|unchecked|enabled|disabled"},
        {"expect state #70000 enabled", "#70000 is out of range: a control identifier is from #0 to #65535"},
        {"shot a glow", "usage: shot NAME [trail] [help]"},
        {"shot a help trail", "usage: shot NAME [trail] [help]"},
        {"shot a help help", "usage: shot NAME [trail] [help]"},
        {"shot a \"help\" \"x\"", "usage: shot NAME [trail] [help]"},
        {"shot a help \"x\" trail", "usage: shot NAME [trail] [help]"},
        {"record a help", "usage: record NAME [trail]"},
        {"record", "usage: record NAME [trail]"},
        {"record a/b", "usage: record NAME [trail]"},
        {"stop now", "usage: stop"},
        {"step unquoted", "usage: step \"TEXT\""},
        {"coords 240", "usage: coords WxH"},
        {"tap softkey middle", "usage: tap X Y"},
        {"tap start 5", "usage: tap X Y"},
        {"tap \"start\"", "usage: tap X Y"},
        {"hold start", "usage: hold X Y MS"},
        {"stroke start 1 2", "usage: stroke X1 Y1 X2 Y2 MS"},
        {"stroke start sip 100 4 5", "usage: stroke X1 Y1 X2 Y2 MS"},
        {"down softkey", "usage: down X Y"},
        {"expect rect TestWindow 1 2 3", "usage: expect rect CLASS"},
        {"expect rect \"TestWindow\" 1 2 3 4", "usage: expect rect CLASS"},
        {"expect visible TestWindow maybe", "usage: expect visible CLASS"},
        {"expect visible TestWindow", "usage: expect visible CLASS"},
        {"send TestWindow WM_BOGUS 0 0", "usage: send CLASS"},
        {"send TestWindow -1 0 0", "usage: send CLASS"},
        {"send TestWindow 0x100000000 0 0", "usage: send CLASS"},
        {"send TestWindow WM_CLOSE 0", "usage: send CLASS"},
        {"send TestWindow WM_SETTEXT 0 5", "WM_SETTEXT carries a pointer in lParam: only 0 can be sent"},
        {"send TestWindow 78 0 0x10", "78 carries a pointer in lParam"},
        {"expect log text", "usage: expect log \"TEXT\""},
        {"expect pixel 1 2 red", "usage: expect pixel X Y [not] RRGGBB"},
        {"expect pixel 1 2 maybe 00FF00", "usage: expect pixel"},
        {"expect pixel 1 2 00FF0", "usage: expect pixel"},
        {"title Tour", "usage: title \"TEXT\""},
        {"intro", "usage: intro \"TEXT\""},
        {"section A", "usage: section \"TITLE\""},
        {"shot a trail \"x\" \"y\"", "usage: shot NAME"},
        {"shot \"x\"", "usage: shot NAME"},
    };
    for (const Case& c : cases) {
        auto script = scenario::parse(std::string("wait 1\n") + c.line + "\n", "bad.scn");
        // Ends the test at the first line wrongly accepted, because the checks after it
        // dereference the error.
        ASSERT_TRUE(script.error) << c.line;
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the file and line.
        EXPECT_EQ(script.error->rfind("bad.scn:2: ", 0), 0u) << *script.error;
        EXPECT_NE(script.error->find(c.says), std::string::npos) << *script.error;
        // Parsing is all or nothing: a caller never gets the part of a script that came before the
        // error.
        EXPECT_TRUE(script.commands.empty());
    }
}

// Every number has a range, and a number outside it is refused with that
// range instead of wrapping, being cut to 32 bits or running for ever.
TEST(ScenarioParser, RefusesNumbersOutOfRangeSayingTheRange) {
    struct Case {
        const char* line;
        const char* says;
    };
    // The upper end is one hour in milliseconds. The text is shared because wait, hold and stroke
    // all go through the same range.
    const char* const kTime = "is out of range: a time is from 0 to 3600000";
    // The range of a signed 16-bit number, checked for numbers given as screen positions, whether
    // they belong to a tap, a stroke, a rectangle or a pixel.
    const char* const kPoint = "is out of range: a coordinate is from -32768 to 32767";
    // The values are chosen to expose silent conversion. 4294967295 would turn into -1 if cut to a
    // signed 32-bit number, and 99999999999999999999999999 does not even fit in 64 bits, so the
    // overflow itself has to be noticed and reported as out of range. A registry number may be as
    // low as -2147483648 and as high as 4294967295, which admits both the signed and the unsigned
    // way of writing a 32-bit value. A screen size outside its limits is answered with the usage
    // text, which states them.
    const Case cases[] = {
        {"wait 4294967295", kTime},
        {"wait 999999999999", kTime},
        {"wait 99999999999999999999999999", kTime},
        {"wait -1", kTime},
        {"wait 3600001", kTime},
        {"hold 10 10 4294967295", kTime},
        {"stroke 1 2 3 4 -5", kTime},
        {"stroke 1 2 3 4 100 1001", "is from 1 to 1000"},
        {"move -2147483648 10", kPoint},
        {"tap 10 32768", kPoint},
        {"down -32769 0", kPoint},
        {"stroke 0 0 70000 0 100", kPoint},
        {"reg HKCU\\Software\\X \"V\" 4294967296", "is out of range: a registry number is from -2147483648 to 4294967295"},
        {"expect reg HKCU\\X \"V\" -2147483649", "a registry number is from"},
        {"expect vscroll SysListView32 >= 2147483648", "is out of range: an expected value is from -2147483648 to 2147483647"},
        {"expect check SysListView32 -1 checked", "is out of range: an index is from 0 to 2147483647"},
        {"fault power after 0", "is out of range: a number of writes is from 1 to 1000000"},
        {"fault power after 1000001", "a number of writes is from 1 to 1000000"},
        {"screen 20x320", "usage: screen WxH (W and H from 64 to 2048)"},
        {"stroke start 40000 0 100", kPoint},
        {"hold softkey left 3600001", kTime},
        {"expect rect HHTaskBar 0 0 70000 26", kPoint},
        {"expect pixel 1 40000 FFFFFF", kPoint},
    };
    for (const Case& c : cases) {
        auto script = scenario::parse(std::string("wait 1\n") + c.line + "\n", "range.scn");
        ASSERT_TRUE(script.error) << c.line;
        EXPECT_EQ(script.error->rfind("range.scn:2: ", 0), 0u) << *script.error;
        EXPECT_NE(script.error->find(c.says), std::string::npos) << c.line << ": " << *script.error;
    }
    // The ends of each range are allowed.
    auto script = scenario::parse(
        "wait 0\nwait 3600000\ntap -32768 32767\nhold 0 0 3600000\nstroke 0 0 1 1 0 1\n"
        "reg HKCU\\X \"V\" -2147483648\nreg HKCU\\X \"V\" 4294967295\nexpect selection SysListView32 = -1\n",
        "ends.scn");
    // Together with the refusals above this fixes the limits exactly: a wait of 3600000 passes and
    // 3600001 does not, a y of 32767 passes and 32768 does not. A stroke may also take no time at
    // all and consist of a single move.
    EXPECT_FALSE(script.error) << *script.error;
}

// The mark is the three bytes EF BB BF. In these literals the character after \xBF must not be a
// hex digit, or the compiler would take it as part of the escape; "w" and "t" are not.
TEST(ScenarioParser, SkipsAByteOrderMarkAtTheStartOnly) {
    auto script = scenario::parse("\xEF\xBB\xBFwait 1\ntap 1 2\n", "bom.scn");
    ASSERT_FALSE(script.error) << *script.error;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].verb(), "wait");
    // Skipping the mark neither adds a line nor leaves bytes in front of the first verb.
    EXPECT_EQ(script.commands[0].line, 1);
    script = scenario::parse("wait 1\n\xEF\xBB\xBFtap 1 2\n", "bom.scn");
    ASSERT_TRUE(script.error);
    // On a later line the three bytes belong to the word, so it is no longer "tap" and the command
    // is unknown. The check stops before the quoted word, which holds those bytes.
    EXPECT_EQ(script.error->rfind("bom.scn:2: unknown command", 0), 0u) << *script.error;
}

TEST(ScenarioParser, AcceptsEveryCommandOfTheLanguage) {
    // Parsing is all that happens here: none of these programs, files or windows needs to exist.
    // Entries with a newline are commands that cannot stand alone, such as a record, which needs
    // its stop. Some rows are the accepted twins of refusals above: WM_SETTEXT passes with an
    // lParam of 0, and a program name with a blank passes once it is quoted.
    const char* lines[] = {
        "screen 480x640", "install", "uninstall", "launch \\Windows\\notes.exe",
        "write \\My Documents\\a.txt \"x\"", "activate \"Notes\"", "reg HKCU\\Software\\X \"Tab\" 2",
        "reg HKCU\\Software\\X \"Path\" \"\\\\a\"", "reg HKCU\\Software\\X \"Tab\" delete", "wait 100",
        "down 1 2", "move 1 2", "up 1 2", "tap 1 2", "hold 1 2 700", "stroke 1 2 3 4 100",
        "key return", "choose \"Zemrick Option\"", "rotate", "shot contacts", "windows",
        "expect foreground \"Notes\"", "expect window RICHEDIT50W present",
        "expect process Pivrane.exe running \"212\"", "expect process Pivrane.exe gone",
        "expect vscroll SysListView32 > 0", "expect hscroll PIEHTML = 0",
        "expect selection SysListView32 = -1", "expect proc SysListView32 Zemrick.exe",
        "expect proc Dialog \"Options\" device", "expect menu \"A\" \"-\" \"B\"",
        "expect proc SysListView32 Zemrick.exe (unloaded)", "expect proc Dialog \"Options\" Options.exe (unloaded)",
        "kill contacts.exe", "kill \"My Notes.exe\"", "install TestPackage", "uninstall TestPackage",
        "expect process contacts.exe exited 0xC0000005", "expect process calc.exe exited 0",
        "expect process \"My Notes.exe\" exited 4294967295", "expect process a.exe exited 0xffffffff",
        "expect check SysListView32 3 checked", "expect procs own",
        "expect file \\windows\\temp.dat bytes 01 00", "expect file \\a text \"x\"",
        "expect file \\a contains \"y\"", "expect file \\a absent",
        "expect reg HKCU\\Software\\X \"Tab\" absent",
        "tap #1025", "tap #1024 \"Notes\"", "tap #1024 \"Notes\" box", "type \"Calendar\"",
        "tab \"Alt-Tab\"", "expect text #1023 \"Right handed\"", "expect items #1024",
        "expect items #1023 \"Left handed\" \"Right handed\"", "expect state #1022 checked",
        "expect state #1026 disabled",
        "expect message \"Zemrick\" \"Two\\nlines\"", "expect message absent",
        "shot contacts trail", "step \"Open Contacts\"", "record flick\nstop", "record flick trail\nstop",
        "coords 240x320", "screen 480x640\ncoords 240x320\ntap 1 2", "tap start", "tap sip", "tap softkey left",
        "tap softkey right", "hold start 800", "stroke start 120 160 300", "stroke 1 2 softkey right 100 4",
        "down sip", "move 3 4", "up softkey left", "expect rect HHTaskBar 0 0 240 26",
        "expect rect Dialog \"Options\" 0 26 240 294", "expect visible MS_SIPBUTTON yes",
        "expect visible TestWindow \"Alpha\" no", "send TestWindow WM_CLOSE 0 0",
        "send Dialog \"Options\" 273 0x3e8 0", "send TestWindow 0x8001 -1 4294967295",
        "send TestWindow WM_SETTEXT 0 0", "expect log \"installed\"", "expect pixel 10 10 00003C",
        "expect pixel 10 10 not ffffff", "title \"T\"", "intro \"I\"", "section \"S\"", "shot a \"caption\"",
        "shot a trail \"caption\"", "record b trail \"c\"\nstop", "shot a help", "shot a help \"c\"",
        "shot a trail help \"c\"",
        "reset", "fault storage full", "fault storage ok", "fault power after 1", "fault power after 1000000",
        "fault power ok",
    };
    for (const char* line : lines) {
        // Each entry is a script of its own, so rules about order, such as "screen" coming first,
        // apply within one entry and not across the list.
        auto script = scenario::parse(line, "all.scn");
        EXPECT_FALSE(script.error.has_value()) << line << ": " << script.error.value_or("");
    }
}

// Hex takes at most eight digits after its 0x or 0X, decimal goes up to 4294967295, and the whole
// word has to be used up: "12a" is refused rather than read as 12. Signs are refused too, even
// "+1".
TEST(ScenarioParser, ExitCodesInHexOrDecimal) {
    struct Case {
        const char* word;
        bool ok;
        // unsigned long has at least 32 bits on every platform, so the largest exit code fits.
        unsigned long value;
    };
    const Case cases[] = {
        {"0xC0000005", true, 0xC0000005UL}, {"0X1f", true, 0x1F}, {"0xFFFFFFFF", true, 0xFFFFFFFFUL},
        {"0", true, 0},  {"4294967295", true, 4294967295UL},    {"259", true, 259},
        {"0x", false, 0}, {"0x123456789", false, 0}, {"4294967296", false, 0}, {"-1", false, 0},
        {"+1", false, 0}, {"", false, 0},            {"12a", false, 0},        {"0xg", false, 0},
    };
    for (const Case& c : cases) {
        unsigned long value = 0;
        EXPECT_EQ(scenario::to_exit_code(c.word, value), c.ok) << c.word;
        // The value is compared only when the word was accepted; what a refusal leaves in it is
        // not part of the contract checked here.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.word;
        }
    }
}

// A recording runs from its record to its stop; they pair up before anything runs.
TEST(ScenarioParser, RecordingsPairUpAndKeepTheirOwnFiles) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"wait 1\nstop\n", "r.scn:2: 'stop' without a 'record' before it"},
        {"record a\nwait 1\n", "r.scn:1: 'record' without a 'stop' after it"},
        {"record a\nrecord b\nstop\nstop\n", "r.scn:2: a recording is already running (since line 1)"},
        {"shot a\nrecord a\nstop\n", "r.scn:2: a recording and a screenshot both named 'a'"},
    };
    for (const Case& c : cases) {
        auto script = scenario::parse(c.text, "r.scn");
        ASSERT_TRUE(script.error) << c.text;
        // The messages are compared whole, so the wording and the line numbers inside them are
        // fixed as well.
        EXPECT_EQ(*script.error, c.says);
        EXPECT_TRUE(script.commands.empty());
    }
    // Recordings may follow one another, and a screenshot may fall inside one, as long as the
    // names differ.
    auto script = scenario::parse("record a\nstop\nrecord b trail\nshot c\nstop\n", "r.scn");
    EXPECT_FALSE(script.error) << *script.error;
}

// `coords` says once, at the top, which screen the coordinates were written for.
TEST(ScenarioParser, CoordsComeOnceBeforeEveryCommandButTheDevicesSettings) {
    struct Case {
        const char* text;
        // Null marks a script that must parse.
        const char* says;
    };
    // "screen" and "line-step" may stand on either side of "coords", as the last two rows show,
    // and a comment line does not count as a command. The error for a repeated "coords" names both
    // lines.
    const Case cases[] = {
        {"wait 1\ncoords 240x320\n", "c.scn:2: 'coords' must come before every command but 'screen' and 'line-step'"},
        {"coords 240x320\ncoords 480x640\n", "c.scn:2: 'coords' given twice (first on line 1)"},
        {"# a comment\nscreen 480x640\ncoords 240x320\ntap 1 2\n", nullptr},
        {"coords 240x320\nline-step 20\nscreen 480x640\ntap 1 2\n", nullptr},
    };
    for (const Case& c : cases) {
        auto script = scenario::parse(c.text, "c.scn");
        if (c.says == nullptr) {
            EXPECT_FALSE(script.error) << *script.error;
            continue;
        }
        ASSERT_TRUE(script.error) << c.text;
        EXPECT_EQ(*script.error, c.says);
    }
}

// A point is two numbers or a named place; reading one moves past its words.
TEST(ScenarioParser, PointsAreNumbersOrPlaces) {
    using scenario::Place;
    struct Case {
        const char* line;  // "tap ..." or "stroke ...": the first point starts at word 1
        bool ok;
        Place place;
        long long x, y;
        // Counted with the verb as word 0: two numbers or a two-word place such as "softkey left"
        // lead to 3, a one-word place to 2.
        std::size_t next;  // the word after the point
    };
    // A named place leaves x and y at 0, since its position is not known from the text. In the
    // stroke row reading starts at word 1, passes "softkey right" and stops at word 3, the "5"
    // that begins the second point. "tap #1025" is a valid command, but a control is not a point,
    // so read_point answers false.
    const Case cases[] = {
        {"tap 10 -20", true, Place::None, 10, -20, 3},
        {"tap start", true, Place::Start, 0, 0, 2},
        {"tap sip", true, Place::Sip, 0, 0, 2},
        {"tap softkey left", true, Place::SoftkeyLeft, 0, 0, 3},
        {"stroke softkey right 5 6 100", true, Place::SoftkeyRight, 0, 0, 3},
        {"tap #1025", false, Place::None, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto script = scenario::parse(c.line, "p.scn");
        ASSERT_FALSE(script.error) << c.line << ": " << *script.error;
        // Word 0 is the verb. read_point takes the index by reference and moves it on, which lets
        // a command with two points read them one after the other.
        std::size_t at = 1;
        // A new point for each row, so nothing read for the row before can make this one pass.
        scenario::PointSpec p;
        EXPECT_EQ(scenario::read_point(script.commands[0].words, at, p), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(p.place, c.place) << c.line;
        EXPECT_EQ(p.x, c.x) << c.line;
        EXPECT_EQ(p.y, c.y) << c.line;
        EXPECT_EQ(at, c.next) << c.line;
    }
}

// Names are matched with their case, so "wm_close" is unknown. Numbers may be decimal or hex:
// 0x111 is 256 + 16 + 1, the same 273 as WM_COMMAND.
TEST(ScenarioParser, MessagesByNameOrNumber) {
    struct Case {
        const char* word;
        long long number;  // -1: not a message `send` takes
    };
    const Case cases[] = {{"WM_COMMAND", 273}, {"WM_CLOSE", 16}, {"WM_APP", 0x8000}, {"273", 273},
                          {"0x111", 273},      {"WM_BOGUS", -1}, {"-5", -1},         {"wm_close", -1}};
    for (const Case& c : cases) {
        long long n = scenario::message_number(c.word);
        // A word that message_number does not know gets a second chance as a number, which
        // to_message_word writes into n. The order within the condition matters, as n is tested
        // only after that call has filled it. A word that fails, or that reads as a negative
        // number like "-5", ends as -1.
        if (n < 0 && !(scenario::to_message_word(c.word, n) && n >= 0)) n = -1;
        EXPECT_EQ(n, c.number) << c.word;
    }
}

TEST(ScenarioParser, ComparisonOperators) {
    struct Case {
        long long found;
        const char* op;
        long long expected;
        bool holds;
    };
    // The value found stands on the left of the operator and the expected one on the right. The
    // rows with unequal numbers would come out the other way round if the two were swapped: 2 >= 3
    // is false, 3 >= 2 is true. The rows with 3 and 3 settle how equal values count.
    const Case cases[] = {{3, "=", 3, true},  {3, "!=", 3, false}, {2, "<", 3, true},
                          {3, "<=", 3, true}, {4, ">", 3, true},   {2, ">=", 3, false}};
    for (const Case& c : cases) EXPECT_EQ(scenario::compare(c.found, c.op, c.expected), c.holds);
}

}  // namespace
