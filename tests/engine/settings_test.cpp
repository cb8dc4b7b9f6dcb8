// The engine's reading of its settings file.
#include <gtest/gtest.h>

#include <string>

#include "device/core/Device.h"
#include "engine/EngineSettings.h"
#include "engine/Rescan.h"
#include "platform/api/files.h"
#include "platform/api/threads.h"

namespace {

using namespace zemrick;

// Checks how settings text turns into an EngineState: initial values, keys, odd lines and size
// limits, then real files on a booted device. The text tests go through a helper that resets one
// shared state and parses into it, so they need no device, and a later call overwrites what an
// earlier result showed. The device tests need a boot first because they use its file functions.
// The last one works on the global engine state and must end the re-scan thread that loading
// starts.
std::u16string app(const EngineState& s, int i) { return s.appList[i]; }

// A fresh state as LoadEngineSettings makes it, then the text read into it.
EngineState& read(const std::string& text) {
    static EngineState state;
    // None of the texts passed to this helper has a LOGFILE line, so clearing the pointer drops no
    // open file.
    state.logFile = nullptr;
    ResetEngineSettings(state);
    ReadSettingsText(state, text);
    return state;
}

TEST(EngineSettings, DefaultsWithoutAFile) {
    EngineState& s = read("");
    EXPECT_EQ(s.appCount, 0);
    EXPECT_EQ(s.hiddenCount, 0);
    EXPECT_FALSE(s.onlyMode);
    EXPECT_TRUE(s.rightHanded);
    EXPECT_FALSE(s.barsOnly);
    EXPECT_FALSE(s.taskSwitchDisabled);
    EXPECT_FALSE(s.scrollDisabled);
    // A zero first character is an empty name: no program is set for that direction.
    for (int d = 0; d < kDirections; ++d) EXPECT_EQ(s.gestureProgram[d][0], 0);
    EXPECT_EQ(s.tables[0].attachCount, 0u);
    EXPECT_TRUE(s.holdSelect[0]);
    // The first and last slots stand for the whole array, so a reset that stops short of its end
    // is noticed.
    EXPECT_TRUE(s.holdSelect[kAttachSlots - 1]);
}

TEST(EngineSettings, ReadsEveryKeyAsTheSettingsApplicationWritesIt) {
    EngineState& s = read(
        "APP\t\\Program Files\\My Games\\Solitaire.exe\r\n"
        "APP\tcalc.exe\r\n"
        "ONLY\tTRUE\r\n"
        "HIDDEN\tTask Manager\r\n"
        "HAND\tLEFT\r\n"
        "TOUCHTAB\tTASKANDMENU\r\n"
        "TOUCHSCROLL\tDISABLE\r\n"
        "FORWARD\tfirst.exe\r\n"
        "FORWARD\tPivrane.exe\r\n"
        "BACKWARD\tPivrane.exe\r\n"
        "UPWARD\tup.exe  \t\r\n"
        "DOWNWARD\tdown.exe\r\n");
    ASSERT_EQ(s.appCount, 2);
    EXPECT_EQ(app(s, 0), u"\\Program Files\\My Games\\Solitaire.exe");  // blanks kept
    EXPECT_EQ(app(s, 1), u"calc.exe");
    EXPECT_TRUE(s.onlyMode);
    ASSERT_EQ(s.hiddenCount, 1);
    EXPECT_EQ(std::u16string(s.hiddenList[0]), u"Task Manager");
    EXPECT_FALSE(s.rightHanded);
    EXPECT_TRUE(s.barsOnly);
    EXPECT_TRUE(s.scrollDisabled);
    EXPECT_EQ(std::u16string(s.gestureProgram[kForward]), u"Pivrane.exe");  // the later line wins
    EXPECT_EQ(std::u16string(s.gestureProgram[kBackward]), u"Pivrane.exe");
    // The blanks and the tab after the name are cut off, while blanks inside a value stay, as in
    // the first APP line.
    EXPECT_EQ(std::u16string(s.gestureProgram[kUpward]), u"up.exe");
    EXPECT_EQ(std::u16string(s.gestureProgram[kDownward]), u"down.exe");
}

TEST(EngineSettings, EdgeCasesOfTheFormat) {
    struct Case {
        const char* what;
        std::string text;
        int apps;
        bool only;
        bool bars;
        bool task_switch_disabled;
    };
    // After the text come the expected number of APP entries, then onlyMode, barsOnly and
    // taskSwitchDisabled. The letter-case row also ends its last line with a bare line feed.
    const Case cases[] = {
        {"a key alone is ignored", "APP\r\nAPP   \r\n", 0, false, false, false},
        {"ONLY FALSE does not undo TRUE", "ONLY\tTRUE\r\nONLY\tFALSE\r\n", 0, true, false, false},
        {"ALLBUTSCROLLING changes nothing", "TOUCHTAB\tALLBUTSCROLLING\r\n", 0, false, false, false},
        {"DISABLE switches task switching off", "TOUCHTAB\tDISABLE\r\n", 0, false, false, true},
        {"only section lines", "[General]\r\n[APP]\r\n  [x\r\n", 0, false, false, false},
        {"keys and values in any letter case", "app\ta.exe\r\nOnly\ttrue\r\ntouchtab\ttaskandmenu\n", 1, true, true, false},
        {"unknown keys", "COLOUR\tblue\r\nAPPS\tx\r\n", 0, false, false, false},
        {"blanks before the key", "   \tAPP  \t  b c.exe \t\r\n", 1, false, false, false},
        {"a last line without a line break", "APP\ta.exe", 1, false, false, false},
    };
    for (const Case& c : cases) {
        // Each read starts from a reset state, so a TRUE left by one case cannot leak into the
        // next.
        EngineState& s = read(c.text);
        EXPECT_EQ(s.appCount, c.apps) << c.what;
        EXPECT_EQ(s.onlyMode, c.only) << c.what;
        EXPECT_EQ(s.barsOnly, c.bars) << c.what;
        EXPECT_EQ(s.taskSwitchDisabled, c.task_switch_disabled) << c.what;
    }
    // The table counts entries only; this looks at the value itself, which loses the blanks at
    // both ends and keeps the one in the middle.
    EXPECT_EQ(app(read("   \tAPP  \t  b c.exe \t\r\n"), 0), u"b c.exe");
}

TEST(EngineSettings, AHiddenTitleOfTwoWordsIsOneEntry) {
    EngineState& s = read("HIDDEN\tMy Notes\r\n");
    // The value runs to the end of the line and is not split at the first blank, so one title
    // gives one entry.
    ASSERT_EQ(s.hiddenCount, 1);
    EXPECT_EQ(std::u16string(s.hiddenList[0]), u"My Notes");
}

TEST(EngineSettings, LongLinesArriveInPiecesAndListsStopAtTheirSize) {
    // A 300-byte APP line: the first 255 bytes are one line, the rest another
    // whose first word is taken as its key.
    std::string long_value(296, 'x');
    // The blank at offset 200 falls within the first piece, which holds 251 bytes of the value, so
    // it must not end the value early. The remaining 45 bytes form a key without a value, which is
    // ignored, and the count stays at 1.
    long_value.replace(200, 1, " ");
    EngineState& s = read("APP\t" + long_value + "\r\n");
    ASSERT_EQ(s.appCount, 1);
    EXPECT_EQ(app(s, 0).size(), 255u - 4u);  // 255 bytes less "APP\t"
    std::string many;
    // APP and HIDDEN lines alternate, so each list has to stop at its own limit while the other is
    // still being offered entries.
    for (int i = 0; i < 300; ++i) many += "APP\tprogram" + std::to_string(i) + ".exe\r\nHIDDEN\tT" + std::to_string(i) + "\r\n";
    EngineState& full = read(many);
    EXPECT_EQ(full.appCount, kListEntries);
    EXPECT_EQ(full.hiddenCount, kListEntries);
    // Counting from 0, program255.exe in the last slot means that the first 256 entries are kept
    // and the later ones dropped, not written over the earlier ones.
    EXPECT_EQ(app(full, kListEntries - 1), u"program255.exe");
}

class EngineSettingsOnDevice : public ::testing::Test {
protected:
    void SetUp() override { device::Device::boot(device::Config{}); }
    void TearDown() override { device::Device::shutdown(); }
};

TEST_F(EngineSettingsOnDevice, ReadsADeviceFileAndOpensTheLogFile) {
    ce::FILE* out = ce::fopen("\\My Documents\\Zemrick.cfg", "w");
    ASSERT_NE(out, nullptr);
    // The order of the two LOGFILE lines matters: the first opens a file that can be made, and the
    // failure of the second must then leave the pointer null.
    ce::fputs("APP\tnotes.exe\r\nLOGFILE\t\\My Documents\\engine.log\r\nLOGFILE\t\\No Such Folder\\x.log\r\n", out);
    ce::fclose(out);
    ce::FILE* existing = ce::fopen("\\My Documents\\engine.log", "w");
    // The old content is there so that emptying the file can be seen; without it the fgets below
    // would return null in any case.
    ce::fputs("old", existing);
    ce::fclose(existing);

    static EngineState s;
    s.logFile = nullptr;
    ResetEngineSettings(s);
    ce::FILE* in = ce::fopen("\\My Documents\\Zemrick.cfg", "r");
    ASSERT_NE(in, nullptr);
    ReadSettingsFile(s, in);
    ce::fclose(in);
    EXPECT_EQ(s.appCount, 1);
    // The second LOGFILE cannot be made: no log file, nothing reported.
    EXPECT_EQ(s.logFile, nullptr);
    ce::FILE* log = ce::fopen("\\My Documents\\engine.log", "r");
    ASSERT_NE(log, nullptr);
    char buffer[8];
    EXPECT_EQ(ce::fgets(buffer, 8, log), nullptr);  // emptied when it was opened
    ce::fclose(log);
}

TEST_F(EngineSettingsOnDevice, AMissingFileLeavesTheInitialValuesAndTheEngineActive) {
    // Values unlike the initial ones are planted first, so the checks below prove that loading
    // resets the state even when there is no file to read.
    g_engine.appCount = 5;
    g_engine.rightHanded = false;
    LoadEngineSettings(nullptr, "\\Program Files\\Zemrick\\Zemrick.Cfg");
    EXPECT_TRUE(g_engine.active);
    EXPECT_EQ(g_engine.appCount, 0);
    EXPECT_TRUE(g_engine.rightHanded);
    ASSERT_NE(g_engine.rescanThread, nullptr);
    // The re-scan runs on its own thread, so its flag is looked at after the event has been
    // signalled, with up to a second allowed.
    EXPECT_EQ(ce::WaitForSingleObject(g_engine.rescanDoneEvent, 1000), ce::WAIT_OBJECT_0);
    EXPECT_TRUE(g_engine.rescanDone);
    // The re-scans are ended while the thread and event handles are still open; closing them first
    // would leave the engine holding dead handles.
    EndRescans();
    ce::CloseHandle(g_engine.rescanThread);
    ce::CloseHandle(g_engine.rescanDoneEvent);
    // g_engine outlives this test, so it is marked inactive and its closed handles are cleared
    // before another test in the same process can use them.
    g_engine.active = false;
    g_engine.rescanThread = nullptr;
    g_engine.rescanDoneEvent = nullptr;
}

}  // namespace
