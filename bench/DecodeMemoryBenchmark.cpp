// Four progressive CMYK 4096 x 4096 JPEGs decoded at once on four threads: the peak memory
// of the decodes within the shared decode budget, and of the same decodes with no bound
// (baseline). Each run is a child process, so that one run's memory does not hide the next.
#include "platform/foundation/MemoryBudget.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/graphics/ImageDecoding.h"
#include "platform/graphics/UIImage.h"
#include "tests/support/Jpeg.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr int kSide = 4096;
constexpr int kDecodes = 4;

const std::string& progressiveCmyk() {
    static const std::string bytes = [] {
        std::vector<unsigned char> row(std::size_t{kSide} * 4);
        for (std::size_t x = 0; x < row.size(); ++x)
            row[x] = static_cast<unsigned char>(x * 7);
        // libjpeg's default quality, as the figures in bench/README.md were taken.
        return testsupport::jpegOfRows(kSide, kSide, 4, row, true, 75);
    }();
    return bytes;
}

// Kilobytes, from /proc/self/status.
long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.starts_with(prefix))
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

// In a child: the four decodes, then the rise of the resident peak over where it started,
// in megabytes, written to `out`.
void decodeInChild(bool bounded, int out) {
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5"; // the peak starts again from the resident size of now
    }
    const long before = statusKilobytes("VmRSS");
    MemoryBudget unbounded([] { return std::numeric_limits<std::size_t>::max(); });
    MemoryBudget& budget = bounded ? pictureDecodeBudget() : unbounded;
    std::vector<std::thread> threads;
    std::atomic<bool> ok = true;
    for (int i = 0; i < kDecodes; ++i)
        threads.emplace_back([&budget, &ok] {
            if (!decodePicture(progressiveCmyk(), std::size_t{kSide} * kSide,
                               UIImage::kMaxPixelSide, budget))
                ok = false;
        });
    for (auto& thread : threads)
        thread.join();
    const double rise = ok ? static_cast<double>(statusKilobytes("VmHWM") - before) / 1024 : -1;
    [[maybe_unused]] const ssize_t written = ::write(out, &rise, sizeof rise);
    ::close(out);
}

void runDecodes(benchmark::State& state, bool bounded) {
    progressiveCmyk(); // made before the children start
    double rise = 0;
    for (auto _ : state) {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            decodeInChild(bounded, pipe[1]);
            ::_exit(0);
        }
        ::close(pipe[1]);
        if (::read(pipe[0], &rise, sizeof rise) != sizeof rise || rise < 0)
            state.SkipWithError("the decodes failed");
        ::close(pipe[0]);
        ::waitpid(child, nullptr, 0);
    }
    state.counters["peak_rise_MB"] = rise;
    state.counters["budget_MB"] =
        bounded ? static_cast<double>(platformSettings().decodeMemoryBytes >> 20) : 0;
}

void BM_FourProgressiveCmykDecodesInBudget(benchmark::State& state) {
    runDecodes(state, true);
}
BENCHMARK(BM_FourProgressiveCmykDecodesInBudget)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FourProgressiveCmykDecodesUnbounded(benchmark::State& state) {
    runDecodes(state, false);
}
BENCHMARK(BM_FourProgressiveCmykDecodesUnbounded)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
