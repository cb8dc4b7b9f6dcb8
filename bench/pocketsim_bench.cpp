// Host time and peak memory of pocketsim runs as a user starts them: a fresh
// process, a fresh device folder, the scenario, its log and its pictures.
// Scenarios: nothing but the boot, a minute of device time with 60
// screenshots, and the tour (with its page and contact sheet) on a 240x320
// and a 480x640 screen. The counter peak_MB is the run's largest resident set
// (what `/usr/bin/time -v` calls its maximum resident set size). POCKETSIM in
// the environment names another pocketsim to time (a build of an earlier
// version, for a comparison).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

void BM_Pocketsim(benchmark::State& state, const std::string& scenario, const std::string& screen) {
    const std::string out =
        (std::filesystem::temp_directory_path() / ("zem-pocketsim-bench-" + std::to_string(::getpid()))).string();
    const char* chosen = std::getenv("POCKETSIM");
    std::string program = chosen != nullptr && *chosen != 0 ? chosen : ZEM_POCKETSIM;
    std::vector<std::string> args = {program, "--out", out};
    if (!screen.empty()) args.insert(args.end(), {"--screen", screen});
    args.push_back(scenario);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The run's log goes to its folder; the benchmark's own output stays readable.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    long peak_kb = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        struct rusage usage {};
        if (::posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ) != 0 ||
            ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("pocketsim did not run the scenario through");
            break;
        }
        peak_kb = std::max(peak_kb, usage.ru_maxrss);
    }
    ::posix_spawn_file_actions_destroy(&quiet);
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
}
BENCHMARK_CAPTURE(BM_Pocketsim, empty, std::string(ZEM_BENCH_DATA_DIR "/empty.scn"), std::string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Pocketsim, minute, std::string(ZEM_BENCH_DATA_DIR "/minute.scn"), std::string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Pocketsim, tour, std::string(ZEM_SOURCE_DIR "/tests/scenarios/tour.scn"), std::string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Pocketsim, tour_vga, std::string(ZEM_SOURCE_DIR "/tests/scenarios/tour.scn"),
                  std::string("480x640"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
