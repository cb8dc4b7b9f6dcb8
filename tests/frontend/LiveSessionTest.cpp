// The live session without a window: input from another thread reaches the
// device as scenario commands, the help takes the key that closes it, and
// the recording plays back to the screenshot the session took, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "device/frontend/LiveSession.h"
#include "device/gdi/Color.h"

namespace {

namespace fs = std::filesystem;
using pocketsim::LiveKey;
using pocketsim::LiveSession;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A face without a screen: it waits for the session's news as a window does.
class Face {
public:
    explicit Face(LiveSession& session) : session_(session) {
        session.on_change([this] {
            std::lock_guard<std::mutex> g(mu_);
            ++news_;
            cv_.notify_all();
        });
    }

    // Waits (at most 20 s of host time) for a picture that pleases `want`.
    bool picture_where(const std::function<bool(const device::gdi::Surface&)>& want) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::unique_lock<std::mutex> lk(mu_);
        for (;;) {
            seen_ = session_.picture(seen_, picture_);
            if (seen_ > 0 && want(picture_)) return true;
            const int news = news_;
            if (!cv_.wait_until(lk, give_up, [&] { return news_ != news; })) return false;
        }
    }

    // The last picture seen.
    device::gdi::Surface last() {
        std::lock_guard<std::mutex> g(mu_);
        return picture_;
    }

private:
    LiveSession& session_;
    std::mutex mu_;
    std::condition_variable cv_;
    int news_ = 0;
    std::uint64_t seen_ = 0;
    device::gdi::Surface picture_;
};

bool dark(const device::gdi::Surface& s) { return device::gdi::red(s.pixel(s.width() - 1, s.height() - 1)) < 100; }

TEST(LiveSession, PlaysInputAsCommandsAndItsRecordingPlaysBackTheSame) {
    const fs::path dir = fs::path(::testing::TempDir()) / "live_session";
    fs::remove_all(dir);
    fs::create_directories(dir);
    pocketsim::LiveSettings settings;
    settings.options.out_dir = (dir / "live").string();
    settings.options.line_step_ms = 6;
    settings.script = scenario::parse("install TestPackage\nlaunch \\Windows\\contacts.exe\n", "opening.scn");
    settings.record_path = (dir / "session.scn").string();
    int status = -1;
    {
        LiveSession session(settings);
        Face face(session);
        std::string why;
        ASSERT_TRUE(session.start(&why)) << why;
        ASSERT_TRUE(face.picture_where([](const device::gdi::Surface&) { return true; }));
        EXPECT_EQ(session.title(), "pocketsim \u2014 240x320 \u2014 Zemrick not installed");

        // Each step waits for the picture to show it: the moves are held
        // for the touch screen's next reading, which a release would drop.
        const device::gdi::Surface untouched = face.last();
        session.touch(device::Touch::Down, 120, 250);
        ASSERT_TRUE(face.picture_where([&](const device::gdi::Surface& s) { return !(s == untouched); }));
        const device::gdi::Surface down = face.last();
        session.touch(device::Touch::Move, 120, 200);
        session.touch(device::Touch::Move, 120, 150);
        ASSERT_TRUE(face.picture_where([&](const device::gdi::Surface& s) { return !(s == down); }));
        session.touch(device::Touch::Up, 120, 150);
        session.text(u"Hi\u0151");  // the last is not in the device's code page
        session.key(LiveKey::Down);
        // The help shows over the screen; the key that closes it goes no further.
        session.key(LiveKey::Help);
        EXPECT_TRUE(face.picture_where(dark));
        session.key(LiveKey::Left);
        EXPECT_TRUE(face.picture_where([](const device::gdi::Surface& s) { return !dark(s); }));
        session.key(LiveKey::SoftKeyRight);
        session.key(LiveKey::Screenshot);
        status = session.stop();
        EXPECT_TRUE(session.ended());
    }
    EXPECT_EQ(status, 0);
    const std::string recording = read_all(dir / "session.scn");
    for (const char* line : {"\nscreen 240x320\n", "\nline-step 6\n", "\ninstall TestPackage\n", "\nlaunch \\Windows\\contacts.exe\n",
                             "\ndown 120 250\n", "\nmove 120 ", "\nup 120 150\n", "\ntext \"Hi\"\n",
                             "\nkey down\n", "\ntap softkey right\n", "\nshot shot-001\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
    EXPECT_EQ(recording.find("key left"), std::string::npos) << recording;
    EXPECT_EQ(recording.find("\ninstall\n"), std::string::npos) << "the scenario installs what it wants";
    EXPECT_NE(recording.rfind("\nwait "), std::string::npos);
    ASSERT_TRUE(fs::exists(dir / "live" / "shot-001.png"));

    // Played back on a fresh device: the same screenshot.
    const scenario::Script script = scenario::parse(recording, "session.scn");
    ASSERT_FALSE(script.error) << *script.error;
    pocketsim::Options replay;
    replay.out_dir = (dir / "replay").string();
    EXPECT_EQ(pocketsim::run(script, replay, [](const std::string&) {}), 0);
    EXPECT_EQ(read_all(dir / "replay" / "shot-001.png"), read_all(dir / "live" / "shot-001.png"));
}

}  // namespace
