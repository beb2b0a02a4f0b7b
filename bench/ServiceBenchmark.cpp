// The service client's costs against doing the same with the libraries alone: one
// statistics request over loopback.
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/RunLoop.h"
#include "service/XHAlgorithm.h"
#include "service/XHVemaroApi.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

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

} // namespace
