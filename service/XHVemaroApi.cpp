#include "service/XHVemaroApi.h"

#include "config/Settings.h"
#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/CivilDays.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/RunLoop.h"
#include "service/HHAlertLable.h"
#include "service/HHWebState.h"
#include "service/XHAlgorithm.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <map>
#include <random>
#include <utility>

using platform::NSDate;
using platform::NSError;

namespace {

constexpr const char* kOfflineToast = "网络异常,请检查网络";

double nowMilliseconds() {
    return platform::RunLoop::main().now() * 1000.0;
}

// "%f" of the millisecond count, as both services expect it written.
std::string millisecondsText() {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", nowMilliseconds());
    return buffer;
}

std::string statisticsNonce() {
    static std::random_device source;
    const std::uint32_t r = source();
    return std::to_string(100000u + r % 100u);
}

std::string text(const std::optional<std::string>& value) {
    return value.value_or("(null)");
}

std::string entryText(const std::shared_ptr<nlohmann::json>& callData, const char* platformName,
                      const char* key) {
    if (!callData)
        return "(null)";
    auto entry = callData->find(platformName);
    if (entry == callData->end())
        return "(null)";
    return text(platform::jsonText(*entry, key));
}

// A JSON object of text members in the given order, without spaces. Any text stays
// readable: quotes, backslashes and control characters are escaped, bytes that are no
// UTF-8 become U+FFFD.
std::string compactJson(std::initializer_list<std::pair<const char*, std::string>> members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : members)
        object[name] = value;
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool isUnreservedForStatistics(unsigned char c) {
    if (std::isalnum(c))
        return c < 0x80;
    static constexpr std::string_view kept = "!$&'()*+,-./:;=?@_~%#[]";
    return kept.find(static_cast<char>(c)) != std::string_view::npos;
}

// The work id may not add or change fields of the address it is put into.
std::string escapeQueryValue(std::string_view value) {
    return platform::percentEncode(value, [](unsigned char c) {
        return (c < 0x80 && std::isalnum(c)) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

// Answers this short are read on the main thread, in well under a millisecond; longer
// ones on a worker.
constexpr std::size_t kReadAtOnceBytes = 16 * 1024;

// Builds the tree of an answer as the JSON reader does, but stops before the text nests
// deeper than `maxDepth` or holds more than `maxEntries` list entries in all, so that
// neither is ever built.
class BoundedTreeReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    BoundedTreeReader(nlohmann::json& root, std::size_t maxDepth, std::size_t maxEntries)
        : tree_(root, /*allow_exceptions=*/false), maxDepth_(maxDepth), maxEntries_(maxEntries) {}

    bool null() override { return entry() && tree_.null(); }
    bool boolean(bool v) override { return entry() && tree_.boolean(v); }
    bool number_integer(number_integer_t v) override { return entry() && tree_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override {
        return entry() && tree_.number_unsigned(v);
    }
    bool number_float(number_float_t v, const string_t& s) override {
        return entry() && tree_.number_float(v, s);
    }
    bool string(string_t& v) override { return entry() && tree_.string(v); }
    bool binary(binary_t& v) override { return entry() && tree_.binary(v); }
    bool start_object(std::size_t n) override { return open(false) && tree_.start_object(n); }
    bool start_array(std::size_t n) override { return open(true) && tree_.start_array(n); }
    bool key(string_t& k) override { return tree_.key(k); }
    bool end_object() override { return close() && tree_.end_object(); }
    bool end_array() override { return close() && tree_.end_array(); }
    bool parse_error(std::size_t at, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        return tree_.parse_error(at, token, error);
    }

private:
    // Counts a value or container that is an element of a list.
    bool entry() { return inList_.empty() || !inList_.back() || ++entries_ <= maxEntries_; }
    bool open(bool list) {
        if (!entry() || inList_.size() >= maxDepth_)
            return false;
        inList_.push_back(list);
        return true;
    }
    bool close() {
        inList_.pop_back();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<nlohmann::json> tree_;
    std::size_t maxDepth_;
    std::size_t maxEntries_;
    std::size_t entries_ = 0;
    std::vector<bool> inList_; // per open container: whether it is a list
};

// Sets the answer limit of a kind of request. An answer stopped at that limit is as
// unreadable as one that is no JSON; one stopped at the platform's own, lower limit
// stays a failed transfer. Returns whether the request's limit is the lower.
bool limitAnswer(platform::NSURLRequest& request, std::size_t limit) {
    request.maxBodyBytes = limit;
    return limit < platform::platformSettings().maxBodyBytes;
}

bool stoppedAtLimit(const std::optional<NSError>& error, bool ownLimit) {
    return ownLimit && error && error->domain == platform::NSURLErrorDomain &&
           error->code == platform::NSURLErrorDataLengthExceedsMaximum;
}

NSError unreadableAnswer() {
    return NSError{platform::NSCocoaErrorDomain, platform::NSPropertyListReadCorruptError,
                   "The data couldn't be read because it is too large."};
}

// Completions that run in the order their answers arrived, whether an answer was read at
// once, read on a worker or failed: a failure never overtakes an answer still being read.
// Main thread only.
class ArrivalOrder {
public:
    // Statistics and sign-in answers keep one order, works lists another.
    static ArrivalOrder& jsonAnswers() {
        static ArrivalOrder order;
        return order;
    }
    static ArrivalOrder& worksLists() {
        static ArrivalOrder order;
        return order;
    }

    // The turn of an answer arriving now.
    std::uint64_t ticket() { return next_++; }
    // Runs `task` in the turn `ticket`, once the tasks of every earlier turn have run.
    void deliver(std::uint64_t ticket, std::function<void()> task) {
        ready_.emplace(ticket, std::move(task));
        while (!ready_.empty() && ready_.begin()->first == due_) {
            auto next = std::move(ready_.begin()->second);
            ready_.erase(ready_.begin());
            ++due_;
            next();
        }
    }

private:
    std::uint64_t next_ = 0;
    std::uint64_t due_ = 0;
    std::map<std::uint64_t, std::function<void()>> ready_;
};

// What reading an answer's body gave: its value, or the reason why there is none.
template <typename Value> struct ReadBody {
    std::optional<Value> value;
    NSError error;
};

template <typename Value> using BodyReader = std::function<ReadBody<Value>(std::string_view body)>;

// What became of a request, as it is handed over in its turn.
template <typename Value> struct Outcome {
    bool offline = false;   // it never went out
    bool overLimit = false; // its answer was stopped at the request's own limit
    NSError failure{};      // it failed in the transfer (empty when offline): why
    std::optional<ReadBody<Value>> read{};
};

// Why an outcome holds no value, for the completions that are told.
template <typename Value> NSError whyNoValue(const Outcome<Value>& outcome) {
    if (outcome.read)
        return outcome.read->error;
    return outcome.overLimit ? unreadableAnswer() : outcome.failure;
}

// What a request does instead of going out while HHWebState says there is no network:
// its completion gets (absent, an empty error) at once, in its turn or never; then the
// toast shows or not.
struct WhenOffline {
    enum class Answer { atOnce, inTurn, never } answer;
    bool toast;
};

// How a kind of request is answered.
template <typename Value> struct RequestKind {
    WhenOffline offline;
    std::optional<std::size_t> answerLimit; // the request's own, on the answer's length
    ArrivalOrder* order;
    // Bodies up to this long are read on the main thread, longer ones on a worker; all on a
    // worker when absent.
    std::optional<std::size_t> readAtOnceBytes;
    // Called on the main thread as a body arrives, for the limits of that moment.
    std::function<BodyReader<Value>()> reader;
};

// The one road of every request: sends `request` unless there is no network, and hands
// what became of it, in its turn, to `answer` for `completion`, when given.
template <typename Value, typename Completion, typename Answer>
void send(platform::NSURLRequest request, const RequestKind<Value>& kind, Completion completion,
          Answer answer) {
    const bool ownLimit = kind.answerLimit && limitAnswer(request, *kind.answerLimit);
    std::function<void(Outcome<Value>)> answered;
    if (completion)
        answered = [completion, answer](Outcome<Value> outcome) {
            answer(completion, std::move(outcome));
        };
    if (HHWebState::webState().type() == 1) {
        if (answered && kind.offline.answer == WhenOffline::Answer::atOnce)
            answered({.offline = true});
        else if (answered && kind.offline.answer == WhenOffline::Answer::inTurn)
            kind.order->deliver(kind.order->ticket(), [answered] { answered({.offline = true}); });
        if (kind.offline.toast)
            HHAlertLable::alertLable(kOfflineToast);
        return;
    }
    platform::NSURLSession::sharedSession().dataTaskWithRequest(
        request, [kind, ownLimit, answered](std::optional<std::string> data,
                                            std::optional<platform::NSHTTPURLResponse>,
                                            std::optional<NSError> error) {
            if (!answered)
                return;
            ArrivalOrder& order = *kind.order;
            const std::uint64_t ticket = order.ticket();
            if (error || !data) {
                Outcome<Value> failed{.overLimit = stoppedAtLimit(error, ownLimit),
                                      .failure = error.value_or(NSError{})};
                order.deliver(ticket, [answered, failed] { answered(failed); });
                return;
            }
            const BodyReader<Value> read = kind.reader();
            if (kind.readAtOnceBytes && data->size() <= *kind.readAtOnceBytes) {
                order.deliver(ticket, [answered, body = read(*data)]() mutable {
                    answered({.read = std::move(body)});
                });
                return;
            }
            auto body = std::make_shared<std::string>(std::move(*data));
            platform::BackgroundQueue::shared().async<std::shared_ptr<ReadBody<Value>>>(
                [body, read] { return std::make_shared<ReadBody<Value>>(read(*body)); },
                [&order, ticket, answered](std::shared_ptr<ReadBody<Value>> value) {
                    order.deliver(ticket,
                                  [answered, value] { answered({.read = std::move(*value)}); });
                });
        });
}

// Statistics and sign-in requests: JSON answers within the depth limit and `maxEntries`
// list entries, the short ones read at once, all completing in one order.
RequestKind<nlohmann::json> jsonRequest(WhenOffline offline, std::size_t answerLimit,
                                        std::size_t (*maxEntries)()) {
    return {
        .offline = offline,
        .answerLimit = answerLimit,
        .order = &ArrivalOrder::jsonAnswers(),
        .readAtOnceBytes = kReadAtOnceBytes,
        .reader =
            [maxEntries] {
                return [maxDepth = platform::platformSettings().maxJsonDepth,
                        maxEntries = maxEntries()](std::string_view body) {
                    ReadBody<nlohmann::json> read;
                    read.value =
                        XHVemaroApi::answerFromBody(body, maxDepth, maxEntries, &read.error);
                    return read;
                };
            },
    };
}

} // namespace

std::string escapeStatisticsAddress(std::string_view address) {
    return platform::percentEncode(address, isUnreservedForStatistics);
}

std::string formURLEncode(std::string_view value) {
    return platform::percentEncode(
        value,
        [](unsigned char c) {
            return (c < 0x80 && std::isalnum(c)) || c == '*' || c == '-' || c == '.' || c == '_';
        },
        platform::SpaceEncoding::plus);
}

// ---- signatures ----

std::string XHVemaroApi::signedHead() {
    const auto& s = config::settings();
    std::string stamp = millisecondsText();
    stamp = stamp.substr(0, stamp.find('.'));
    const std::string head = "apikey=" + s.apiKey + "&noncestr=" + s.nonce + "&timestamp=" + stamp;
    const std::string signature = getSha1String(head + "&apisecret=" + s.apiSecret);
    return head + "&signature=" + signature;
}

std::string XHVemaroApi::signature() const {
    const auto& s = config::settings();
    const std::string nonce = statisticsNonce();
    const std::string stamp = millisecondsText().substr(0, 13);
    const std::string encode =
        encodeSecurity({nonce, stamp, s.statsSigningConstant, s.statsPfid, nameID_});
    return compactJson({{"nonce", nonce}, {"timeStamp", stamp}, {"encode", encode}});
}

// ---- statistics ----

void XHVemaroApi::apiRequestDataWithNameId(const std::string& nameId, long time, int type,
                                           RequestDataCompletionHandle completion) {
    auto request = std::make_shared<XHVemaroApi>();
    request->setNameID(nameId);
    request->setTime(time);
    // The request lives as long as its pending completion.
    JsonCompletionHandle handle = [request, completion](std::optional<nlohmann::json> json,
                                                        std::optional<NSError> error) {
        if (completion)
            completion(std::move(json), std::move(error), request->date());
    };
    switch (static_cast<unsigned>(type)) {
    case 0:
        request->requestWithReadingQuantity(std::move(handle));
        break;
    case 1:
        request->requestWithShareRatio(std::move(handle));
        break;
    case 2:
        request->requestWithHeatPropagation(std::move(handle));
        break;
    case 3:
        request->requestWithSpreadLevelPropagation(std::move(handle));
        break;
    default:
        break;
    }
}

void XHVemaroApi::requestPeriod(const char* path, JsonCompletionHandle completion) {
    const std::string address = lineNstring(config::settings().statsBaseUrl + path);
    requestDataWithUrl(address, std::move(completion));
}

void XHVemaroApi::requestWithReadingQuantity(JsonCompletionHandle completion) {
    requestPeriod("/analysis/app/appId", std::move(completion));
}

void XHVemaroApi::requestWithShareRatio(JsonCompletionHandle completion) {
    requestPeriod("/analysis/share/appId", std::move(completion));
}

void XHVemaroApi::requestWithHeatPropagation(JsonCompletionHandle completion) {
    requestPeriod("/analysis/stat/appId", std::move(completion));
}

void XHVemaroApi::requestWithSpreadLevelPropagation(JsonCompletionHandle completion) {
    const auto& s = config::settings();
    const std::string address = s.statsBaseUrl +
                                "/analysis/level/appId?appid=" + escapeQueryValue(nameID_) +
                                "&pfid=" + s.statsPfid + "&signature=" + signature();
    requestDataWithUrl(address, std::move(completion));
}

std::string XHVemaroApi::lineNstring(const std::string& baseWithPath) {
    const bool week = time_ == 8;
    const long offset = week ? -7 : -time_;
    const NSDate d0 = platform::dateByAddingDays(NSDate::now(), static_cast<int>(offset));
    date_ = week ? platform::dateByAddingDays(d0, -1) : d0;
    const std::string publishTime =
        platform::NSDateFormatter("yyyy-MM-dd").stringFromDate(d0) + " 00";
    const std::string cntHD = week ? "8H" : "1H";
    return baseWithPath + "?appid=" + escapeQueryValue(nameID_) + "&cntHD=" + cntHD +
           "&publishTime=" + publishTime + "&pfid=" + config::settings().statsPfid +
           "&signature=" + signature();
}

void XHVemaroApi::requestDataWithUrl(const std::string& url, JsonCompletionHandle completion) {
    platform::NSLog(url);
    auto request = platform::NSURLRequest::requestWithURL(escapeStatisticsAddress(url),
                                                          config::settings().requestTimeout);
    const auto kind = jsonRequest({WhenOffline::Answer::atOnce, true},
                                  config::settings().maxStatisticsAnswerBytes,
                                  [] { return config::settings().maxStatisticsEntries; });
    send(request, kind, completion,
         [](const JsonCompletionHandle& done, Outcome<nlohmann::json> answer) {
             // A body that is not JSON, or too long to be a real answer, is neither a result
             // nor an error here.
             if (answer.read)
                 done(std::move(answer.read->value), std::nullopt);
             else if (answer.overLimit)
                 done(std::nullopt, std::nullopt);
             else
                 done(std::nullopt, answer.failure);
         });
}

std::optional<nlohmann::json> XHVemaroApi::answerFromBody(std::string_view body,
                                                          std::size_t maxDepth,
                                                          std::size_t maxEntries, NSError* error) {
    nlohmann::json value;
    BoundedTreeReader reader(value, maxDepth, maxEntries);
    const bool read = nlohmann::json::sax_parse(body, &reader);
    if (read && (value.is_object() || value.is_array()))
        return value;
    if (error) {
        *error =
            NSError{platform::NSCocoaErrorDomain, platform::NSPropertyListReadCorruptError,
                    read ? "JSON text did not start with array or object."
                         : "The data couldn't be read because it isn't in the correct format."};
    }
    return std::nullopt;
}

// ---- works service ----

std::string XHVemaroApi::setSdkLoginType(int type, const XHLoginModel& model) {
    const platform::SocialAccount none;
    const platform::SocialAccount& account = model.snsAccount() ? *model.snsAccount() : none;
    const char* third = type == 2 ? "QQ" : type == 3 ? "WB" : "WX";
    const char* platformName = type == 2 ? "qq" : type == 3 ? "sina" : "wxsession";
    const std::string thirdinfo =
        compactJson({{"accessToken", entryText(model.callData(), platformName, "accessToken")},
                     {"username", entryText(model.callData(), platformName, "username")},
                     {"usid", entryText(model.callData(), platformName, "usid")}});

    std::string fields = "openid=" + formURLEncode(text(type == 3 ? account.usid : account.openId));
    fields += "&name=" + formURLEncode(text(account.userName));
    fields += "&logo=" + formURLEncode(text(account.iconURL));
    fields += std::string("&third=") + third;
    if (type == 1)
        fields += "&unionid=" + formURLEncode(text(account.unionId));
    fields += "&regfrom=MOBILE";
    fields += "&thirdinfo=" + formURLEncode(thirdinfo);
    return fields;
}

std::string XHVemaroApi::loginParamWithLoginModel(const XHLoginModel& model, int type) {
    const std::string head = signedHead();
    if (type == 0) {
        return head + "&email=" + formURLEncode(text(model.userName())) +
               "&password=" + formURLEncode(text(model.pwd()));
    }
    return head + "&" + setSdkLoginType(type, model);
}

void XHVemaroApi::apiLoginWithLoginModel(const XHLoginModel& model, int type,
                                         JsonCompletionHandle completion) {
    platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
    const auto& s = config::settings();
    auto request = platform::NSURLRequest::requestWithURL(
        s.worksBaseUrl + (type == 0 ? "/api/user/applogin" : "/api/user/thirdcallback"),
        s.requestTimeout);
    request.httpMethod = "POST";
    request.httpBody = loginParamWithLoginModel(model, type);
    const auto kind = jsonRequest({WhenOffline::Answer::never, true}, s.maxSignInAnswerBytes,
                                  [] { return std::numeric_limits<std::size_t>::max(); });
    send(request, kind, completion,
         [](const JsonCompletionHandle& done, Outcome<nlohmann::json> answer) {
             if (answer.read && answer.read->value)
                 done(std::move(answer.read->value), std::nullopt);
             else
                 done(std::nullopt, whyNoValue(answer));
         });
}

namespace {

// Dates load the device's time zone when it is first used or has changed. The reading
// below asks the C library for offsets directly, so it lets the platform do that first.
void loadTimeZone() {
    platform::NSDateFormatter("yyyy").stringFromDate(platform::NSDate());
}

long zoneOffset(std::time_t t) {
    std::tm fields{};
    return localtime_r(&t, &fields) ? fields.tm_gmtoff : 0;
}

using platform::civil::civilFromDays;
using platform::civil::daysFromCivil;

int digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

void appendPadded(std::string& out, std::int64_t value, int width) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    for (auto n = end - buffer; n < width; ++n)
        out.push_back('0');
    out.append(buffer, end);
}

// The conversion that NSDateFormatter("yyyy-MM-dd HH:mm:ss") reading the cut text,
// adding 8 hours and writing it back gives, text for text, without interpreting the
// pattern for every work: a long list converts one time per work.
std::optional<std::string> convertServiceTime(std::string_view text) {
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > monthDays[month - 1] + (month == 2 && leap))
        return std::nullopt;

    // The moment at which the local clock shows that time, chosen as the platform does
    // in skipped and repeated hours (by the offsets a day before and after).
    constexpr std::time_t dayLength = 86400;
    const std::time_t wall = static_cast<std::time_t>(daysFromCivil(year, month, day)) * dayLength +
                             hour * 3600 + minute * 60 + second;
    const long offsetBefore = zoneOffset(wall - dayLength);
    const long offsetAfter = zoneOffset(wall + dayLength);
    std::time_t moment = wall - offsetBefore;
    if (offsetBefore != offsetAfter) {
        const std::time_t before = wall - offsetBefore;
        const std::time_t after = wall - offsetAfter;
        const bool beforeFits = before + zoneOffset(before) == wall;
        const bool afterFits = after + zoneOffset(after) == wall;
        if (beforeFits && afterFits)
            moment = std::min(before, after);
        else if (afterFits)
            moment = after;
    }

    const std::time_t shown = moment + 8 * 3600;
    const std::time_t local = shown + zoneOffset(shown);
    const std::time_t days = local >= 0 ? local / dayLength : (local - dayLength + 1) / dayLength;
    const std::time_t secondsOfDay = local - days * dayLength;
    std::int64_t y = 0;
    int m = 0, d = 0;
    civilFromDays(days, y, m, d);
    std::string out;
    out.reserve(19);
    appendPadded(out, y, 4);
    out.push_back('-');
    appendPadded(out, m, 2);
    out.push_back('-');
    appendPadded(out, d, 2);
    out.push_back(' ');
    appendPadded(out, secondsOfDay / 3600, 2);
    out.push_back(':');
    appendPadded(out, secondsOfDay / 60 % 60, 2);
    out.push_back(':');
    appendPadded(out, secondsOfDay % 60, 2);
    return out;
}

} // namespace

std::optional<std::string> XHVemaroApi::convertCreatetime(const std::string& serviceTime) {
    loadTimeZone();
    return convertServiceTime(serviceTime);
}

namespace {

using Items = std::vector<std::shared_ptr<CellModel>>;

// Reads a works-list answer value by value straight into items, keeping only the "data"
// list of the top-level object instead of building the answer's tree. It yields what the
// tree would: a later "data" key replaces an earlier one, elements that are not objects
// are skipped, and any error in the text, or nesting deeper than the limit, makes the
// whole answer unreadable. A work's texts are gathered in buffers kept from work to work
// and packed into its model when it closes.
class AppListReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    AppListReader(std::size_t maxDepth, std::size_t maxWorks)
        : maxDepth_(maxDepth), maxWorks_(maxWorks) {}

    Items items;
    // The list held more works than allowed; reading stopped there.
    bool overLimit = false;

    bool null() override { return skip(); }
    bool boolean(bool v) override { return wanted() ? scalar(platform::jsonText(v)) : skip(); }
    bool number_integer(number_integer_t v) override {
        return wanted() ? scalar(platform::jsonText(v)) : skip();
    }
    bool number_unsigned(number_unsigned_t v) override {
        return wanted() ? scalar(platform::jsonText(v)) : skip();
    }
    bool number_float(number_float_t v, const string_t&) override {
        return wanted() ? scalar(platform::jsonText(v)) : skip();
    }
    bool string(string_t& v) override { return wanted() ? value(std::string_view(v)) : skip(); }
    bool binary(binary_t&) override { return skip(); }

    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& k) override {
        if (depth_ == kRoot && rootIsObject_)
            atData_ = k == "data";
        else if (depth_ == kWork && inWork_)
            slot_ = CellModel::fieldForKey(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Depths, counted in open containers, at which the reader acts.
    static constexpr std::size_t kRoot = 1, kList = 2, kWork = 3;

    bool wanted() const { return depth_ == kWork && slot_; }
    bool skip() { return value(std::optional<std::string_view>()); }
    bool scalar(const std::optional<std::string>& text) {
        return value(text ? std::optional<std::string_view>(*text) : std::nullopt);
    }

    // A value that is not a container: a field of a work, or a "data" that is no list.
    bool value(std::optional<std::string_view> text) {
        if (depth_ == kWork && slot_) {
            const auto f = static_cast<std::size_t>(*slot_);
            present_[f] = text.has_value();
            if (text)
                texts_[f].assign(*text);
            slot_.reset();
        } else if (depth_ == kRoot && atData_) {
            items.clear();
            inList_ = atData_ = false;
        }
        return true;
    }

    bool open(bool object) {
        if (depth_ == 0) {
            rootIsObject_ = object;
        } else if (depth_ == kRoot && atData_) {
            items.clear();
            inList_ = !object;
            atData_ = false;
        } else if (depth_ == kList && inList_ && object) {
            inWork_ = true;
            present_.fill(false);
        } else if (depth_ == kWork && slot_) {
            present_[static_cast<std::size_t>(*slot_)] = false; // a list or object holds no text
            slot_.reset();
        }
        return ++depth_ <= maxDepth_;
    }

    bool close() {
        --depth_;
        if (depth_ == kList && inWork_) {
            inWork_ = false;
            if (items.size() >= maxWorks_) {
                overLimit = true;
                return false;
            }
            items.push_back(std::make_shared<CellModel>(work()));
        } else if (depth_ == kRoot) {
            inList_ = false;
        }
        return true;
    }

    // The texts of the work that just closed, its creation time converted.
    CellModel::Texts work() {
        CellModel::Texts texts;
        for (std::size_t f = 0; f < CellModel::kFields; ++f)
            if (present_[f])
                texts[f] = texts_[f];
        const auto created = static_cast<std::size_t>(CellModel::Field::createtime);
        if (texts[created]) {
            converted_ = convertServiceTime(*texts[created]);
            texts[created] =
                converted_ ? std::optional<std::string_view>(*converted_) : std::nullopt;
        }
        return texts;
    }

    std::size_t maxDepth_;
    std::size_t maxWorks_;
    std::size_t depth_ = 0;
    bool rootIsObject_ = false;
    bool atData_ = false; // the value of the top-level "data" key comes next
    bool inList_ = false; // inside the top-level "data" list
    bool inWork_ = false; // inside a work of that list
    std::optional<CellModel::Field> slot_;
    std::array<std::string, CellModel::kFields> texts_;
    std::array<bool, CellModel::kFields> present_{};
    std::optional<std::string> converted_;
};

void failList(const AppListCompletionHandle& completion, const NSError& failure) {
    platform::NSLog("我的场景connectionError = " + failure.description());
    completion(std::nullopt, failure);
}

NSError tooManyWorks(std::size_t maxWorks) {
    return NSError{platform::NSURLErrorDomain, platform::NSURLErrorDataLengthExceedsMaximum,
                   "the works list holds more than " + std::to_string(maxWorks) + " works"};
}

} // namespace

std::optional<std::vector<std::shared_ptr<CellModel>>>
XHVemaroApi::appListFromBody(std::string_view body, std::size_t maxDepth, std::size_t maxWorks) {
    loadTimeZone();
    AppListReader reader(maxDepth, maxWorks);
    const bool read = nlohmann::json::sax_parse(body, &reader);
    if (reader.overLimit)
        return std::nullopt;
    Items items;
    if (read)
        items = std::move(reader.items);
    if (items.empty())
        items.push_back(std::make_shared<CellModel>()); // the placeholder of no works
    return items;
}

std::optional<std::vector<std::shared_ptr<CellModel>>>
XHVemaroApi::appListFromBody(std::string_view body) {
    return appListFromBody(body, platform::platformSettings().maxJsonDepth,
                           config::settings().maxWorks);
}

void XHVemaroApi::apiGetAppListDataCompletionHandle(AppListCompletionHandle completion) {
    const auto& s = config::settings();
    auto request = platform::NSURLRequest::requestWithURL(
        s.worksBaseUrl + "/api/app/applist?" + signedHead(), s.requestTimeout);
    const RequestKind<Items> kind{
        .offline = {WhenOffline::Answer::inTurn, false},
        .answerLimit = std::nullopt,
        .order = &ArrivalOrder::worksLists(),
        // A list takes longer than a frame to read: it is read beside the main thread,
        // which gets the finished items.
        .readAtOnceBytes = std::nullopt,
        .reader =
            [] {
                // A time zone changed since the last date is loaded here, on the main
                // thread; the reader then only reads it.
                loadTimeZone();
                return [maxDepth = platform::platformSettings().maxJsonDepth,
                        maxWorks = config::settings().maxWorks](std::string_view body) {
                    ReadBody<Items> read;
                    read.value = appListFromBody(body, maxDepth, maxWorks);
                    if (!read.value)
                        read.error = tooManyWorks(maxWorks);
                    return read;
                };
            },
    };
    send(request, kind, completion, [](const AppListCompletionHandle& done, Outcome<Items> answer) {
        if (answer.read && answer.read->value)
            done(std::move(answer.read->value), std::nullopt);
        else if (answer.offline)
            done(std::nullopt, answer.failure);
        else
            failList(done, whyNoValue(answer));
    });
}
