// Every file the settings store writes means to the engine what it means to
// the store: the engine's own reader reads it back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/EngineSettings.h"
#include "options/OptionsTest.h"
#include "options/shell/ConfigFile.h"
#include "options/shell/WideText.h"

namespace {

using zemrick::CConfigFile;
using zemrick::EngineState;

const char16_t* const kKeys[] = {u"APP",     u"ONLY",   u"HIDDEN",   u"HAND",        u"TOUCHTAB", u"FORWARD",
                                 u"BACKWARD", u"UPWARD", u"DOWNWARD", u"TOUCHSCROLL", u"LOGFILE"};

// Values with everything a page may hand the store: blanks and TABs inside
// and around, form feeds, 8-bit letters, characters outside the code page,
// the engine's fixed words in any case, and lengths up to the line limit.
std::u16string random_value(std::mt19937& rng) {
    static const std::u16string fixed[] = {u"TRUE", u"true", u"FALSE", u"LEFT", u"left", u"RIGHT", u"TASKANDMENU",
                                           u"DISABLE", u"ALLBUTSCROLLING", u"Pivrane.exe", u"None", u""};
    static const char16_t alphabet[] = u"ab Z.\\\t \t\f\v\u00e9\u00c9\u20ac\u263a-[]=?";
    if (rng() % 3 == 0) return fixed[rng() % std::size(fixed)];
    std::u16string v;
    const std::size_t length = rng() % 4 == 0 ? 200 + rng() % 80 : rng() % 20;
    for (std::size_t i = 0; i < length; ++i) v += alphabet[rng() % (std::size(alphabet) - 1)];
    return v;
}

bool any_equal(const std::vector<std::u16string>& values, std::u16string_view word) {
    for (const std::u16string& v : values)
        if (zemrick::EqualIgnoringCase(v, word)) return true;
    return false;
}

// The engine's settings as the store's entries say they are.
void expect_same_meaning(const CConfigFile& store, const EngineState& engine, int round) {
    std::vector<std::u16string> v;
    store.GetValues(u"APP", v);
    ASSERT_EQ(engine.appCount, static_cast<int>(v.size())) << round;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(std::u16string(engine.appList[i]), v[i]) << round;
    store.GetValues(u"HIDDEN", v);
    ASSERT_EQ(engine.hiddenCount, static_cast<int>(v.size())) << round;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(std::u16string(engine.hiddenList[i]), v[i]) << round;
    store.GetValues(u"ONLY", v);
    EXPECT_EQ(engine.onlyMode, any_equal(v, u"TRUE")) << round;
    store.GetValues(u"HAND", v);
    EXPECT_EQ(engine.rightHanded, !any_equal(v, u"LEFT")) << round;
    store.GetValues(u"TOUCHTAB", v);
    EXPECT_EQ(engine.barsOnly, any_equal(v, u"TASKANDMENU")) << round;
    EXPECT_EQ(engine.taskSwitchDisabled, any_equal(v, u"DISABLE")) << round;
    store.GetValues(u"TOUCHSCROLL", v);
    EXPECT_EQ(engine.scrollDisabled, any_equal(v, u"DISABLE")) << round;
    const char16_t* directions[] = {u"FORWARD", u"BACKWARD", u"UPWARD", u"DOWNWARD"};
    for (int d = 0; d < zemrick::kDirections; ++d) {
        store.GetValues(directions[d], v);
        EXPECT_EQ(std::u16string(engine.gestureProgram[d]), v.empty() ? u"" : v.back()) << round << " " << d;
    }
}

using SettingsRoundTrip = options_test::DeviceFiles;

TEST_F(SettingsRoundTrip, TheEngineReadsEverySavedFileAsTheStoreDoes) {
    const std::u16string path = u"\\Program Files\\Zemrick\\Zemrick.cfg";
    ASSERT_TRUE(ce::CreateDirectory(u"\\Program Files\\Zemrick", nullptr));
    std::mt19937 rng(14);
    static EngineState engine;
    for (int round = 0; round < 300; ++round) {
        CConfigFile store;
        store.Load(path);
        const int edits = 1 + static_cast<int>(rng() % 12);
        for (int e = 0; e < edits; ++e) {
            // LOGFILE would make the engine create files: its reading is
            // covered by the engine's own tests.
            const char16_t* key = kKeys[rng() % (std::size(kKeys) - 1)];
            if (rng() % 2 == 0) {
                store.SetValue(key, random_value(rng));
            } else {
                std::vector<std::u16string> list(rng() % 5);
                for (std::u16string& value : list) value = random_value(rng);
                store.SetValues(key, list);
            }
        }
        store.Save();
        const std::string bytes = options_test::ReadFile(path);
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            ASSERT_LE(end + 2 - start, 255u) << round;
        ASSERT_EQ(start, bytes.size()) << round;  // every line ends in CR LF

        CConfigFile reloaded;
        reloaded.Load(path);
        engine.logFile = nullptr;
        zemrick::ResetEngineSettings(engine);
        ce::FILE* file = ce::fopen("\\Program Files\\Zemrick\\Zemrick.Cfg", "r");
        ASSERT_NE(file, nullptr);
        zemrick::ReadSettingsFile(engine, file);
        ce::fclose(file);
        expect_same_meaning(reloaded, engine, round);
        if (HasFailure()) return;
    }
}

}  // namespace
