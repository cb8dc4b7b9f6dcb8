// Speed of the device's file streams: reading a 256-line text file line by
// line with fgets, and writing the same lines with fputs, each from open to
// close.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "platform/api/files.h"

namespace {

constexpr const char* kPath = "\\My Documents\\lines.txt";

// 256 lines of 20 to 60 bytes, as a settings file or a log holds them.
std::vector<std::string> lines_of_256() {
    std::vector<std::string> lines;
    for (int i = 0; i < 256; ++i) {
        lines.push_back("LINE\t" + std::string(static_cast<std::size_t>(15 + (i * 7) % 40), 'a' + i % 26) + "\r\n");
    }
    return lines;
}

void BM_Fgets256Lines(benchmark::State& state) {
    device::Device::boot(device::Config{});
    ce::FILE* out = ce::fopen(kPath, "w");
    for (const std::string& line : lines_of_256()) ce::fputs(line.c_str(), out);
    ce::fclose(out);
    char line[128];
    for (auto _ : state) {
        ce::FILE* in = ce::fopen(kPath, "r");
        int count = 0;
        while (ce::fgets(line, sizeof line, in) != nullptr) ++count;
        ce::fclose(in);
        if (count != 256) state.SkipWithError("the file did not read back as 256 lines");
        benchmark::DoNotOptimize(count);
    }
    device::Device::shutdown();
}
BENCHMARK(BM_Fgets256Lines);

void BM_Fputs256Lines(benchmark::State& state) {
    device::Device::boot(device::Config{});
    const std::vector<std::string> lines = lines_of_256();
    for (auto _ : state) {
        ce::FILE* out = ce::fopen(kPath, "w");
        for (const std::string& line : lines) ce::fputs(line.c_str(), out);
        if (ce::fclose(out) != 0) state.SkipWithError("fclose failed");
    }
    device::Device::shutdown();
}
BENCHMARK(BM_Fputs256Lines);

}  // namespace

BENCHMARK_MAIN();
