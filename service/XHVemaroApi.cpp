#include "service/XHVemaroApi.h"

#include "config/Settings.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"
#include "service/HHAlertLable.h"
#include "service/HHWebState.h"
#include "service/XHAlgorithm.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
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

std::string percentEscape(std::string_view text, bool (*keep)(unsigned char)) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
    return out;
}

// The work id may not add or change fields of the address it is put into.
std::string escapeQueryValue(std::string_view value) {
    return percentEscape(value, [](unsigned char c) {
        return (c < 0x80 && std::isalnum(c)) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

} // namespace

std::string escapeStatisticsAddress(std::string_view address) {
    return percentEscape(address, isUnreservedForStatistics);
}

std::string formURLEncode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x80 && std::isalnum(c)) || c == '*' || c == '-' || c == '.' || c == '_') {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
    return out;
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
    if (HHWebState::webState().type() == 1) {
        completion(std::nullopt, NSError{});
        HHAlertLable::alertLable(kOfflineToast);
        return;
    }
    platform::NSURLSession::sharedSession().dataTaskWithRequest(
        request,
        [completion](std::optional<std::string> data, std::optional<platform::NSHTTPURLResponse>,
                     std::optional<NSError> error) {
            if (error || !data) {
                completion(std::nullopt, error.value_or(NSError{}));
                return;
            }
            // A body that is not JSON is neither a result nor an error here.
            completion(platform::JSONSerialization::JSONObjectWithData(*data), std::nullopt);
        });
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
    if (HHWebState::webState().type() == 1) {
        HHAlertLable::alertLable(kOfflineToast);
        return;
    }
    platform::NSURLSession::sharedSession().dataTaskWithRequest(
        request,
        [completion](std::optional<std::string> data, std::optional<platform::NSHTTPURLResponse>,
                     std::optional<NSError> error) {
            if (!completion)
                return;
            if (!data) {
                completion(std::nullopt, error.value_or(NSError{}));
                return;
            }
            NSError readError;
            auto json = platform::JSONSerialization::JSONObjectWithData(*data, &readError);
            if (json)
                completion(std::move(json), std::nullopt);
            else
                completion(std::nullopt, readError);
        });
}

std::optional<std::string> XHVemaroApi::convertCreatetime(const std::string& serviceTime) {
    if (serviceTime.size() < 19)
        return std::nullopt;
    const std::string cut = serviceTime.substr(0, 10) + " " + serviceTime.substr(11, 8);
    const platform::NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    auto date = formatter.dateFromString(cut);
    if (!date)
        return std::nullopt;
    return formatter.stringFromDate(platform::dateByAddingHours(*date, 8));
}

std::vector<std::shared_ptr<CellModel>> XHVemaroApi::appListFromBody(std::string_view body) {
    std::vector<std::shared_ptr<CellModel>> items;
    auto json = platform::JSONSerialization::JSONObjectWithData(body);
    if (json && json->is_object()) {
        auto list = json->find("data");
        if (list != json->end() && list->is_array()) {
            items.reserve(list->size());
            for (const auto& element : *list) {
                if (!element.is_object())
                    continue;
                auto item = std::make_shared<CellModel>();
                item->setValuesForKeysWithDictionary(element);
                if (item->createtime())
                    item->setCreatetime(convertCreatetime(*item->createtime()));
                items.push_back(std::move(item));
            }
        }
    }
    if (items.empty())
        items.push_back(std::make_shared<CellModel>()); // the placeholder of no works
    return items;
}

void XHVemaroApi::apiGetAppListDataCompletionHandle(AppListCompletionHandle completion) {
    const auto& s = config::settings();
    auto request = platform::NSURLRequest::requestWithURL(
        s.worksBaseUrl + "/api/app/applist?" + signedHead(), s.requestTimeout);
    if (HHWebState::webState().type() == 1) {
        if (completion)
            completion(std::nullopt, NSError{});
        return;
    }
    platform::NSURLSession::sharedSession().dataTaskWithRequest(
        request,
        [completion](std::optional<std::string> data, std::optional<platform::NSHTTPURLResponse>,
                     std::optional<NSError> error) {
            if (!completion)
                return;
            if (error || !data) {
                const NSError failure = error.value_or(NSError{});
                platform::NSLog("我的场景connectionError = " + failure.description());
                completion(std::nullopt, failure);
                return;
            }
            auto items = appListFromBody(*data);
            completion(std::move(items), std::nullopt);
        });
}
