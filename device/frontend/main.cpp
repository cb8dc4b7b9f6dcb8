// pocketsim [--screen WxH] [--out DIR] SCENARIO
// Boots a fresh device, runs the scenario and writes its log to DIR/log.txt.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "device/frontend/runner.h"
#include "device/frontend/scenario.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: pocketsim [--screen WxH] [--out DIR] SCENARIO\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    pocketsim::Options options;
    std::string file;
    std::string screen;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--screen" && i + 1 < argc) screen = argv[++i];
        else if (arg == "--out" && i + 1 < argc) options.out_dir = argv[++i];
        else if (!arg.empty() && arg[0] == '-') return usage();
        else if (file.empty()) file = arg;
        else return usage();
    }
    if (file.empty()) return usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pocketsim: cannot read %s\n", file.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!screen.empty()) {
        scenario::Script check = scenario::parse("screen " + screen, "--screen");
        if (check.error) return usage();
        auto x = screen.find('x');
        long long w = 0, h = 0;
        scenario::to_int(screen.substr(0, x), w);
        scenario::to_int(screen.substr(x + 1), h);
        options.screen_width = static_cast<int>(w);
        options.screen_height = static_cast<int>(h);
    }
    options.file_name = file;
    scenario::Script script = scenario::parse(text.str(), file);
    if (script.error) {
        std::fprintf(stderr, "%s\n", script.error->c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    std::ofstream log(std::filesystem::path(options.out_dir) / "log.txt", std::ios::binary | std::ios::trunc);
    int status = pocketsim::run(script, options, [&](const std::string& line) {
        std::cout << line << '\n';
        log << line << '\n';
    });
    std::cout.flush();
    return status;
}
