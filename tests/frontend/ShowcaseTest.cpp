// Pictures of a scenario run: screenshots with the touch trail, moving
// pictures on the device clock, and the page and contact sheet of its steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/frontend/HelpOverlay.h"
#include "device/frontend/runner.h"
#include "device/gdi/Png.h"
#include "device/gdi/TrailLayer.h"
#include "gdi/ApngReader.h"
#include "gdi/PixelHelpers.h"

namespace {

namespace fs = std::filesystem;
using device::gdi::Surface;
using device::gdi::TrailColors;

struct ShowRun {
    int status = 0;
    std::string log;
    fs::path out;

    Surface picture(const std::string& name) const {
        auto s = device::gdi::ReadPng((out / name).string());
        EXPECT_TRUE(s.has_value()) << name;
        return s.value_or(Surface());
    }
    std::string text(const std::string& name) const {
        std::ifstream in(out / name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

ShowRun run(const std::string& text, const std::string& folder = "") {
    auto script = scenario::parse(text, "s.scn");
    EXPECT_FALSE(script.error) << script.error.value_or("");
    pocketsim::Options options;
    options.file_name = "s.scn";
    ShowRun r;
    r.out = fs::path(::testing::TempDir()) /
            (::testing::UnitTest::GetInstance()->current_test_info()->name() + folder);
    fs::remove_all(r.out);
    fs::create_directories(r.out);
    options.out_dir = r.out.string();
    r.status = pocketsim::run(script, options, [&](const std::string& line) { r.log += line + "\n"; });
    return r;
}

// Pixels that differ between two pictures of one size.
int differing(const Surface& a, const Surface& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

const char* kAlpha = "launch \\Windows\\testwin.exe \"Alpha\"\n";

TEST(Showcase, TheTrailLiesOverACopyOfTheScreenNeverInIt) {
    ShowRun r = run(std::string(kAlpha) +
                "stroke 20 200 200 200 300 6\n"
                "shot plain\n"
                "shot traced trail\n"
                "shot again\n");
    ASSERT_EQ(r.status, 0) << r.log;
    const Surface plain = r.picture("plain.png");
    const Surface traced = r.picture("traced.png");
    EXPECT_EQ(differing(plain, r.picture("again.png")), 0);
    EXPECT_GT(differing(plain, traced), 180 * 3);
    EXPECT_EQ(traced.pixel(24, 200), TrailColors::kDown);
    EXPECT_EQ(traced.pixel(208, 200), TrailColors::kUp);
    EXPECT_EQ(traced.pixel(120, 100), plain.pixel(120, 100));
}

// The help goes over the screen and the trail as the live window lays it
// there, and like the trail never into the screen.
TEST(Showcase, TheHelpLiesOverTheScreenAsTheLiveWindowShowsIt) {
    ShowRun r = run(std::string(kAlpha) +
                "stroke 20 200 200 200 300 6\n"
                "shot traced trail\n"
                "shot helped trail help \"The help\"\n"
                "shot again trail\n");
    ASSERT_EQ(r.status, 0) << r.log;
    const Surface traced = r.picture("traced.png");
    Surface expected = traced;
    pocketsim::draw_help(expected, pocketsim::DeviceState{});  // nothing installed
    EXPECT_EQ(differing(expected, r.picture("helped.png")), 0);
    EXPECT_GT(differing(traced, expected), 240 * 320 / 2);
    EXPECT_EQ(differing(traced, r.picture("again.png")), 0);
}

// Frames are taken every 40 ms of device time; the stroke's moves (one every
// 50 ms) show as the fingertip travelling, and the last frame is the screen
// as the recording stops.
TEST(Showcase, ARecordingTakesTheScreenAtTwentyFiveFramesASecondOfDeviceTime) {
    ShowRun r = run(std::string(kAlpha) +
                "record moving trail\n"
                "stroke 20 200 200 200 300 6\n"
                "wait 100\n"
                "stop\n");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("recorded moving.png: "), std::string::npos) << r.log;
    const gdi_test::Apng movie = gdi_test::read_apng((r.out / "moving.png").string());
    ASSERT_EQ(movie.error, "");
    ASSERT_GE(movie.frames.size(), 7u);
    int total_ms = 0;
    for (const gdi_test::ApngFrame& f : movie.frames) {
        EXPECT_EQ(f.delay_den, 1000);
        EXPECT_EQ(f.delay_num % 40, 0);
        total_ms += f.delay_num;
    }
    // 300 ms of stroke and 100 ms of waiting; the frame taken as the wait
    // ends is the last, shown for a frame's time.
    EXPECT_EQ(total_ms, 440);
    EXPECT_NE(r.log.find("over 440 ms"), std::string::npos) << r.log;
    // No finger yet in the first frame; the last shows where it rose.
    EXPECT_EQ(gdi_test::count(movie.frames.front().canvas, TrailColors::kDown), 0);
    EXPECT_EQ(movie.frames.back().canvas.pixel(208, 200), TrailColors::kUp);
}

// A recording shows only the touches made while it runs, never the one
// before it started.
TEST(Showcase, ARecordingStartsWithNoEarlierTouch) {
    ShowRun r = run(std::string(kAlpha) +
                "tap 100 100\n"
                "record after trail\n"
                "wait 100\n"
                "tap 60 60\n"
                "wait 100\n"
                "stop\n");
    ASSERT_EQ(r.status, 0) << r.log;
    const gdi_test::Apng movie = gdi_test::read_apng((r.out / "after.png").string());
    ASSERT_EQ(movie.error, "");
    ASSERT_GE(movie.frames.size(), 2u);
    EXPECT_EQ(gdi_test::count(movie.frames.front().canvas, TrailColors::kUp), 0);
    EXPECT_EQ(gdi_test::count(movie.frames.front().canvas, TrailColors::kDown), 0);
    const Surface& last = movie.frames.back().canvas;
    EXPECT_EQ(last.pixel(68, 60), TrailColors::kUp);
    EXPECT_EQ(last.pixel(108, 100), last.pixel(108, 140)) << "no ring of the tap before";

    // A finger still down when the recording starts goes on in it.
    ShowRun held = run(std::string(kAlpha) + "down 150 250\nrecord held trail\nwait 100\nmove 150 200\nwait 100\nstop\nup 150 200\n",
                       "-held");
    ASSERT_EQ(held.status, 0) << held.log;
    const gdi_test::Apng movie2 = gdi_test::read_apng((held.out / "held.png").string());
    ASSERT_EQ(movie2.error, "");
    EXPECT_EQ(movie2.frames.back().canvas.pixel(154, 250), TrailColors::kDown);
}

// Taking pictures reads the device and never moves it: the log of a busy
// scenario is the same with a recording running through it, and two runs
// write the same moving picture byte for byte.
TEST(Showcase, RecordingLeavesTheRunAsItWasAndRepeatsExactly) {
    const std::string busy = std::string(kAlpha) +
                             "launch \\Windows\\testwin.exe \"Beta\"\n"
                             "stroke 10 100 200 120 300 6\n"
                             "activate \"Alpha\"\n"
                             "hold 30 40 650\n"
                             "key escape\n"
                             "wait 1000\n";
    ShowRun plain = run(busy);
    ShowRun first = run("record all\n" + busy + "stop\n", "-1");
    ShowRun second = run("record all\n" + busy + "stop\n", "-2");
    ASSERT_EQ(plain.status, 0) << plain.log;
    ASSERT_EQ(first.status, 0) << first.log;
    std::string filtered;
    std::istringstream lines(first.log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("record") == std::string::npos && line.find("> stop") == std::string::npos)
            filtered += line + "\n";
    EXPECT_EQ(filtered, plain.log);
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.text("all.png"), second.text("all.png"));
}

TEST(Showcase, StepsBecomeAPageAndAContactSheetInOrder) {
    ShowRun r = run(std::string(kAlpha) +
                "step \"Open <Alpha> & look\"\n"
                "shot first\n"
                "step \"Drag across\"\n"
                "record drag\n"
                "stroke 20 200 200 200 100 2\n"
                "stop\n"
                "shot second trail\n"
                "launch \\Windows\\testwin.exe \"Beta\"\n"
                "shot third\n");
    ASSERT_EQ(r.status, 0) << r.log;
    const std::string page = r.text("index.html");
    const std::size_t one = page.find("<h3>1. Open &lt;Alpha&gt; &amp; look</h3>");
    const std::size_t first = page.find("src=\"first.png\"");
    const std::size_t two = page.find("<h3>2. Drag across</h3>");
    const std::size_t second = page.find("src=\"second.png\"");
    const std::size_t third = page.find("src=\"third.png\"");
    const std::size_t drag = page.find("src=\"drag.png\"");
    ASSERT_NE(one, std::string::npos) << page;
    EXPECT_LT(one, first);
    EXPECT_LT(first, two);
    EXPECT_LT(two, second);
    EXPECT_LT(drag, second);  // pictures in the order they were taken
    EXPECT_LT(second, third);
    EXPECT_NE(third, std::string::npos);
    EXPECT_NE(drag, std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos);
    const Surface sheet = r.picture("contact-sheet.png");
    // Three screenshots: one row of three cells, each a screen and its caption.
    EXPECT_EQ(sheet.width(), 3 * (240 + 12) + 12);
    EXPECT_GT(sheet.height(), 320 + 12);
    EXPECT_LT(sheet.height(), 2 * 320);
}

// The page says what it is about and what its pictures show: a title,
// opening paragraphs, the trail's legend, a table of contents by section,
// each picture twice its size with its own caption.
TEST(Showcase, ThePageHasTitleIntroLegendContentsAndCaptions) {
    ShowRun r = run(std::string(kAlpha) +
                "title \"A tour of <Alpha>\"\n"
                "intro \"Alpha is a test window.\"\n"
                "section \"Looking\"\n"
                "step \"Open it\"\n"
                "shot first \"Alpha, open\"\n"
                "section \"Touching\"\n"
                "step \"Tap it\"\n"
                "tap 100 100\n"
                "shot second trail \"Alpha after a tap\"\n");
    ASSERT_EQ(r.status, 0) << r.log;
    const std::string page = r.text("index.html");
    const char* wanted[] = {
        "<title>A tour of &lt;Alpha&gt;</title>",
        "<h1>A tour of &lt;Alpha&gt;</h1>\n<p>Alpha is a test window.</p>",
        "green ring: where the finger came down",
        "orange line: the path the finger took",
        "red ring: where the finger rose",
        "blue ring: a tap-and-hold",
        "image-rendering:pixelated",
        "<a href=\"#section-1\">Looking</a>",
        "<a href=\"#step-2\">Tap it</a>",
        "<h2 id=\"section-2\">Touching</h2>",
        "src=\"first.png\" width=\"480\" height=\"640\" alt=\"Alpha, open\"><figcaption>Alpha, open</figcaption>",
        "<figcaption>Alpha after a tap</figcaption>",
    };
    for (const char* w : wanted) EXPECT_NE(page.find(w), std::string::npos) << w << "\n" << page;
}

// The same picture twice fails the run, naming both files.
TEST(Showcase, NoPictureTwice) {
    ShowRun r = run(std::string(kAlpha) + "step \"Twice\"\nshot one\nwait 10\nshot two\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.log.find("the same picture twice: one.png and two.png"), std::string::npos) << r.log;
}

TEST(Showcase, AScenarioWithoutStepsWritesNoPage) {
    ShowRun r = run(std::string(kAlpha) + "shot only\n");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(fs::exists(r.out / "only.png"));
    EXPECT_FALSE(fs::exists(r.out / "index.html"));
    EXPECT_FALSE(fs::exists(r.out / "contact-sheet.png"));
}

}  // namespace
