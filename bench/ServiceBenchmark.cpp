// The service client's costs against doing the same with the libraries alone: one
// statistics request over loopback; and the main thread's share of the largest statistics
// answer the client accepts.
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/RunLoop.h"
#include "service/XHAlgorithm.h"
#include "service/XHVemaroApi.h"
#include "statistics/XHReadingQuantityModel.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// One stand-in service for the request benchmarks, with the client's settings on it.
devservice::DevService& service() {
    static devservice::DevService* running = [] {
        auto* s = new devservice::DevService();
        s->start(0);
        config::settings().statsBaseUrl = s->baseUrl();
        return s;
    }();
    return *running;
}

void BM_StatisticsRequestThroughClient(benchmark::State& state) {
    service();
    for (auto _ : state) {
        bool done = false;
        XHVemaroApi::apiRequestDataWithNameId("0", 0, 0, [&](auto json, auto, auto) {
            benchmark::DoNotOptimize(json);
            done = true;
        });
        platform::RunLoop::main().runUntil([&] { return done; }, 10);
    }
}
BENCHMARK(BM_StatisticsRequestThroughClient)->Unit(benchmark::kMicrosecond);

// Baseline: libcurl alone asking the same address, connection kept alive, body parsed.
void BM_StatisticsRequestBareCurl(benchmark::State& state) {
    service();
    XHVemaroApi request;
    request.setNameID("0");
    request.setTime(0);
    const std::string address = escapeStatisticsAddress(
        request.lineNstring(config::settings().statsBaseUrl + "/analysis/app/appId"));
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t n, void* out) {
            static_cast<std::string*>(out)->append(data, size * n);
            return size * n;
        });
    for (auto _ : state) {
        body.clear();
        curl_easy_perform(curl);
        benchmark::DoNotOptimize(nlohmann::json::parse(body, nullptr, false));
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_StatisticsRequestBareCurl)->Unit(benchmark::kMicrosecond);

// The main thread's part of a reading-quantity answer with as many entries as the client
// accepts: the points, a log line each (to the null device), and the answer's tree freed.
// Reading the text, over 16 KiB, runs on a worker and is not counted.
void BM_ReadingQuantityAnswerAtTheEntryLimit(benchmark::State& state) {
    const std::size_t entries = config::settings().maxStatisticsEntries;
    std::string body = R"({"errorcode":"0","data":{"timecount":[)";
    for (std::size_t i = 0; i < entries; ++i)
        body += std::string(i ? "," : "") + R"({"time":"2026-12-14 )" +
                std::to_string(10 + i % 14) + R"(","count":)" + std::to_string(i) +
                R"(,"meancnt":"7"})";
    body += "]}}";
    const auto answer = XHVemaroApi::answerFromBody(body, 256, entries);
    if (!answer)
        state.SkipWithError("the answer is over the limits");

    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDERR_FILENO);
    close(null);
    std::size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto json = answer;
        state.ResumeTiming();
        XHReadingQuantityModel::handleAnswer(
            std::move(json), std::nullopt, platform::NSDate(0),
            [&](auto items, auto, auto) { points = items ? items->size() : 0; });
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ReadingQuantityAnswerAtTheEntryLimit)->Unit(benchmark::kMillisecond);

} // namespace
