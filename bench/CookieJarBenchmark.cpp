// Loading a hostile cookie file into the jar, against reading the same file into lines.
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/CookieJar.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// `lines` cookies in libcurl's format, spread over `hosts` hosts.
std::string cookieFile(int lines, int hosts) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "host" + std::to_string(i % hosts) + ".example\tFALSE\t/\tFALSE\t0\tname" +
                std::to_string(i) + "\tvalue\n";
    return text;
}

class CookieFolder {
public:
    // The jar's saves land before the folder goes.
    ~CookieFolder() { platform::AtomicFileWriter::waitForAll(); }
    fs::path file() const { return folder_.path() / "cookies"; }
    void write(const std::string& text) const {
        platform::AtomicFileWriter::waitForAll();
        std::ofstream(file(), std::ios::binary) << text;
    }

private:
    testsupport::TemporaryFolder folder_{"tovira-bench"};
};

// The whole load: read, bound, hand the kept cookies to libcurl. The load saves the
// bounded jar, so the file is written again before each run.
void BM_CookieJarLoad(benchmark::State& state) {
    const std::string text =
        cookieFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CookieFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.write(text);
        state.ResumeTiming();
        platform::CookieJar jar(nullptr, [&] { return folder.file(); });
        jar.load({});
        benchmark::DoNotOptimize(&jar);
    }
}
BENCHMARK(BM_CookieJarLoad)
    ->Args({300000, 1})
    ->Args({15351, 1})
    ->Args({300000, 100000})
    ->Unit(benchmark::kMillisecond);

// Baseline: the same file read and cut into lines, nothing else.
void BM_CookieFileLines(benchmark::State& state) {
    const std::string text =
        cookieFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CookieFolder folder;
    folder.write(text);
    for (auto _ : state) {
        std::ifstream in(folder.file(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_CookieFileLines)
    ->Args({300000, 1})
    ->Args({15351, 1})
    ->Args({300000, 100000})
    ->Unit(benchmark::kMillisecond);

// What the load did before it was bounded: every line of the file handed to libcurl's
// jar, which looks through the cookies of the same domain for each.
void BM_CookieLinesIntoLibcurl(benchmark::State& state) {
    const std::string text =
        cookieFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            curl_easy_setopt(handle, CURLOPT_COOKIELIST, text.substr(start, end - start).c_str());
            start = end + 1;
        }
        curl_easy_cleanup(handle);
    }
}
BENCHMARK(BM_CookieLinesIntoLibcurl)->Args({15351, 1})->Unit(benchmark::kMillisecond);

} // namespace
