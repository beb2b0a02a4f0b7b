/*
 * Makes up statistics for the sample works from the work id and the hour number since the epoch,
 * so repeated requests give the same values. mix hashes the id, the hour and a salt, with a
 * different salt for each independent choice, and unit turns a hash into a fraction. hourlyEntries
 * walks the requested hours and drops some of them. For each remaining hour it scales a view count
 * by the work's rate, by a shape over the local hour and by a hashed factor, then derives each
 * statistic from that count. numberOrText and the parity of the hour decide whether a value goes
 * out as a JSON number or as text.
 */
#include "devservice/SampleStatistics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "devservice/LocalTime.h"
#include "devservice/SampleWorks.h"

namespace devservice {

namespace {

constexpr std::time_t kHour = 3600;

// FNV-1a over the work id and the hour: a cheap, stable source of variation.
std::uint64_t mix(std::string_view appid, std::int64_t hour, std::uint64_t salt) {
    // The salt is XORed into the starting value, so salts 1 to 5 give unrelated hashes for the
    // same id and hour.
    std::uint64_t h = 1469598103934665603ULL ^ salt;
    for (const char c : appid) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    for (int i = 0; i < 8; ++i) {
        h = (h ^ ((static_cast<std::uint64_t>(hour) >> (8 * i)) & 0xff)) * 1099511628211ULL;
    }
    return h;
}

double unit(std::uint64_t h) {
    // h % 10007 lies in [0, 10006], so the result runs from 0.0 to 1.0, both ends included.
    return static_cast<double>(h % 10007) / 10006.0;
}

// Readers come mostly at noon and in the evening.
constexpr std::array<double, 24> kDayShape{0.2, 0.1, 0.05, 0.05, 0.05, 0.1, 0.2, 0.4,
                                           0.6, 0.7, 0.8,  0.9,  1.0,  0.9, 0.7, 0.6,
                                           0.6, 0.7, 0.8,  0.9,  1.0,  1.0, 0.7, 0.4};

std::time_t localMidnightDaysBefore(std::time_t now, int days) {
    std::tm local = localtime::fields(now);
    // moment carries a day at or below zero back into earlier months: seven days before the 3rd is
    // day -4, which resolves into the previous month.
    local.tm_mday -= days;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    return localtime::moment(local);
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double rounded(double value, int decimals) {
    // For example, rounded(0.0456, 2) is round(4.56) / 100 = 0.05.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Numbers and texts alternate by hour: the service is known to send both.
nlohmann::json numberOrText(bool asText, double value, int decimals) {
    if (asText) {
        return fixed(value, decimals);
    }
    if (decimals == 0) {
        return static_cast<std::int64_t>(std::llround(value));
    }
    return rounded(value, decimals);
}

} // namespace

std::time_t windowStart(std::time_t now) {
    return localMidnightDaysBefore(now, 7);
}

bool hasStatistics(std::string_view appid) {
    const SampleWork* work = findSampleWork(appid);
    return work != nullptr && work->viewsPerHour > 0;
}

nlohmann::json hourlyEntries(HourlyStatistic statistic, std::string_view appid, std::time_t from,
                             std::time_t to, std::time_t now) {
    nlohmann::json entries = nlohmann::json::array();
    const SampleWork* work = findSampleWork(appid);
    if (work == nullptr || work->viewsPerHour <= 0) {
        return entries;
    }
    const std::time_t firstWithData = windowStart(now);
    // Hours that begin after now are left out, while the hour that contains now is kept.
    for (std::time_t t = from; t < to && t <= now; t += kHour) {
        const std::int64_t hour = static_cast<std::int64_t>(t / kHour);
        const std::tm local = localtime::fields(t);
        // 03:00 is always missing, so that every day has a gap; others now and then.
        if (t < firstWithData || local.tm_hour == 3 || mix(appid, hour, 1) % 10 == 0) {
            continue;
        }
        // With viewsPerHour 120 at local noon (shape 1.0) and unit 0.5, this gives 120 * 1.0 * 1.0
        // = 120; the hashed factor ranges from 0.6 to 1.4.
        const double views = std::round(work->viewsPerHour * kDayShape[local.tm_hour] *
                                        (0.6 + 0.8 * unit(mix(appid, hour, 2))));
        // Odd hours send count as text, and meancnt and rank take the opposite form, so a single
        // entry mixes both forms.
        const bool asText = hour % 2 != 0;
        nlohmann::json entry{{"time", localtime::hourText(t)}};
        switch (statistic) {
        case HourlyStatistic::ReadingQuantity:
            entry["count"] = numberOrText(asText, views, 0);
            entry["meancnt"] = numberOrText(!asText, std::round(views * 0.6), 0);
            break;
        case HourlyStatistic::ShareRatio: {
            const double shares = std::round(views * (0.05 + 0.25 * unit(mix(appid, hour, 3))));
            entry["count"] = numberOrText(asText, shares, 0);
            entry["rank"] =
                numberOrText(!asText, 1 + static_cast<double>(mix(appid, hour, 4) % 50), 0);
            // views can round to 0: for work 1042 at a quiet hour, 8 * 0.05 * 0.6 = 0.24 rounds to
            // 0, so the rate falls back to 0.
            entry["rate"] = numberOrText(asText, views > 0 ? shares / views : 0.0, 3);
            break;
        }
        case HourlyStatistic::HeatPropagation:
            entry["count"] =
                numberOrText(asText, views * 0.0123 * (0.5 + unit(mix(appid, hour, 5))), 4);
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

nlohmann::json levelEntries(std::string_view appid) {
    nlohmann::json entries = nlohmann::json::array();
    const SampleWork* work = findSampleWork(appid);
    if (work == nullptr) {
        return entries;
    }
    // Levels are numbered from 1. Even indexes send the level as a number and the count as text,
    // odd indexes the reverse; a work with an empty list, such as 3150, gives an empty array.
    for (std::size_t i = 0; i < work->levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        const int count = work->levels[i];
        const bool asText = i % 2 != 0;
        entries.push_back(
            {{"appid", work->id},
             {"level", asText ? nlohmann::json(std::to_string(level)) : nlohmann::json(level)},
             {"count", asText ? nlohmann::json(count) : nlohmann::json(std::to_string(count))}});
    }
    return entries;
}

} // namespace devservice
