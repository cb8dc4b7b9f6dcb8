// Host time of pocketsim runs as a user starts them: a fresh process, a fresh
// device folder, the scenario, its log and its pictures. Scenarios: nothing
// but the boot, a minute of device time with 60 screenshots, and the tour.
// POCKETSIM in the environment names another pocketsim to time (a build of
// an earlier version, for a comparison).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

void BM_Pocketsim(benchmark::State& state, const std::string& scenario) {
    const std::string out =
        (std::filesystem::temp_directory_path() / ("zem-pocketsim-bench-" + std::to_string(::getpid()))).string();
    const char* chosen = std::getenv("POCKETSIM");
    std::string program = chosen != nullptr && *chosen != 0 ? chosen : ZEM_POCKETSIM;
    std::string out_flag = "--out";
    std::string scenario_path = scenario;
    char* argv[] = {program.data(), out_flag.data(), const_cast<char*>(out.c_str()), scenario_path.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("pocketsim did not run the scenario through");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
}
BENCHMARK_CAPTURE(BM_Pocketsim, empty, std::string(ZEM_BENCH_DATA_DIR "/empty.scn"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Pocketsim, minute, std::string(ZEM_BENCH_DATA_DIR "/minute.scn"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Pocketsim, tour, std::string(ZEM_SOURCE_DIR "/tests/scenarios/tour.scn"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
