// pocketsim as a command: what it refuses before a device boots.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string errors;
};

// Runs pocketsim with these arguments; its standard error is kept.
Result pocketsim(const std::string& args, const fs::path& scratch) {
    fs::path err = scratch / "stderr.txt";
    std::string command = std::string(ZEM_BINARY_DIR) + "/device/pocketsim " + args + " >/dev/null 2>" + err.string();
    int raw = std::system(command.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = fs::path(::testing::TempDir()) / ("pocketsim-" + std::string(::testing::UnitTest::GetInstance()
                                                                                  ->current_test_info()
                                                                                  ->name()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        std::ofstream(scratch_ / "ok.scn") << "wait 1\n";
    }
    void TearDown() override { fs::remove_all(scratch_); }
    fs::path scratch_;
};

TEST_F(CommandLineTest, AScenarioThatIsNoReadableFileIsAnError) {
    for (const fs::path& bad : {scratch_, scratch_ / "missing.scn"}) {
        Result r = pocketsim("--out " + (scratch_ / "out").string() + " " + bad.string(), scratch_);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.errors.find("is not a readable file"), std::string::npos) << r.errors;
    }
}

TEST_F(CommandLineTest, ANumberOutOfRangeStopsTheRunBeforeItStarts) {
    std::ofstream(scratch_ / "long.scn") << "\xEF\xBB\xBFwait 1\nwait 4294967295\n";
    Result r = pocketsim("--out " + (scratch_ / "out").string() + " " + (scratch_ / "long.scn").string(), scratch_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("long.scn:2: 4294967295 is out of range: a time is from 0 to 3600000"), std::string::npos)
        << r.errors;
}

// Every run empties its device folder: through a link it would empty a
// folder that is not its own.
TEST_F(CommandLineTest, AnOutputOrDeviceFolderThatIsALinkIsRefusedAndLeftAlone) {
    fs::create_directories(scratch_ / "precious");
    std::ofstream(scratch_ / "precious" / "keep.txt") << "mine";
    fs::create_directory_symlink(scratch_ / "precious", scratch_ / "linked-out");
    Result r = pocketsim("--out " + (scratch_ / "linked-out").string() + " " + (scratch_ / "ok.scn").string(), scratch_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("is a symbolic link"), std::string::npos) << r.errors;

    fs::create_directories(scratch_ / "out");
    fs::create_directory_symlink(scratch_ / "precious", scratch_ / "out" / "device");
    r = pocketsim("--out " + (scratch_ / "out").string() + " " + (scratch_ / "ok.scn").string(), scratch_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("is a symbolic link"), std::string::npos) << r.errors;
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "precious" / "keep.txt"));

    // A real folder runs.
    r = pocketsim("--out " + (scratch_ / "real").string() + " " + (scratch_ / "ok.scn").string(), scratch_);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "real" / "log.txt"));
}

// SDL2 and the libraries behind it are the window's alone: a scenario run
// does not load them, and --window loads them from the window module.
TEST_F(CommandLineTest, OnlyTheWindowLoadsSdl) {
    const fs::path program = fs::path(ZEM_BINARY_DIR) / "device" / "pocketsim";
    const fs::path listing = scratch_ / "ldd.txt";
    if (std::system(("ldd " + program.string() + " >" + listing.string() + " 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "no ldd here";
    }
    std::ifstream in(listing);
    std::stringstream libraries;
    libraries << in.rdbuf();
    EXPECT_NE(libraries.str().find("libpocketdevice"), std::string::npos) << libraries.str();
    EXPECT_EQ(libraries.str().find("SDL"), std::string::npos) << libraries.str();

    if (!fs::exists(fs::path(ZEM_BINARY_DIR) / "device" / "pocketsim-window.so")) GTEST_SKIP() << "built without SDL2";
    // A video driver that does not exist stops the window at its first
    // step, and so does one that shows nothing: no window can be shown, and
    // no device boots.
    for (const char* driver : {"no-such-driver", "dummy", "offscreen"}) {
        ::setenv("SDL_VIDEODRIVER", driver, 1);
        Result r = pocketsim("--window --out " + (scratch_ / "out").string(), scratch_);
        ::unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(r.status, 2) << driver;
        EXPECT_NE(r.errors.find("no window can be shown"), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists(scratch_ / "out" / "device")) << driver;
    }
}

// The window's scenario is read and checked before anything opens; a
// recording needs a window.
TEST_F(CommandLineTest, TheWindowsScenarioAndRecordingAreCheckedFirst) {
    std::ofstream(scratch_ / "bad.scn") << "launch\n";
    Result r = pocketsim("--window --out " + (scratch_ / "out").string() + " " + (scratch_ / "bad.scn").string(),
                         scratch_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("bad.scn:1: usage: launch"), std::string::npos) << r.errors;
    r = pocketsim("--record " + (scratch_ / "rec.scn").string() + " " + (scratch_ / "ok.scn").string(), scratch_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("usage:"), std::string::npos) << r.errors;
    EXPECT_FALSE(fs::exists(scratch_ / "rec.scn"));
}

// --serve reads its address, and listens, before a device boots: an
// address that is none, or one this machine cannot listen on, stops it at
// once with a message; it is a face of its own, not the window's.
TEST_F(CommandLineTest, TheServersAddressIsCheckedBeforeTheDeviceBoots) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--serve 80x", "--serve takes [HOST:]PORT"},
        {"--serve ::1:80", "--serve takes [HOST:]PORT"},
        {"--serve 70000", "--serve takes [HOST:]PORT"},
        {"--serve 0 --window", "usage:"},
        // An address of the documentation's own range, which no machine has.
        {"--serve 192.0.2.1:0", "cannot listen on 192.0.2.1"},
    };
    for (const Case& c : cases) {
        Result r = pocketsim(std::string(c.args) + " --out " + (scratch_ / "out").string(), scratch_);
        if (r.errors.find("this build serves no page") != std::string::npos) GTEST_SKIP() << "a build without the served page";
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.args << ": " << r.errors;
        EXPECT_FALSE(fs::exists(scratch_ / "out" / "device")) << c.args;
    }
}

}  // namespace
