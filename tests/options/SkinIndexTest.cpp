// The screen scale, the program folder and the skin index.
#include <gtest/gtest.h>

#include <string>

#include "device/core/Programs.h"
#include "options/OptionsTest.h"
#include "options/appearance/Scale.h"
#include "options/appearance/SkinIndex.h"
#include "platform/api/threads.h"

namespace {

using zemrick::CSkinIndex;

// Checks how a screen size becomes a scale, how index text becomes values, and how a running
// program joins both with its own folder. The parsing tests feed text straight to OpenText; the
// last ones read it from the device's file system. An index keeps a cursor between FindValue
// calls, so an answer depends on the calls before it, and the table test builds a new index for
// each case. options_main runs as a device program and hands its findings back through g_seen.
TEST(Scale, FollowsTheScreenSize) {
    struct Case {
        int width, height;
        double factor;
        int whole;
    };
    // Shape counts as well as size: 480 x 320 stays at 1.0 while 320 x 480 gets 2.0. The whole
    // scale drops the fraction, so 4/3 becomes 1.
    const Case cases[] = {
        {240, 320, 1.0, 1},           {320, 240, 1.0, 1},       {320, 320, 4.0 / 3.0, 1}, {240, 240, 1.0, 1},
        {480, 480, 2.0, 2},           {640, 480, 2.0, 2},       {480, 640, 2.0, 2},       {640, 640, 2.0, 2},
        {800, 480, 2.0, 2},           {480, 320, 1.0, 1},       {320, 480, 2.0, 2},
    };
    for (const Case& c : cases) {
        const zemrick::ScreenScale s = zemrick::ScaleForScreen(c.width, c.height);
        EXPECT_EQ(s.factor, c.factor) << c.width << "x" << c.height;
        EXPECT_EQ(s.whole, c.whole) << c.width << "x" << c.height;
    }
    EXPECT_EQ(zemrick::ScaleForScreen(320, 320).factor, 1.3333333333333333);
}

CSkinIndex index_of(const std::string& text) {
    CSkinIndex index(u"\\Program Files\\Zemrick\\", u"");
    index.OpenText(text);
    return index;
}

TEST(SkinIndex, FindsValuesByName) {
    struct Case {
        const char* what;
        std::string text;
        const char16_t* key;
        const char16_t* value;
    };
    // A long line is cut after 255 characters: in the 255-letter case the first piece takes the
    // letters and the next, b=c, reads as a line of its own. The 8-bit case turns byte 0xE9 into
    // U+00E9 and matches it with the capital U+00C9.
    const Case cases[] = {
        {"a plain line", "optionimages=skin.pkg\n", u"optionimages", u"skin.pkg"},
        {"names ignore letter case", "OptionImages=skin.pkg\n", u"optionimages", u"skin.pkg"},
        {"blanks around name and value", "  optionimages \t=  skin.pkg \r\n", u"optionimages", u"skin.pkg"},
        {"a value may hold '=' and blanks", "optionimages=my skin=2.pkg\n", u"optionimages", u"my skin=2.pkg"},
        {"a last line without a line feed is dropped", "optionimages=skin.pkg", u"optionimages", u""},
        {"a line beginning with '=' never matches", "=optionimages=x\n", u"", u""},
        {"a line without '=' never matches", "optionimages\n", u"optionimages", u""},
        {"another name does not match", "optionimagesx=a\nx=b\n", u"optionimages", u""},
        {"an empty value", "optionimages=\n", u"optionimages", u""},
        {"a long line arrives in pieces", std::string(300, 'a') + "\noptionimages=k\n", u"optionimages", u"k"},
        {"a piece holding '=' from a long line", std::string(255, 'a') + "b=c\n", u"b", u"c"},
        {"8-bit text", "n\xe9=v\xe9\n", u"N\u00c9", u"v\u00e9"},
    };
    for (const Case& c : cases) {
        CSkinIndex index = index_of(c.text);
        EXPECT_EQ(index.FindValue(c.key), c.value) << c.what;
    }
}

TEST(SkinIndex, RepeatedRequestsWalkTheLinesOfAKeyInTurn) {
    // A search starts after the last line found and wraps at the end. When a=1 has come round
    // again, the miss leaves the cursor there, so the next hit is A=2; c follows, and b is reached
    // by way of a=3 and the top.
    CSkinIndex index = index_of("a=1\nb=x\nA=2\nc=y\na=3\n");
    EXPECT_EQ(index.FindValue(u"a"), u"1");
    EXPECT_EQ(index.FindValue(u"a"), u"2");
    EXPECT_EQ(index.FindValue(u"a"), u"3");
    EXPECT_EQ(index.FindValue(u"a"), u"1");  // and round again
    EXPECT_EQ(index.FindValue(u"zzz"), u"");
    EXPECT_EQ(index.FindValue(u"a"), u"2");  // a miss does not move the cursor
    EXPECT_EQ(index.FindValue(u"c"), u"y");
    EXPECT_EQ(index.FindValue(u"b"), u"x");  // from after c, round to b
}

TEST(SkinIndex, KeepsAtMost2048Lines) {
    std::string text;
    // Lines past the limit are dropped without harm to the rest: k2047 is the 2048th line and the
    // last one kept.
    for (int i = 0; i < 2100; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    CSkinIndex index = index_of(text);
    EXPECT_EQ(index.LineCount(), 2048u);
    EXPECT_EQ(index.FindValue(u"k2047"), u"2047");
    EXPECT_EQ(index.FindValue(u"k2048"), u"");
}

TEST(SkinIndex, UnopenedIndexAnswersNothing) {
    // Open is not called. GetSkinPath still returns the folder with interfaces added, since the
    // empty value it looks up adds nothing to the end.
    CSkinIndex index(u"\\Program Files\\Zemrick\\", u"\\nowhere\\Default.inf");
    EXPECT_EQ(index.FindValue(u"optionimages"), u"");
    EXPECT_EQ(index.LastError(), u"Please call Open function");
    EXPECT_EQ(index.GetSkinPath(u"optionimages"), u"\\Program Files\\Zemrick\\interfaces\\");
}

using SkinIndexOnDevice = options_test::DeviceFiles;

// What the program saw when it ran on the device.
struct Seen {
    bool folder_found = false;
    std::u16string folder;
    std::u16string index_path;
    std::u16string skin_path;
    double scale = 0;
    int whole = 0;
};
Seen g_seen;

int options_main(ce::HINSTANCE, ce::HINSTANCE, ce::LPWSTR, int) {
    g_seen.folder_found = zemrick::GetProgramFolder(g_seen.folder);
    CSkinIndex index;
    g_seen.index_path = index.IndexPath();
    g_seen.skin_path = index.GetSkinPath(u"optionimages");
    g_seen.scale = zemrick::ScaleFactor;
    g_seen.whole = zemrick::IntScale;
    return 0;
}

TEST_F(SkinIndexOnDevice, TheProgramFindsItsFolderItsScaleAndItsSkin) {
    ASSERT_TRUE(ce::CreateDirectory(u"\\Program Files\\Zemrick", nullptr));
    ASSERT_TRUE(ce::CreateDirectory(u"\\Program Files\\Zemrick\\interfaces", nullptr));
    ASSERT_TRUE(options_test::WriteFile(u"\\Program Files\\Zemrick\\interfaces\\Default.inf",
                                        "; the skin\r\nOptionImages = OptionImages.pkg \r\n"));
    // Cleared first, so values from an earlier run cannot pass for this one's.
    g_seen = Seen{};
    ce::HANDLE process;
    {
        // The block ends the lock before the wait, so this thread does not hold dev.mu while it
        // waits for the program.
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        device::ProgramImage image;
        image.path = u"\\Program Files\\Zemrick\\Options.exe";
        image.main = options_main;
        process = dev.add_handle(device::start_process(dev, std::move(image), u"", ce::SW_SHOW)->object);
    }
    // ASSERT, because g_seen may be read only once the program has ended and stopped writing to
    // it.
    ASSERT_EQ(ce::WaitForSingleObject(process, 1000), ce::WAIT_OBJECT_0);
    ce::CloseHandle(process);
    EXPECT_TRUE(g_seen.folder_found);
    EXPECT_EQ(g_seen.folder, u"\\Program Files\\Zemrick\\");
    EXPECT_EQ(g_seen.index_path, u"\\Program Files\\Zemrick\\interfaces\\Default.inf");
    EXPECT_EQ(g_seen.skin_path, u"\\Program Files\\Zemrick\\interfaces\\OptionImages.pkg");
    EXPECT_EQ(g_seen.scale, 1.0);  // the default 240 x 320 screen
    EXPECT_EQ(g_seen.whole, 1);
}

TEST_F(SkinIndexOnDevice, OpenReadsTheFileAsOpenTextReadsBytes) {
    // Joins the hard cases: CR LF ends, a line longer than one piece and a last line without a
    // line feed. Both ways of opening must count the same pieces.
    const std::string text = "x=1\r\n" + std::string(400, 'y') + "\r\noptionimages=a.pkg\r\nlast=z";
    ASSERT_TRUE(options_test::WriteFile(u"\\Default.inf", text));
    CSkinIndex from_file(u"\\", u"\\DEFAULT.INF");
    ASSERT_TRUE(from_file.Open());
    CSkinIndex from_text = index_of(text);
    EXPECT_EQ(from_file.LineCount(), from_text.LineCount());
    EXPECT_EQ(from_file.FindValue(u"optionimages"), u"a.pkg");
    EXPECT_EQ(from_file.FindValue(u"last"), u"");
    CSkinIndex missing(u"\\", u"\\none.inf");
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.IsOpened());
}

}  // namespace
