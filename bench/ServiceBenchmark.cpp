// The service client's costs against doing the same with the libraries alone: reading a
// big works list, and one statistics request over loopback.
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

std::string worksListBody(int count) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        data.push_back({{"id", std::to_string(100000 + i)},
                        {"name", "作品 " + std::to_string(i)},
                        {"desc", i % 3 ? nlohmann::json("转发给好友一起看") : nlohmann::json()},
                        {"createtime", "2016-01-05T18:30:00.000Z"},
                        {"updatetime", "2016-01-06T09:12:45.000Z"},
                        {"imgPath", "http://127.0.0.1:8765/images/cover/" + std::to_string(i)},
                        {"previewurl", "http://127.0.0.1:8765/preview/" + std::to_string(i)},
                        {"total", i},
                        {"viewcount", std::to_string(i * 7)}});
    }
    return nlohmann::json{{"errorcode", "0"}, {"data", data}}.dump();
}

const std::string& tenThousandWorks() {
    static const std::string body = worksListBody(10000);
    return body;
}

void BM_WorksListToCellModels(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(XHVemaroApi::appListFromBody(tenThousandWorks()));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WorksListToCellModels)->Unit(benchmark::kMillisecond);

// Baseline: the same body parsed by nlohmann-json, every field of every work read.
void BM_WorksListParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto json = nlohmann::json::parse(tenThousandWorks());
        std::size_t fields = 0;
        for (const auto& work : json["data"])
            fields += work.size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WorksListParseOnly)->Unit(benchmark::kMillisecond);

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
