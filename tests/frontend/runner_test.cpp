// Running scenarios: determinism, failed expectations, unsupported commands.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "device/core/Programs.h"
#include "device/frontend/runner.h"

namespace {

struct Outcome {
    int status;
    std::string log;
};

// The folder a run of this test writes into; its runs are told apart by a suffix.
std::string out_dir(const std::string& suffix = "") {
    // Tests run side by side: each keeps its device folder apart.
    return ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

Outcome run(const std::string& text, const std::string& suffix = "") {
    auto script = scenario::parse(text, "t.scn");
    EXPECT_FALSE(script.error) << script.error.value_or("");
    pocketsim::Options options;
    options.file_name = "t.scn";
    options.out_dir = out_dir(suffix);
    Outcome out{0, ""};
    out.status = pocketsim::run(script, options, [&](const std::string& line) { out.log += line + "\n"; });
    return out;
}

const char* kBusyScenario =
    "launch \\Windows\\testwin.exe \"Alpha\"\n"
    "launch \\Windows\\testwin.exe \"Beta\"\n"
    "launch \\Windows\\testwin.exe \"Gamma\"\n"
    "stroke 10 100 200 120 300 6\n"
    "activate \"Alpha\"\n"
    "hold 30 40 650\n"
    "key escape\n"
    "tap 5 5\n"
    "windows\n"
    "wait 1000\n"
    "expect foreground \"Gamma\"\n";

TEST(ScenarioRunner, TheSameScenarioTwiceGivesTheSameLogByteForByte) {
    Outcome first = run(kBusyScenario);
    Outcome second = run(kBusyScenario);
    EXPECT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(first.log, second.log);
    EXPECT_NE(first.log.find("Alpha WM_ACTIVATE WA_ACTIVE"), std::string::npos);
    EXPECT_NE(first.log.find("Alpha WM_DESTROY"), std::string::npos);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Screenshots, trail shots and moving pictures of one scenario come out the
// same byte for byte on every run, windows made, resized and painted over
// on the way.
TEST(ScenarioRunner, TheSameScenarioTwiceGivesTheSamePicturesByteForByte) {
    const std::string scenario = "launch \\Windows\\contacts.exe\n"
                                 "shot plain\n"
                                 "record moving trail\n"
                                 "stroke 120 250 120 170 300 8\n"
                                 "wait 200\n"
                                 "stop\n"
                                 "shot traced trail\n"
                                 "launch \\Windows\\testwin.exe \"Alpha\"\n"
                                 "rotate\n"
                                 "shot turned\n";
    Outcome first = run(scenario, "-first");
    Outcome second = run(scenario, "-second");
    EXPECT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(first.log, second.log);
    for (const char* name : {"plain.png", "moving.png", "traced.png", "turned.png"}) {
        const std::string picture = file_bytes(out_dir("-first") + "/" + name);
        EXPECT_FALSE(picture.empty()) << name;
        EXPECT_TRUE(picture == file_bytes(out_dir("-second") + "/" + name)) << name;
    }
}

TEST(ScenarioRunner, AFailedExpectationNamesLineExpectedAndFound) {
    Outcome out = run("launch \\Windows\\testwin.exe \"Alpha\"\n"
                      "expect foreground \"Beta\"\n"
                      "expect process testwin.exe gone\n"
                      "expect window TestWindow \"Alpha\" present\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.log.find("FAILED t.scn:2: expect foreground \"Beta\"\n"
                           "  expected: \"Beta\"\n"
                           "  found:    \"Alpha\""),
              std::string::npos)
        << out.log;
    EXPECT_NE(out.log.find("FAILED t.scn:3:"), std::string::npos);
    EXPECT_EQ(out.log.find("FAILED t.scn:4:"), std::string::npos);
}

TEST(ScenarioRunner, ExpectMessageReadsTheOpenMessageBox) {
    Outcome out = run("launch \\Windows\\notes.exe\n"
                      "expect message absent\n"
                      "tap 210 308\n"
                      "choose \"About\"\n"
                      "expect message \"About\" \"Notes\\nOne of the device's own programs.\"\n"
                      "expect message \"About\" \"Notes\"\n"
                      "expect message absent\n"
                      "key return\n"
                      "expect message absent\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.log.find("FAILED t.scn:5:"), std::string::npos) << out.log;
    EXPECT_NE(out.log.find("FAILED t.scn:6: expect message \"About\" \"Notes\"\n"
                           "  expected: \"About\" \"Notes\"\n"
                           "  found:    \"About\" \"Notes\\nOne of the device's own programs.\""),
              std::string::npos)
        << out.log;
    EXPECT_NE(out.log.find("FAILED t.scn:7: expect message absent\n  expected: no message box"), std::string::npos)
        << out.log;
    EXPECT_EQ(out.log.find("FAILED t.scn:9:"), std::string::npos) << out.log;
    EXPECT_EQ(out.log.find("FAILED t.scn:2:"), std::string::npos) << out.log;
}

TEST(ScenarioRunner, ScreenSizeComesFirstAndSetsTheMetrics) {
    Outcome out = run("screen 480x640\nlaunch \\Windows\\testwin.exe \"Big\"\nwindows\n");
    EXPECT_EQ(out.status, 0);
    // Programs open under the task bar, twice as high on VGA.
    EXPECT_NE(out.log.find("\"Big\" (0,52)-(480,640)"), std::string::npos) << out.log;
    // A size given after the device has booted is refused before anything runs.
    Outcome late = run("launch \\Windows\\testwin.exe \"Early\"\nscreen 480x640\n");
    EXPECT_EQ(late.status, 2);
    EXPECT_NE(late.log.find("t.scn:2: 'screen' must come before every other command"), std::string::npos);
    EXPECT_EQ(late.log.find("WM_CREATE"), std::string::npos);
}

// A scenario written for 240x320 runs on a VGA screen: its numbers are
// scaled, its places found from the shell's windows, and the checks of
// rectangles, visibility, pixels, messages and the log read the device.
TEST(ScenarioRunner, ScaledCoordsPlacesAndScreenChecksOnAnyScreen) {
    const std::string scenario =
        "coords 240x320\n"
        "launch \\Windows\\testwin.exe \"Alpha\"\n"
        "expect rect HHTaskBar 0 0 240 26\n"
        "expect rect TestWindow \"Alpha\" 0 26 240 320\n"
        "expect visible TestWindow \"Alpha\" yes\n"
        "expect visible MS_SIPBUTTON yes\n"
        "expect pixel 200 3 00003C8C\n"  // never: a colour is six digits (checked below as a parse error)
        ;
    EXPECT_TRUE(scenario::parse(scenario, "t.scn").error);
    const std::string body =
        "coords 240x320\n"
        "launch \\Windows\\testwin.exe \"Alpha\"\n"
        "expect rect HHTaskBar 0 0 240 26\n"
        "expect rect TestWindow \"Alpha\" 0 26 240 320\n"
        "expect visible TestWindow \"Alpha\" yes\n"
        "expect pixel 200 2 003C8C\n"
        "expect pixel 200 2 not FFFFFF\n"
        "send TestWindow \"Alpha\" WM_CHAR 65 0\n"
        "expect log \"Alpha WM_CHAR\"\n"
        "tap 120 160\n"
        "expect log \"Alpha WM_LBUTTONDOWN\"\n"
        "launch \\Windows\\notes.exe\n"
        "tap softkey right\n"
        "choose \"About\"\n"
        "expect message \"About\" \"Notes\\nOne of the device's own programs.\"\n"
        "key return\n"
        "tap start\n"
        "choose \"Contacts\"\n"
        "expect foreground \"Contacts\"\n";
    for (const char* screen : {"", "screen 480x640\n"}) {
        Outcome out = run(screen + body, screen[0] == 0 ? "-qvga" : "-vga");
        EXPECT_EQ(out.status, 0) << screen << out.log;
        EXPECT_NE(out.log.find("sent WM_CHAR to 0x"), std::string::npos) << out.log;
    }
    // Numbers scale by the screen's size over the size they were written
    // for and round half up: (122,162) of 240x320 is (152.5,202.5) on
    // 300x400, the pixel (153,203), which the test window gets below the
    // 26-pixel task bar.
    Outcome odd = run("screen 300x400\ncoords 240x320\nlaunch \\Windows\\testwin.exe \"Alpha\"\ntap 122 162\n", "-odd");
    EXPECT_NE(odd.log.find("Alpha WM_LBUTTONDOWN x=153 y=177"), std::string::npos) << odd.log;
}

TEST(ScenarioRunner, ScreenChecksSayWhatTheyFound) {
    struct Case {
        const char* line;
        const char* expected;
        const char* found;
    };
    const Case cases[] = {
        {"expect rect HHTaskBar 0 0 240 20", "0 0 240 20", "0 0 240 26"},
        {"expect rect Nothing 0 0 1 1", "0 0 1 1", "no window Nothing"},
        {"expect visible TestWindow \"Alpha\" no", "no", "yes"},
        {"expect pixel 200 2 FFFFFF", "FFFFFF", "003C8C"},
        {"expect pixel 200 2 not 003C8C", "not 003C8C", "003C8C"},
        {"expect pixel 240 0 000000", "000000", "(240,0) lies off the 240x320 screen"},
        {"expect log \"no such line\"", "a line of the device log holding \"no such line\"", "none among"},
        {"send Nothing WM_CLOSE 0 0", "a window Nothing", "none"},
        {"tap softkey left", "a place on the screen", "the foreground program shows no menu bar"},
    };
    for (const Case& c : cases) {
        Outcome out = run(std::string("launch \\Windows\\testwin.exe \"Alpha\"\n") + c.line + "\n");
        EXPECT_EQ(out.status, 1) << c.line << out.log;
        const std::string want = std::string("FAILED t.scn:2: ") + c.line + "\n  expected: " + c.expected +
                                 "\n  found:    " + c.found;
        EXPECT_NE(out.log.find(want), std::string::npos) << want << "\n" << out.log;
    }
}

// A window left running another program's procedure is named, with the
// module its procedure lies in, until its own program ends and takes it along.
TEST(ScenarioRunner, ProcsOwnNamesEveryWindowRunningAnotherProgramsProcedure) {
    Outcome out = run("launch \\Windows\\contacts.exe\n"
                      "expect procs own\n"
                      "install TestPackage\n"
                      "launch \\Program Files\\Test Package\\TestProg.exe \"subclass Contacts SysListView32\"\n"
                      "wait 100\n"
                      "expect procs own\n"
                      "kill contacts.exe\n"
                      "expect procs own\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.log.find("FAILED t.scn:2:"), std::string::npos) << out.log;
    const std::string named = "FAILED t.scn:6: expect procs own\n"
                              "  expected: every window runs its own program's procedure or the device's\n"
                              "  found:    0x";
    std::size_t at = out.log.find(named);
    ASSERT_NE(at, std::string::npos) << out.log;
    std::string found = out.log.substr(at + named.size(), out.log.find('\n', at + named.size()) - at - named.size());
    EXPECT_EQ(found.substr(found.find(' ')), " SysListView32 of contacts.exe runs TestProg.exe (unloaded)");
    EXPECT_EQ(out.log.find("FAILED t.scn:8:"), std::string::npos) << out.log;
}

// A device program whose file name holds a blank (its file marks it as one):
// it waits for messages until it is ended from outside.
int two_words_main(ce::HINSTANCE, ce::HINSTANCE, ce::LPWSTR, int) {
    ce::MSG msg;
    while (ce::GetMessage(&msg, nullptr, 0, 0)) ce::DispatchMessage(&msg);
    return 0;
}
const bool kTwoWordsRegistered = device::register_builtin_program(u"\\Windows\\two words.exe", two_words_main);

// The exit code of a program's latest process, once it has ended; a name
// with blanks in quotes.
TEST(ScenarioRunner, ExpectProcessExitedReadsTheExitCodeOfTheLatestProcess) {
    ASSERT_TRUE(kTwoWordsRegistered);
    Outcome out = run("launch \\Windows\\testwin.exe \"Alpha\"\n"
                      "expect process testwin.exe exited 0\n"
                      "kill testwin.exe\n"
                      "expect process testwin.exe exited 1\n"
                      "expect process testwin.exe exited 0x00000001\n"
                      "expect process testwin.exe exited 0xC0000005\n"
                      "expect process nothere.exe exited 0\n"
                      "write \\Windows\\two words.exe \"device-program\"\n"
                      "launch \\Windows\\two words.exe\n"
                      "expect process \"two words.exe\" running\n"
                      "kill \"two words.exe\"\n"
                      "expect process \"two words.exe\" exited 1\n");
    EXPECT_EQ(out.status, 1);
    const struct {
        int line;
        const char* expected;  // null: the line held
        const char* found;
    } lines[] = {
        {2, "testwin.exe exited 0x00000000", "running"},
        {4, nullptr, nullptr},
        {5, nullptr, nullptr},
        {6, "testwin.exe exited 0xC0000005", "exited 0x00000001"},
        {7, "nothere.exe exited 0x00000000", "never started"},
        {8, nullptr, nullptr},
        {9, nullptr, nullptr},
        {10, nullptr, nullptr},
        {11, nullptr, nullptr},
        {12, nullptr, nullptr},
    };
    for (const auto& l : lines) {
        std::size_t at = out.log.find("FAILED t.scn:" + std::to_string(l.line) + ":");
        if (l.expected == nullptr) {
            EXPECT_EQ(at, std::string::npos) << out.log;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << out.log;
        std::string said = "\n  expected: " + std::string(l.expected) + "\n  found:    " + l.found + "\n";
        EXPECT_EQ(out.log.find(said, at), out.log.find('\n', at)) << out.log;
    }
}

}  // namespace
