// pocketsim [--screen WxH] [--line-step MS] [--out DIR] SCENARIO
// Boots a fresh device, runs the scenario and writes its log to DIR/log.txt.
// pocketsim --window [--screen WxH] [--line-step MS] [--out DIR] [--record FILE] [SCENARIO]
// Opens the device in a window, the product installed, the mouse as the
// finger, after the scenario when one is given; --record writes the session
// to FILE as a scenario.
// pocketsim --serve [HOST:]PORT [--screen WxH] [--line-step MS] [--out DIR] [--record FILE] [SCENARIO]
// The same live device served as a web page at HOST (127.0.0.1 unless
// named) and PORT, behind a token it prints with the address.
// --line-step sets the device time a control's line step costs (default 4 ms).
#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "device/frontend/InteractiveWindow.h"
#include "device/frontend/WebServer.h"
#include "device/frontend/runner.h"
#include "device/frontend/scenario.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: pocketsim [--screen WxH] [--line-step MS] [--out DIR] SCENARIO\n"
                         "       pocketsim --window [--screen WxH] [--line-step MS] [--out DIR] [--record FILE] "
                         "[SCENARIO]\n"
                         "       pocketsim --serve [HOST:]PORT [--screen WxH] [--line-step MS] [--out DIR] "
                         "[--record FILE] [SCENARIO]\n");
    return 2;
}

// A line step costs 0 to 1000 ms of device time.
bool parse_line_step(const std::string& text, pocketsim::Options& options) {
    long long ms = 0;
    if (!scenario::to_int(text, ms) || ms < 0 || ms > 1000) return false;
    options.line_step_ms = static_cast<int>(ms);
    return true;
}

bool parse_screen(const std::string& screen, pocketsim::Options& options) {
    if (screen.empty()) return true;
    if (scenario::parse("screen " + screen, "--screen").error) return false;
    auto x = screen.find('x');
    long long w = 0, h = 0;
    scenario::to_int(screen.substr(0, x), w);
    scenario::to_int(screen.substr(x + 1), h);
    options.screen_width = static_cast<int>(w);
    options.screen_height = static_cast<int>(h);
    return true;
}

// The output folder holds the device folder, which every run empties: a link
// there would have it empty a folder somewhere else.
bool refuse_linked_output(const pocketsim::Options& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::path& p : {fs::path(options.out_dir), fs::path(options.out_dir) / "device"}) {
        if (fs::is_symlink(fs::symlink_status(p, ec))) {
            std::fprintf(stderr, "pocketsim: %s is a symbolic link; give a real folder\n", p.string().c_str());
            return true;
        }
    }
    return false;
}

// The scenario file, parsed: nothing, and the exit status, when it cannot be read or parsed.
std::optional<scenario::Script> read_scenario(const std::string& file, int& status) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (!std::filesystem::is_regular_file(file, ec) || !in) {
        std::fprintf(stderr, "pocketsim: %s is not a readable file\n", file.c_str());
        status = 2;
        return std::nullopt;
    }
    text << in.rdbuf();
    scenario::Script script = scenario::parse(text.str(), file);
    if (script.error) {
        std::fprintf(stderr, "%s\n", script.error->c_str());
        status = 2;
        return std::nullopt;
    }
    return script;
}

// The window module lies beside this program and is loaded only now, SDL2
// with it. It stays loaded until the process ends.
int open_window(const std::string& screen, pocketsim::LiveSettings& settings) {
    pocketsim::Options& options = settings.options;
    if (!parse_screen(screen, options)) return usage();
    if (refuse_linked_output(options)) return 2;
#ifdef ZEM_HAVE_WINDOW
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path module = self.parent_path() / pocketsim::kWindowModuleFile;
    void* handle = ec ? nullptr : ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto run = handle != nullptr ? reinterpret_cast<pocketsim::RunInteractive>(::dlsym(handle, pocketsim::kWindowEntry))
                                 : nullptr;
    if (run == nullptr) {
        const char* loader_error = ec ? nullptr : ::dlerror();
        const std::string why = ec ? ec.message() : loader_error != nullptr ? loader_error : "no entry";
        std::fprintf(stderr, "pocketsim: cannot load the window module %s: %s\n", module.c_str(), why.c_str());
        return 2;
    }
    return run(settings);
#else
    std::fprintf(stderr, "pocketsim: built without SDL2, so there is no window; install libsdl2-dev and rebuild\n");
    return 2;
#endif
}

int serve_page(const std::string& screen, pocketsim::ServeSettings& settings) {
    if (!parse_screen(screen, settings.live.options)) return usage();
    if (refuse_linked_output(settings.live.options)) return 2;
#ifdef ZEM_HAVE_SERVE
    return pocketsim::serve(settings);
#else
    std::fprintf(stderr,
                 "pocketsim: this build serves no page: it needs Boost (install libboost-dev and rebuild), "
                 "and the sanitizer builds leave it out\n");
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Screens, pictures and program files of the package are large and short
    // lived: they get pages of their own, which go back when freed, so a
    // session's footprint stays what it holds, not the most it ever held.
    // (Left alone, the allocator raises this bound after the first such
    // block and keeps every later one in its heap.)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    pocketsim::Options options;
    std::string file;
    std::string screen;
    std::string record;
    bool window = false;
    std::optional<pocketsim::web::ListenAddress> serve;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--window") window = true;
        else if (arg == "--serve" && i + 1 < argc) {
            serve = pocketsim::web::parse_listen_address(argv[++i]);
            if (!serve) {
                std::fprintf(stderr, "pocketsim: --serve takes [HOST:]PORT, e.g. 8080 or 0.0.0.0:8080 or [::1]:8080\n");
                return usage();
            }
        }
        else if (arg == "--screen" && i + 1 < argc) screen = argv[++i];
        else if (arg == "--out" && i + 1 < argc) options.out_dir = argv[++i];
        else if (arg == "--record" && i + 1 < argc) record = argv[++i];
        else if (arg == "--line-step" && i + 1 < argc) {
            if (!parse_line_step(argv[++i], options)) return usage();
        }
        else if (!arg.empty() && arg[0] == '-') return usage();
        else if (file.empty()) file = arg;
        else return usage();
    }
    const bool live = window || serve;
    if ((window && serve) || (!live && file.empty()) || (!live && !record.empty())) return usage();
    options.file_name = file;
    int status = 0;
    std::optional<scenario::Script> script = file.empty() ? scenario::Script{} : read_scenario(file, status);
    if (!script) return status;
    if (window) {
        pocketsim::LiveSettings settings{options, std::move(*script), record};
        return open_window(screen, settings);
    }
    if (serve) {
        pocketsim::ServeSettings settings{{options, std::move(*script), record}, *serve};
        return serve_page(screen, settings);
    }
    if (!parse_screen(screen, options)) return usage();
    if (refuse_linked_output(options)) return 2;
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    std::ofstream log(std::filesystem::path(options.out_dir) / "log.txt", std::ios::binary | std::ios::trunc);
    // Line by line, so that a run that crashes leaves its log up to the crash.
    status = pocketsim::run(*script, options, [&](const std::string& line) {
        std::cout << line << std::endl;
        log << line << std::endl;
    });
    std::cout.flush();
    return status;
}
