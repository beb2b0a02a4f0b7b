/*
 * Answers the statistics service's signed requests. checkSignature reads appid, pfid and signature
 * from the query, compares pfid, recomputes the encode and checks the time stamp. hourly and level
 * run it first and stop at any refusal it returns. hourly turns publishTime and cntHD into a
 * period [from, to) of local time and builds the entries. It keeps each answer body in a cache
 * guarded by cacheMutex_, taken shared for lookups and exclusive for inserts.
 */
#include "devservice/StatisticsApi.h"

#include <cctype>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "devservice/LocalTime.h"
#include "devservice/Signing.h"

namespace devservice {

namespace {

constexpr std::size_t kCachedAnswers = 1024;

Answer badRequest(const std::string& message) {
    return refusal(400, "400", message);
}

Answer forbidden(const std::string& message) {
    return refusal(403, "403", message);
}

bool allDigits(std::string_view text) {
    for (const char c : text) {
        // The cast keeps bytes above 0x7f a valid argument to isdigit.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return !text.empty();
}

// The value of a run of digits already checked by allDigits.
int digitsValue(std::string_view digits) {
    // Only called on runs of at most four digits, so the value stays below 10000.
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// "yyyy-MM-dd HH" as a local time; nothing when the text is not such a time.
std::optional<std::tm> parseHour(std::string_view text) {
    if (text.size() != 13 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        !allDigits(text.substr(0, 4)) || !allDigits(text.substr(5, 2)) ||
        !allDigits(text.substr(8, 2)) || !allDigits(text.substr(11, 2))) {
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = digitsValue(text.substr(0, 4)) - 1900;
    local.tm_mon = digitsValue(text.substr(5, 2)) - 1;
    local.tm_mday = digitsValue(text.substr(8, 2));
    local.tm_hour = digitsValue(text.substr(11, 2));
    local.tm_isdst = -1;
    // A day beyond its month (02-30) would carry over into the next one.
    const std::tm check = localtime::fields(localtime::moment(local));
    if (check.tm_mday != local.tm_mday || check.tm_mon != local.tm_mon || local.tm_hour > 23) {
        return std::nullopt;
    }
    return local;
}

// cntHD is "<n>H"; the service reads n as the number of days from publishTime on.
std::optional<int> parseDays(const std::string& text) {
    // Accepts one or two digits followed by 'H': "7H" gives 7, while "0H" and "32H" fail the range
    // check below.
    if (text.size() < 2 || text.size() > 3 || text.back() != 'H' ||
        !allDigits(text.substr(0, text.size() - 1))) {
        return std::nullopt;
    }
    const int days = std::stoi(text.substr(0, text.size() - 1));
    if (days < 1 || days > 31) {
        return std::nullopt;
    }
    return days;
}

struct SignatureTexts {
    std::string nonce;
    std::string timeStamp;
    std::string encode;
};

// A signature as the app spells it, {"nonce":"…","timeStamp":"…","encode":"…"} with texts of
// printable ASCII without escapes, reads the same through the JSON parser; taking it apart
// directly spares every signed request a parse. Any other spelling is left to the parser.
std::optional<SignatureTexts> plainSignature(std::string_view text) {
    SignatureTexts texts;
    const std::pair<std::string_view, std::string*> members[] = {
        {R"({"nonce":")", &texts.nonce},
        {R"(","timeStamp":")", &texts.timeStamp},
        {R"(","encode":")", &texts.encode},
    };
    // Each lead must start at the closing quote of the previous value, because remove_prefix(end)
    // leaves that quote in place and the second and third leads begin with it. A value ends at the
    // next quote. A backslash or a byte outside printable ASCII sends the whole text to the
    // parser.
    for (const auto& [lead, value] : members) {
        if (!text.starts_with(lead)) {
            return std::nullopt;
        }
        text.remove_prefix(lead.size());
        const auto end = text.find('"');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view member = text.substr(0, end);
        for (const char c : member) {
            if (c < 0x20 || c > 0x7e || c == '\\') {
                return std::nullopt;
            }
        }
        value->assign(member);
        text.remove_prefix(end);
    }
    // Only the closing quote and brace may remain, so any spacing or any extra member also falls
    // back to the parser.
    if (text != R"("})") {
        return std::nullopt;
    }
    return texts;
}

// The value of the first field called `name`, looked at where it is; nullptr when absent.
const std::string* field(const Fields& fields, std::string_view name) {
    // When a name repeats, the first one wins.
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

void appendNumber(std::string& out, long long value) {
    // 24 characters hold any long long with its sign. Each number is followed by a space that
    // separates it from the next part of the key.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
    out.push_back(' ');
}

} // namespace

StatisticsApi::StatisticsApi(std::string pfid, std::string signingConstant)
    : pfid_(std::move(pfid)), signingConstant_(std::move(signingConstant)) {}

std::optional<Answer> StatisticsApi::checkSignature(const Fields& query, Time now) const {
    const std::string* appid = field(query, "appid");
    const std::string* pfid = field(query, "pfid");
    const std::string* signature = field(query, "signature");
    if (!appid || !pfid || !signature) {
        return badRequest("appid, pfid and signature are required");
    }
    if (*pfid != pfid_) {
        return forbidden("unknown pfid");
    }
    auto texts = plainSignature(*signature);
    if (!texts) {
        // Parsing without exceptions yields a discarded value for malformed text; that value is
        // not an object and so is refused.
        const auto parsed = nlohmann::json::parse(*signature, nullptr, false);
        if (!parsed.is_object()) {
            return forbidden("signature is not a JSON object");
        }
        for (const char* member : {"nonce", "timeStamp", "encode"}) {
            if (!parsed.contains(member) || !parsed[member].is_string()) {
                return forbidden(std::string("signature lacks the text ") + member);
            }
        }
        texts = SignatureTexts{parsed["nonce"].get<std::string>(),
                               parsed["timeStamp"].get<std::string>(),
                               parsed["encode"].get<std::string>()};
    }
    const std::string expected =
        statisticsEncode({texts->nonce, texts->timeStamp, signingConstant_, *pfid, *appid});
    if (texts->encode != expected) {
        return forbidden("signature mismatch");
    }
    // A signed address is logged by the app, so it must not open the statistics for good.
    static_assert(kClockTolerance == std::chrono::minutes(5), "the refusal below names it");
    // The digest is checked before the stamp's form and age, so a wrong signature reports a
    // mismatch whatever its time stamp.
    const auto stamp = millisecondStamp(texts->timeStamp);
    if (!stamp) {
        return forbidden("signature timeStamp must be 13 digits of milliseconds");
    }
    if (!isFresh(*stamp, now)) {
        return forbidden("signature expired: its timeStamp is more than 5 minutes from the "
                         "server's clock");
    }
    return std::nullopt;
}

Answer StatisticsApi::hourly(HourlyStatistic statistic, const RecordedRequest& request,
                             Time now) const {
    if (auto refused = checkSignature(request.query, now)) {
        return *refused;
    }
    const std::string* cntHD = field(request.query, "cntHD");
    const std::string* publishTime = field(request.query, "publishTime");
    // An absent field becomes empty text, which both parsers reject.
    const auto days = parseDays(cntHD != nullptr ? *cntHD : std::string());
    const auto start = parseHour(publishTime != nullptr ? *publishTime : std::string_view());
    if (!days || !start) {
        return badRequest("cntHD must be <days>H and publishTime yyyy-MM-dd HH");
    }
    std::tm end = *start;
    // The day carries over through moment: "2016-02-28 10" with "3H" gives day 31 of February,
    // which in 2016 becomes 2 March 10:00.
    end.tm_mday += *days;
    const std::time_t from = localtime::moment(*start);
    const std::time_t to = localtime::moment(end);
    // checkSignature has already required appid, so this pointer is not null.
    const std::string& appid = *field(request.query, "appid");

    // Only the share ratio of a work without statistics answers null data; the other kinds answer
    // an empty timecount. Neither of these answers goes through the cache.
    if (statistic == HourlyStatistic::ShareRatio && !hasStatistics(appid)) {
        return jsonAnswer({{"data", nullptr}});
    }
    // What the entries depend on: the hours of the period that have begun, and the window.
    const std::time_t clock = std::chrono::system_clock::to_time_t(now);
    // Counts whole hours since from: with from at 10:00 and the clock at 12:30 this is 2. It
    // changes only when another hour of the period begins, and it is -1 before from.
    const long long begun = clock < from ? -1 : static_cast<long long>((clock - from) / 3600);
    std::string key;
    key.reserve(appid.size() + 96);
    appendNumber(key, static_cast<int>(statistic));
    key.append(appid).push_back(' ');
    appendNumber(key, from);
    appendNumber(key, to);
    appendNumber(key, begun);
    appendNumber(key, windowStart(clock));
    {
        std::shared_lock lock(cacheMutex_);
        // Two threads may both miss and build the same body; emplace below keeps whichever entry
        // came first.
        if (const auto found = answers_.find(key); found != answers_.end()) {
            return Answer{200, "application/json;charset=UTF-8", found->second, {}, {}};
        }
    }
    Answer answer =
        jsonAnswer({{"data", {{"timecount", hourlyEntries(statistic, appid, from, to, clock)}}}});
    std::unique_lock lock(cacheMutex_);
    // When the cache is full, all of it is dropped rather than a single entry.
    if (answers_.size() >= kCachedAnswers) {
        answers_.clear();
    }
    answers_.emplace(key, answer.body);
    return answer;
}

Answer StatisticsApi::level(const RecordedRequest& request, Time now) const {
    if (auto refused = checkSignature(request.query, now)) {
        return *refused;
    }
    return jsonAnswer({{"data", levelEntries(*field(request.query, "appid"))}});
}

} // namespace devservice
